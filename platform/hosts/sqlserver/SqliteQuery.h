#pragma once
// A prepared SQLite statement with bound values. The text is always the
// stand-in's own (names from the catalog, values bound). Failures throw
// SqlError: a lock not granted within the busy timeout gives 1222, anything
// else a storage failure (HY000). Owns its statement, or borrows it from a
// StatementCache and gives it back reset; not copyable.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlsrv {

// The prepared statements of one SQLite connection, kept by text for reuse:
// a session runs the same few texts for every lookup, and preparing them
// anew cost more than running them. Holds at most kSize statements, the
// least recently given back leaving first; a statement taken is the
// taker's until it is given back, so that a query nested in another of the
// same text prepares its own. clear() finalizes them all: before the
// connection detaches a database or closes. One thread at a time, as its
// connection.
class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement kept for this text (removed from the cache), else null.
    sqlite3_stmt* take(const QByteArray& text);
    // Keeps a statement the caller has reset; finalizes it when one of the
    // same text is kept already.
    void give(const QByteArray& text, sqlite3_stmt* st);
    void clear();

    static constexpr size_t kSize = 48;

private:
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> kept_;  // least recently given first
};

class SqliteQuery {
public:
    SqliteQuery(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    // The same through a cache of the connection's statements.
    SqliteQuery(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds = {});
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    bool next();                    // the next row; false at the end
    int columnCount() const;
    QVariant value(int column) const;
    // Runs to the end; the first column of the first row (null when none).
    static QVariant scalar(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    static void exec(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    static QVariant scalar(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds = {});
    static void exec(sqlite3* db, StatementCache& cache, const QString& sql, const QList<QVariant>& binds = {});
    static void check(sqlite3* db, int rc);

private:
    void bind(const QList<QVariant>& binds);

    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    StatementCache* cache_ = nullptr;
    QByteArray text_;  // with a cache: the text the statement goes back under
};

}  // namespace sqlsrv
