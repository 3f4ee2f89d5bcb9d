#pragma once
// Workspace.Users and Workspace.Groups: the accounts of the workspace's
// workgroup, read when the collection is taken, each item with its Name.
// Account editing is not offered.
#include "DaoError.h"
#include "DaoInterfaces.h"

namespace dao {

class DaoAccount : public com::DispatchObject<DaoAccount, Account>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Account>& dispatchTable();
    explicit DaoAccount(QString name) : m_name(std::move(name)) {}
    QString Name() override { return m_name; }

private:
    QString m_name;
};

class AccountList : public com::DispatchObject<AccountList, Accounts>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Accounts>& dispatchTable();
    explicit AccountList(QStringList names) : m_names(std::move(names)) {}

    int16_t Count() override { return int16_t(m_names.size()); }
    com::ComPtr<Account> Item(const com::Variant& index) override;
    void Refresh() override {}
    // Accounts are edited in the workgroup, not through DAO.
    DAO_UNBUILT("Accounts", Append)
    DAO_UNBUILT("Accounts", Delete)

private:
    QStringList m_names;
};

}  // namespace dao
