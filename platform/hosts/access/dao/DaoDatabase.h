#pragma once
// A DAO Database: one open Jet file. Close releases the file; the objects
// taken from it then raise 3420. OpenRecordset takes a stored table's name
// or one single-table SELECT (see jet::SqlText); any other source raises
// 3251 and nothing runs. Its Properties are the built-ins, then the
// user-defined ones stored with the database object (e.g. AccessVersion).
#include "DaoError.h"
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoDatabase : public com::DispatchObject<DaoDatabase, Database>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Database>& dispatchTable();
    DaoDatabase(std::unique_ptr<jet::JetFile> file, DatabaseState account);

    QString Name() override { return m_state->name; }
    com::ComPtr<TableDefs> GetTableDefs() override;
    com::ComPtr<_TableDef> CreateTableDef(const com::Variant& name, const com::Variant& attributes,
                                          const com::Variant& sourceTableName, const com::Variant& connect) override;
    com::ComPtr<Recordset> OpenRecordset(const QString& name, const com::Variant& type, const com::Variant& options,
                                         const com::Variant& lockEdit) override;
    void Close() override;
    // Statements are never run; replication is not offered.
    DAO_UNBUILT("Database", Execute)
    DAO_UNBUILT("Database", MakeReplica)
    DAO_UNBUILT("Database", Synchronize)
    DAO_UNBUILT("Database", PopulatePartial)
    com::ComPtr<QueryDefs> GetQueryDefs() override;
    com::ComPtr<_QueryDef> CreateQueryDef(const com::Variant& name, const com::Variant& sql) override;
    com::ComPtr<Relations> GetRelations() override;
    com::ComPtr<_Relation> CreateRelation(const com::Variant& name, const com::Variant& table,
                                          const com::Variant& foreignTable, const com::Variant& attributes) override;
    com::ComPtr<Containers> GetContainers() override;
    com::ComPtr<Properties> GetProperties() override;
    com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                         const com::Variant& ddl) override;
    QString Connect() override;
    bool Updatable() override;
    QString Version() override;
    // Replication is not offered: these read the file's replication marks
    // (JetFile::markReplica), empty for every database not marked.
    QString ReplicaID() override;
    QString DesignMasterID() override;
    void NewPassword(const QString& oldPassword, const QString& newPassword) override;

private:
    std::shared_ptr<DatabaseState> m_state;
};

}  // namespace dao
