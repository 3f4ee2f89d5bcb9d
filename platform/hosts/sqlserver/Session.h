#pragma once
// One connection to a stand-in server: the login, the current database and
// user, the session settings and the open transaction. execute() parses a
// whole batch and runs its statements in order; the first failing statement
// ends the batch. A database's file is attached to the session's SQLite
// connection when a statement first needs it, and the least recently used
// attachment makes room when SQLite's limit is reached, so a server holds any
// number of databases. With autocommit off all statements run in one SQLite
// transaction over master and the attached databases, each inside a
// savepoint, until commit() or rollback(); a statement that fails leaves
// nothing of its changes, CREATE DATABASE included. With autocommit on each
// statement that may write commits at its end; the statements of a batch
// that only read (USE, SELECT, SET, SETUSER) share one read transaction,
// ended before the next statement that may write and with the batch, so
// that a batch takes the files' locks once, not once per lookup, and holds
// no lock between batches. A statement that writes and opens its
// transaction takes the current database's write lock before it reads, so
// that it waits for another session's writing transaction (up to the lock
// timeout, then 1222) rather than being refused at once.
// Held reads: inside a transaction (autocommit off) a SELECT whose table
// carries a locking hint (UPDLOCK, XLOCK, HOLDLOCK, TABLOCKX, SERIALIZABLE,
// REPEATABLEREAD; 6.50's bare HOLDLOCK) takes the write lock of that table's
// database before it reads, and the transaction keeps it until it commits or
// rolls back. Another session's writes to that database, and its own held
// reads, wait meanwhile; plain reads do not. So a transaction that opens
// with a held read of an object's text, compares it and then re-creates the
// object is one step against every other session: a second session's held
// read sees the text only as the first left it. (The held read should be the
// transaction's first read of that database: a transaction that has read
// it already can only be refused, 1222, when another holds it.) Not
// thread-safe: one thread at a time per session (ODBC serialises calls on a
// connection).
#include "Catalog.h"
#include "Result.h"
#include "SqlError.h"
#include "SqliteQuery.h"
#include "ServerStore.h"
#include "Syntax.h"

#include <QHash>
#include <QString>

struct sqlite3;

namespace sqlsrv {

class Session {
public:
    // Logs in; throws SqlError 18456 (28000) on a bad login and 4060 when the
    // default database cannot be opened. trustedUser: the effective Unix user
    // for a trusted connection, empty for a SQL Server login.
    Session(const ServerInfo& server, const QString& login, const QString& password, bool trusted,
            const QString& database);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QList<Outcome> execute(const QString& batch);
    void setAutocommit(bool on);
    bool autocommit() const { return autocommit_; }
    void commit();
    void rollback();

    const QString& loginName() const { return login_; }
    const QString& databaseName() const { return dbName_; }
    const QString& serverName() const { return server_.name; }
    Version version() const { return server_.version; }
    // Messages of the login (5701) waiting for the first result.
    QList<Diagnostic> takeConnectMessages();

    static QString versionText(Version v);

private:
    friend class CatalogWriter;
    friend class Replication;
    void run(const Statement& st, QList<Outcome>& out, QList<Diagnostic>& pending);
    void use(const QString& database, QList<Diagnostic>& pending);
    ResultSet select(const SelectStmt& select);
    QVariant evaluate(const QString& name, const QList<QVariant>& args, TypeInfo& type);
    QString schemaOf(const QString& database);
    // The SQLite schema of a database, attached when it is not yet; throws
    // 926 when its file is missing or holds no catalog.
    QString attach(int dbid);
    QString currentSchema();
    static SqlError unknownDatabase(const QString& name);
    void begin();
    void exec(const QString& sql);
    // Ends the read transaction that autocommit keeps open for a batch.
    void endReads();
    int dbid(const QString& name);
    void createDatabase(const QString& name);
    void dropDatabase(const QString& name);
    void setUser(const Statement& st);
    void setOption(const Statement& st);
    void holdLocks(const SelectStmt& select);

    ServerInfo server_;
    sqlite3* db_ = nullptr;
    StatementCache statements_;  // of db_: cleared before a DETACH and the close
    QString login_;
    int suid_ = 0;
    bool sysadmin_ = false;
    int dbid_ = 1;
    QString dbName_ = QStringLiteral("master");
    int uid_ = 1;            // the database user the login is
    QString userName_;
    int setUid_ = -1;        // SETUSER: the user impersonated, -1 none
    QString setUserName_;
    bool quotedIdentifier_ = true;
    bool ansiNulls_ = true;
    QString dateFormat_ = QStringLiteral("mdy");
    QString identityInsert_;      // SET IDENTITY_INSERT … ON: "<dbid>.<table id>", empty for none
    QString identityInsertName_;
    QHash<QString, bool> options_;
    bool autocommit_ = true;
    bool inTransaction_ = false;
    QList<int> attached_;   // dbids attached as d<dbid>, least recently used first
    QList<Diagnostic> connectMessages_;
};

}  // namespace sqlsrv
