#pragma once
// The TableDefs collection of an open database: user and system tables in
// catalogue order; Append stores a new definition in one transaction,
// Delete removes a user table.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class TableDefList : public com::DispatchObject<TableDefList, TableDefs>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<TableDefs>& dispatchTable();
    explicit TableDefList(std::shared_ptr<DatabaseState> database) : m_database(std::move(database)) {}

    int16_t Count() override;
    com::ComPtr<_TableDef> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;
    void Delete(const QString& name) override;
    void Refresh() override {}

private:
    std::shared_ptr<DatabaseState> m_database;
};

}  // namespace dao
