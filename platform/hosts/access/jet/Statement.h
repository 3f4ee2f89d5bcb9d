#pragma once
// A prepared statement on a Jet file's SQLite store. Texts are always this
// library's own: identifiers quoted with quoteName(), values bound. A storage
// failure throws the JetError of SQLite's result code
// (JetError::numberOfStorageFailure: 3049 for a damaged file) naming the
// file. Not copyable.
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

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

private:
    void fail() const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace jet
