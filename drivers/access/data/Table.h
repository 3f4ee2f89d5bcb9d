#pragma once
// Table: the wrapper of one DAO TableDef of the project's database, in the
// product's process (creatable; default interface _Table, then IObject).
// Made by the Tables collection with the project, its DAO workspace and
// database, the name and the project's ExcludeLinkedTableFields.
//
// Modes: read and update take the TableDef of the name and its Properties
// (update first refuses with -32767 "Couldn't save changes safely because
// the table was already open." when the attached Access shows the table,
// then takes Project.Database); idle tears Fields and Indexes down and lets
// the definition go. A mode outside 0 to 2 raises -32753. Every property but
// Name get needs read or update (91 otherwise).
//
// Writes go to DAO at once. Name renames the definition; SourceTableName
// relinks: a new linked definition "_kxtemp<tick>" takes the old one's
// properties, permissions and document properties, the old one is deleted
// and the new one renamed; a failure before the deletion deletes the new
// one again (see SourceTableName in Table.cpp). After a relink the wrapper
// holds the new definition and its Properties.
//
// Failures: the one-line accessors pass DAO's and Utility's errors on
// unchanged (-32749 for Connect and SourceTableName of a local table,
// Indexes of a linked one); the other members promote with their context
// line. Concurrency: the object library's thread.

#include "Fields.h"
#include "Indexes.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

namespace kxac90 {

struct _Project;

enum TableTypeConstants : int32_t { acBaseTable = 1, acLinkedTable = 4, acODBCTable = 6 };
constexpr const char* automationTypeName(TableTypeConstants) { return "TableTypeConstants"; }

struct _Table : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Workspace, com::IDispatch* Database,
                            const QString& Name, bool ExcludeFields) = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual QString getName() = 0;
    virtual com::ComPtr<_Indexes> getIndexes() = 0;
    virtual com::ComPtr<_Fields> getFields() = 0;
    virtual QString Connect() = 0;
    virtual void putConnect(const QString& Value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& Value) = 0;
    virtual QString Filter() = 0;
    virtual void putFilter(const QString& Value) = 0;
    virtual QString OrderBy() = 0;
    virtual void putOrderBy(const QString& Value) = 0;
    virtual QString SourceTableName() = 0;
    virtual void putSourceTableName(const QString& Value) = 0;
    virtual TableTypeConstants TableType() = 0;
    virtual QString ValidationRule() = 0;
    virtual void putValidationRule(const QString& Value) = 0;
    virtual QString ValidationText() = 0;
    virtual void putValidationText(const QString& Value) = 0;
};

class Table : public com::DispatchObject<Table, _Table, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, com::IDispatch* Workspace, com::IDispatch* Database, const QString& Name,
                    bool ExcludeFields) override;
    void putName(const QString& NewName) override;
    QString getName() override { return m_name; }
    com::ComPtr<_Indexes> getIndexes() override;
    com::ComPtr<_Fields> getFields() override;
    QString Connect() override;
    void putConnect(const QString& Value) override;
    QString Description() override;
    void putDescription(const QString& Value) override;
    QString Filter() override;
    void putFilter(const QString& Value) override;
    QString OrderBy() override;
    void putOrderBy(const QString& Value) override;
    QString SourceTableName() override;
    void putSourceTableName(const QString& Value) override;
    TableTypeConstants TableType() override;
    QString ValidationRule() override;
    void putValidationRule(const QString& Value) override;
    QString ValidationText() override;
    void putValidationText(const QString& Value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;

    kxdrv::ModeConstants mode() const { return m_mode; }

private:
    void setMode(kxdrv::ModeConstants mode);
    com::IDispatch& tableDef();
    com::IDispatch& properties();
    bool linked();
    QString appDefined(const QString& name);
    void putAppDefined(const QString& name, const QString& value);
    void dropCollections();
    _Project& project();

    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<com::IDispatch> m_workspace;
    com::ComPtr<com::IDispatch> m_database;
    QString m_name;
    bool m_excludeFields = false;
    com::ComPtr<com::IDispatch> m_tableDef;
    com::ComPtr<com::IDispatch> m_properties;
    com::ComPtr<Indexes> m_indexes;
    com::ComPtr<Fields> m_fields;
    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
};

}  // namespace kxac90
