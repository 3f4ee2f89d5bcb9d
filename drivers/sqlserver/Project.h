#pragma once
// Project: the driver's view of one database on one SQL Server (default
// interface _Project, then IProject; not creatable: only Driver::GetProject
// makes one). It reads its parameter text once (Initialize), connects
// lazily on the first use of Connection in an activation, enters the
// database with "USE", and keeps the connection until Deactivate. It owns
// the eight collections it serves (made once by InitCollections) and runs
// every change script of the driver (ExecuteTransaction: one transaction
// under the database's SET QUOTED_IDENTIFIER setting, tried once more under
// the opposite one).
//
// Activation: idle (no connection, not attempted) -> connected, or failed
// (no connection, attempted). ResetActivationFlags makes failed idle;
// Deactivate makes connected idle. A failed connect is logged as a problem
// (prbVerifySystemRequirements by the driver, prbOpenConnection,
// prbOpenDatabase, prbSlowConnection for one slower than 3000 ms on
// ui::GetTickCount) and never raised; Connection then answers null for the
// rest of the activation.
//
// The connection string: "DRIVER=SQL Server;SERVER=...;UID=...;PWD=...;
// Trusted_Connection=Yes|No". A server, login or password holding ";", "{",
// "}" or outer blanks is written in braces with every "}" doubled, so no
// value adds or overrides an item. The password reaches no problem, log,
// trace or message: problems carry the server's diagnostics only.
//
// Failures: members promote errors with the context line "Project.<member>"
// (Initialize: 13 for a LoginTimeout that is missing or no number).
// QuotedIdentifiers and ExecuteTransaction without a connection raise 91
// (the 6.5 build's QuotedIdentifiers is True without asking the server).
// Concurrency: the object library's thread; no locks. Lifetime: as long as
// the driver that made it, which it does not keep alive (Parent answers
// null once the driver is gone).

#include "Collections.h"
#include "Library.h"
#include "Publications.h"

#include <driverapi/DriverInterfaces.h>
#include <projects/OdbcInterfaces.h>

#include <vector>

namespace kxsq70 {

class Driver;
struct _Driver;

struct _Project : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_Driver> Parent() = 0;
    virtual bool QuotedIdentifiers() = 0;
    virtual void ExecuteTransaction(const QString& Script) = 0;
    virtual com::ComPtr<_Defaults> Defaults() = 0;
    virtual com::ComPtr<_ExtendedProcedures> ExtendedProcedures() = 0;
    virtual com::ComPtr<_Publications> Publications() = 0;
    virtual com::ComPtr<_Rules> Rules() = 0;
    virtual com::ComPtr<_StoredProcedures> StoredProcedures() = 0;
    virtual com::ComPtr<_Tables> Tables() = 0;
    virtual com::ComPtr<_UserDefinedDatatypes> UserDefinedDatatypes() = 0;
    virtual com::ComPtr<_Views> Views() = 0;
};

class Project : public com::DispatchObject<Project, _Project, kxdrv::IProject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // _Project
    com::ComPtr<_Driver> Parent() override;
    bool QuotedIdentifiers() override;
    void ExecuteTransaction(const QString& Script) override;
    com::ComPtr<_Defaults> Defaults() override;
    com::ComPtr<_ExtendedProcedures> ExtendedProcedures() override;
    com::ComPtr<_Publications> Publications() override;
    com::ComPtr<_Rules> Rules() override;
    com::ComPtr<_StoredProcedures> StoredProcedures() override;
    com::ComPtr<_Tables> Tables() override;
    com::ComPtr<_UserDefinedDatatypes> UserDefinedDatatypes() override;
    com::ComPtr<_Views> Views() override;

    // IProject
    void UpdateName(const QString& ProjectName) override;
    QString EnumCollections() override;
    com::ComPtr<kxdrv::ICollection> GetCollection(const QString& CollectionName) override;
    void Deactivate() override;
    void ResetActivationFlags() override;
    QString EnumCommands() override;
    void ExecuteCommand(int32_t Index) override;

    // Internal, for the driver's own classes.

    // Reads the six keys of the parameter text; 13 when "LoginTimeout" is
    // missing or no number (the project is then not used).
    void Initialize(Driver* parent, const QString& ProjectName, const QString& Parameters);
    // The driver is going away: Parent answers null from now on, and the
    // collections let the project go (they keep it alive otherwise).
    void DetachParent();
    // The "Database" value as stored.
    QString DatabaseName() const;
    // The open connection, connecting on first use in an activation; null
    // when no connection could be made in this one.
    com::ComPtr<kxlib::IODBCConnection> Connection();
    // The connected login's user id in the project's database (asked once
    // per connection by ODBCConnection::UserID); 91 without a connection.
    int32_t UserID();
    // Makes the collections once.
    void InitCollections();
    // Frames a rename or change script of the object `ObjectID` (a table or
    // a stored procedure) with what its replication articles and the check
    // constraints it touches need; the result ends with the script, a "GO"
    // line and the closing pieces.
    QString Wrap(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                 const QString& NewColumnName, const QString& Script);
    void WrapTransArticles(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                           const QString& NewColumnName, QString& Before, QString& After);
    void WrapMergeArticles(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                           const QString& NewColumnName, QString& Before, QString& After);
    void WrapCheckConstraints(int32_t ObjectID, const QString& ObjectName, const QString& OldColumnName,
                              const QString& NewColumnName, QString& Before, QString& After);

    // Texts refused as changed by another user since they were read, by
    // object (owner's user id and name): a later write of the same object
    // in this activation is refused too, so a second pass over a run's
    // references cannot write over the other user's text. Deactivate forgets
    // them.
    void MarkStale(int32_t uid, const QString& name);
    bool IsStale(int32_t uid, const QString& name) const;

    // A replacement run's renames (of objects and columns) and the texts it
    // wrote, in this activation: a text whose last write failed stays noted
    // until one succeeds. Deactivate, while the connection is still open,
    // logs one prbRenameIncomplete naming the noted texts that still name an
    // old name (as an identifier), when there are renames and such texts;
    // then it forgets both. The report's own failures are not raised.
    void NoteRename(const QString& oldName, const QString& newName);
    void NoteTextWrite(int32_t uid, const QString& name, bool saved);

    // The activation state.
    bool ConnectionAttempted() const { return m_connectionAttempted; }
    bool Connected() const { return bool(m_connection); }

    // The parameters as read (the password is never handed out).
    const QString& ProjectName() const { return m_projectName; }
    const QString& ServerName() const { return m_serverName; }
    const QString& Login() const { return m_login; }
    bool TrustedConnection() const { return m_trustedConnection; }
    int32_t LoginTimeout() const { return m_loginTimeout; }

    // The connection string of the project's connect, every value in the
    // safe form (see the header's comment).
    static QString ConnectionStringOf(const QString& server, const QString& login, const QString& password,
                                      bool trusted);
    // One value of a connection string: as it is, or in braces with "}"
    // doubled when it holds ";", "{", "}" or outer blanks.
    static QString ConnectionValue(const QString& value);

private:
    com::ComPtr<com::IDispatch> collection(const QString& name);
    template <class I>
    com::ComPtr<I> typedCollection(const QString& name);

    Driver* m_parent = nullptr;
    QString m_projectName;
    QString m_serverName;
    bool m_trustedConnection = true;
    QString m_login;
    QString m_password;
    int32_t m_loginTimeout = 0;
    QString m_databaseName;
    com::ComPtr<kxlib::IODBCConnection> m_connection;
    bool m_connectionAttempted = false;
    bool m_collectionsMade = false;
    QStringList m_stale;
    QStringList m_renamedFrom, m_renames;
    std::vector<std::pair<int32_t, QString>> m_unsaved;
    void reportIncompleteRename();
    // The collections in the order of their names (case-blind).
    std::vector<std::pair<QString, com::ComPtr<com::IDispatch>>> m_collections;
};

}  // namespace kxsq70
