#pragma once
// A prepared statement on a Jet file's SQLite store. Texts are always this
// library's own: identifiers quoted with quoteName(), values bound. A storage
// failure throws the JetError of SQLite's result code
// (JetError::numberOfStorageFailure: 3049 for a damaged file) naming the
// file. Not copyable.
//
// Prepared statements are kept per connection and reused: a Statement takes
// an idle prepared statement of the same text when its connection has one
// (else it prepares one), and gives it back reset, its bindings cleared,
// when it is destroyed, so that no read stays open past its Statement. Two
// Statements alive at once never share one. A connection keeps at most
// kCachedPerConnection texts, dropping the one used least recently. The
// owner of a connection calls release() before closing it. The cache of a
// connection is used by the thread that uses the connection; the table of
// connections is guarded for connections on other threads.
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

class JetError;

class Statement {
public:
    Statement(sqlite3* db, const QString& sql, const QVariantList& binds = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step();  // true while a row is ready
    QVariant column(int index) const;
    int columns() const;
    QString columnName(int index) const;

    static void run(sqlite3* db, const QString& sql, const QVariantList& binds = {});
    static QVariant single(sqlite3* db, const QString& sql, const QVariantList& binds = {});
    // `name` as an SQLite identifier: in double quotes, inner quotes doubled.
    static QString quoteName(const QString& name);
    // Finalizes the statements kept for `db` (before it is closed).
    static void release(sqlite3* db);
    static constexpr int kCachedPerConnection = 128;

private:
    JetError failure() const;
    void fail() const;
    sqlite3* m_db;
    QByteArray m_text;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace jet
