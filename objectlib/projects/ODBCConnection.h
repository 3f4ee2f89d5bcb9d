#pragma once
// ODBCConnection: one connection to a database server through the ODBC
// driver manager (ProgID kxlib.ODBCConnection). It runs single statements
// (Execute, every row fetched into an ODBCResultSet), whole scripts split
// into batches at "GO" lines as one transaction (ExecuteTransaction), and
// caches the database user of the login per database.
//
// Lifetime: the handles are allocated by Load (called by every member that
// talks to ODBC) and freed when the object ends, which deactivates it first.
// The object counts as connected exactly while ConnectionString is not
// empty.
//
// Failure behaviour: ODBC failures raise -32767 with the driver's message, a
// blank line, "DIAGNOSTIC INFO:" and the failing function's name (for
// statements followed by CR LF and the statement text). A call that fails
// without a diagnostic record raises "<function> failed." in the same form.
// Execute and ExecuteTransaction roll the transaction back before they
// raise. Activate and BrowseConnect on a connected object, Execute and
// ExecuteTransaction on one that is not, raise -32750.
//
// Concurrency: the caller's thread only.

#include "OdbcInterfaces.h"

#include <vector>

namespace kxlib {

class KXLIB_API ODBCConnection : public com::DispatchObject<ODBCConnection, IODBCConnection> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~ODBCConnection() override;

    void Load() override;
    QString BrowseConnect(const QString& connectionString) override;
    void ExtractItems(const QString& connectionString, const QString& keyWord, QStringList& itemList,
                      int32_t& itemCount) override;
    int32_t LoginTimeout() override;
    void putLoginTimeout(int32_t seconds) override;
    int32_t LoginID() override;
    QString LoginName() override;
    int32_t UserID(const QString& databaseName) override;
    QString Username(const QString& databaseName) override;
    void Activate(const QString& connectionString) override;
    void Deactivate() override;
    QString ConnectionString() override;
    com::ComPtr<IODBCResultSet> Execute(const QString& sql) override;
    void ExecuteTransaction(const QString& sql) override;

    // The batches of a script: split at CR LF, a line that is "GO" (any
    // case) between spaces separates; the separators themselves are dropped.
    static QStringList SplitBatches(const QString& sql);

private:
    struct UserEntry {
        QString databaseName;
        int32_t userId = 0;
        QString username;
    };

    void CheckStatus(int16_t handleType, void* handle, int16_t returnCode, const QString& context);
    const UserEntry& lookupUser(const QString& databaseName);
    bool connected() const { return !m_connectionString.isEmpty(); }

    void* m_environment = nullptr;
    void* m_connection = nullptr;
    int32_t m_loginTimeout = 15;
    QString m_connectionString;
    int32_t m_loginId = 0;
    QString m_loginName;
    std::vector<UserEntry> m_userCache;
};

}  // namespace kxlib
