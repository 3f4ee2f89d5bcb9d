#pragma once
// A small ODBC client for the tests: it goes through the driver manager
// (unixODBC) to the driver registered as "SQL Server" in the test's own
// ODBC driver list, and fetches every result as text.
#include <QString>
#include <QStringList>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace sqlsrv::test {

struct Diag {
    QString state;
    int native = 0;
    QString text;
};

struct Fetched {
    SQLRETURN code = SQL_SUCCESS;     // of SQLExecDirect / SQLMoreResults
    QStringList columns;
    std::vector<SQLSMALLINT> types;
    std::vector<QStringList> rows;    // NULL reads as "<NULL>"
    std::vector<QList<QByteArray>> bytes;  // the rows as the driver gave them
    std::vector<Diag> diags;
};

class OdbcClient {
public:
    OdbcClient();
    ~OdbcClient();
    SQLRETURN connect(const QString& text, QString* out = nullptr);
    SQLRETURN connectBytes(const QByteArray& text);
    void disconnect();
    void autocommit(bool on);
    SQLRETURN endTran(bool commit);
    // Runs a batch and walks every result (SQLMoreResults until SQL_NO_DATA).
    std::vector<Fetched> run(const QString& batch);
    // The same with the statement's bytes as they are.
    std::vector<Fetched> runBytes(const QByteArray& batch);
    // Runs a script as the drivers do: split at CR LF lines that hold GO and blanks only,
    // every batch in one transaction, commit at the end, roll back and return
    // the first error otherwise (native 0: success).
    Diag transaction(const QString& script);
    // Runs a batch and returns its first result with columns; fails the test on error.
    Fetched query(const QString& batch);
    // The first error of a batch (native 0 when there is none).
    Diag error(const QString& batch);
    std::vector<Diag> diags(SQLSMALLINT type) const;
    SQLHDBC dbc() const { return dbc_; }
    SQLHENV env() const { return env_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

std::vector<Diag> diagnostics(SQLSMALLINT type, SQLHANDLE handle);

}  // namespace sqlsrv::test
