#pragma once
// A prepared SQLite statement with bound values. The text is always the
// stand-in's own (names from the catalog, values bound). Failures throw
// SqlError: a lock not granted within the busy timeout gives 1222, anything
// else a storage failure (HY000). Owns its statement; not copyable.
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlsrv {

class SqliteQuery {
public:
    SqliteQuery(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    bool next();                    // the next row; false at the end
    int columnCount() const;
    QVariant value(int column) const;
    // Runs to the end; the first column of the first row (null when none).
    static QVariant scalar(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    static void exec(sqlite3* db, const QString& sql, const QList<QVariant>& binds = {});
    static void check(sqlite3* db, int rc);

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace sqlsrv
