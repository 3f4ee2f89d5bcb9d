#pragma once
// A DAO Workspace: a session of one engine (DAO 3.5 or 3.6) that creates
// and opens Jet files. DAO 3.6 creates Jet 4 files, DAO 3.5 Jet 3 files.
#include "DaoError.h"
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoWorkspace : public com::DispatchObject<DaoWorkspace, Workspace>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Workspace>& dispatchTable();
    DaoWorkspace(jet::Engine engine, QString name, QString userName, QString systemDb)
        : m_engine(engine), m_name(std::move(name)), m_userName(std::move(userName)), m_systemDb(std::move(systemDb)) {}

    QString Name() override { return m_name; }
    QString UserName() override { return m_userName; }
    com::ComPtr<Database> CreateDatabase(const QString& name, const QString& locale, const com::Variant& option) override;
    com::ComPtr<Database> OpenDatabase(const QString& name, const com::Variant& options, const com::Variant& readOnly,
                                       const com::Variant& connect) override;
    void Close() override { m_closed = true; }
    DAO_UNBUILT("Workspace", BeginTrans)
    DAO_UNBUILT("Workspace", CommitTrans)
    DAO_UNBUILT("Workspace", Rollback)
    DAO_UNBUILT("Workspace", CreateUser)
    DAO_UNBUILT("Workspace", CreateGroup)
    DAO_UNBUILT("Workspace", OpenConnection)
    com::ComPtr<Accounts> GetGroups() override;
    com::ComPtr<Accounts> GetUsers() override;

private:
    void requireOpen() const;
    // The account databases opened here work as (name and groups).
    DatabaseState account() const;
    jet::Engine m_engine;
    QString m_name;
    QString m_userName;
    QString m_systemDb;
    bool m_closed = false;
};

}  // namespace dao
