#pragma once
// A DAO Database: one open Jet file. Close releases the file; the objects
// taken from it then raise 3420.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoDatabase : public com::DispatchObject<DaoDatabase, Database>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Database>& dispatchTable();
    explicit DaoDatabase(std::unique_ptr<jet::JetFile> file);

    QString Name() override { return m_state->name; }
    com::ComPtr<TableDefs> GetTableDefs() override;
    com::ComPtr<_TableDef> CreateTableDef(const com::Variant& name, const com::Variant& attributes,
                                          const com::Variant& sourceTableName, const com::Variant& connect) override;
    com::ComPtr<Recordset> OpenRecordset(const QString& name, const com::Variant& type, const com::Variant& options,
                                         const com::Variant& lockEdit) override;
    void Close() override;

private:
    std::shared_ptr<DatabaseState> m_state;
};

}  // namespace dao
