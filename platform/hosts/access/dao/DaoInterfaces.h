#pragma once
// The dual interfaces of the DAO classes (DBEngine, Workspace, Database,
// TableDefs, TableDef, Fields, Field, QueryDefs, QueryDef, Relations,
// Relation, Containers, Container, Documents, Document, Recordset). Members throw com::Error carrying the
// DAO error number (0x800A0000 + number) and DAO's text; a collection's Item
// takes a name (any case) or a position from 0 and raises 3265 otherwise.
#include "com/DispatchObject.h"
#include "com/Module.h"

// Members DAO offers that this engine does not build (transactions,
// Execute, Seek, bookmarks, replication, account editing). Each interface
// states them under their own names, so that a late-bound call reaches the
// object and fails with 438 naming the member, as DAO reports a member it
// lacks, rather than with an unknown name. Up to three arguments are taken
// and ignored; DAO_UNBUILT (DaoError.h) implements them.
#define DAO_UNBUILT_MEMBER(Member) \
    virtual com::Variant Member(const com::Variant&, const com::Variant&, const com::Variant&) = 0;

namespace dao {

struct Property : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual int16_t Type() = 0;
    virtual void SetType(int16_t type) = 0;
    virtual com::Variant Value() = 0;
    virtual void SetValue(const com::Variant& value) = 0;
    virtual bool Inherited() = 0;
};

struct Properties : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<Property> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
    virtual void Delete(const QString& name) = 0;
    virtual void Refresh() = 0;
};

struct _Field : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual int16_t Type() = 0;
    virtual void SetType(int16_t type) = 0;
    virtual int32_t Size() = 0;
    virtual void SetSize(int32_t size) = 0;
    virtual int32_t Attributes() = 0;
    virtual void SetAttributes(int32_t attributes) = 0;
    virtual bool Required() = 0;
    virtual void SetRequired(bool required) = 0;
    virtual bool AllowZeroLength() = 0;
    virtual void SetAllowZeroLength(bool allow) = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type,
                                                 const com::Variant& value, const com::Variant& ddl) = 0;
    virtual com::Variant Value() = 0;
    virtual void SetValue(const com::Variant& value) = 0;
    virtual QString ForeignName() = 0;
    virtual void SetForeignName(const QString& name) = 0;
    virtual com::Variant DefaultValue() = 0;
    virtual void SetDefaultValue(const com::Variant& value) = 0;
    virtual QString ValidationRule() = 0;
    virtual void SetValidationRule(const QString& rule) = 0;
    virtual QString ValidationText() = 0;
    virtual void SetValidationText(const QString& text) = 0;
};

struct Fields : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<_Field> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
};

struct _Index : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual bool Primary() = 0;
    virtual void SetPrimary(bool value) = 0;
    virtual bool Unique() = 0;
    virtual void SetUnique(bool value) = 0;
    virtual bool Required() = 0;
    virtual void SetRequired(bool value) = 0;
    virtual bool IgnoreNulls() = 0;
    virtual void SetIgnoreNulls(bool value) = 0;
    virtual bool Foreign() = 0;
    virtual bool Clustered() = 0;
    virtual void SetClustered(bool value) = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                            const com::Variant& size) = 0;
};

struct Indexes : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<_Index> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
};

struct _TableDef : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual int32_t Attributes() = 0;
    virtual void SetAttributes(int32_t attributes) = 0;
    virtual QString Connect() = 0;
    virtual void SetConnect(const QString& connect) = 0;
    virtual QString SourceTableName() = 0;
    virtual void SetSourceTableName(const QString& name) = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                            const com::Variant& size) = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type,
                                                 const com::Variant& value, const com::Variant& ddl) = 0;
    virtual com::ComPtr<Indexes> GetIndexes() = 0;
    virtual com::ComPtr<_Index> CreateIndex(const com::Variant& name) = 0;
    virtual void RefreshLink() = 0;
    virtual QString ValidationRule() = 0;
    virtual void SetValidationRule(const QString& rule) = 0;
    virtual QString ValidationText() = 0;
    virtual void SetValidationText(const QString& text) = 0;
};

struct TableDefs : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<_TableDef> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
    virtual void Delete(const QString& name) = 0;
    virtual void Refresh() = 0;
};

struct _QueryDef : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString SQL() = 0;
    virtual void SetSQL(const QString& sql) = 0;
    virtual int16_t Type() = 0;
    virtual QString Connect() = 0;
    virtual void SetConnect(const QString& connect) = 0;
    virtual int32_t MaxRecords() = 0;
    virtual void SetMaxRecords(int32_t count) = 0;
    virtual int16_t ODBCTimeout() = 0;
    virtual void SetODBCTimeout(int16_t seconds) = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type,
                                                 const com::Variant& value, const com::Variant& ddl) = 0;
    virtual void Close() = 0;
    virtual bool ReturnsRecords() = 0;
    virtual void SetReturnsRecords(bool returnsRecords) = 0;
};

struct QueryDefs : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<_QueryDef> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
    virtual void Delete(const QString& name) = 0;
    virtual void Refresh() = 0;
};

struct _Relation : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString Table() = 0;
    virtual void SetTable(const QString& name) = 0;
    virtual QString ForeignTable() = 0;
    virtual void SetForeignTable(const QString& name) = 0;
    virtual int32_t Attributes() = 0;
    virtual void SetAttributes(int32_t attributes) = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                            const com::Variant& size) = 0;
};

struct Relations : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<_Relation> Item(const com::Variant& index) = 0;
    virtual void Append(com::IDispatch* object) = 0;
    virtual void Delete(const QString& name) = 0;
    virtual void Refresh() = 0;
};

struct Document : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual QString Container() = 0;
    virtual QString Owner() = 0;
    virtual void SetOwner(const QString& owner) = 0;
    virtual QString UserName() = 0;
    virtual void SetUserName(const QString& name) = 0;
    virtual int32_t Permissions() = 0;
    virtual void SetPermissions(int32_t mask) = 0;
    virtual int32_t AllPermissions() = 0;
    virtual com::Variant DateCreated() = 0;
    virtual com::Variant LastUpdated() = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type,
                                                 const com::Variant& value, const com::Variant& ddl) = 0;
};

struct Documents : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<Document> Item(const com::Variant& index) = 0;
    virtual void Refresh() = 0;
};

struct Container : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual com::ComPtr<Documents> GetDocuments() = 0;
};

struct Containers : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<Container> Item(const com::Variant& index) = 0;
    virtual void Refresh() = 0;
};

struct Recordset : com::IDispatch {
    static const com::IID& iid();
    virtual bool EOF_() = 0;
    virtual void MoveNext() = 0;
    virtual void Edit() = 0;
    virtual void CancelUpdate(const com::Variant& type) = 0;
    virtual void AddNew() = 0;
    virtual void Update(const com::Variant& type, const com::Variant& force) = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual void Close() = 0;
    DAO_UNBUILT_MEMBER(Seek)
    DAO_UNBUILT_MEMBER(Bookmark)
    virtual void SetBookmark(const com::Variant& value) = 0;
    DAO_UNBUILT_MEMBER(Bookmarkable)
};

struct Database : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual com::ComPtr<TableDefs> GetTableDefs() = 0;
    virtual com::ComPtr<_TableDef> CreateTableDef(const com::Variant& name, const com::Variant& attributes,
                                                  const com::Variant& sourceTableName,
                                                  const com::Variant& connect) = 0;
    virtual com::ComPtr<Recordset> OpenRecordset(const QString& name, const com::Variant& type,
                                                 const com::Variant& options, const com::Variant& lockEdit) = 0;
    virtual void Close() = 0;
    virtual com::ComPtr<QueryDefs> GetQueryDefs() = 0;
    virtual com::ComPtr<_QueryDef> CreateQueryDef(const com::Variant& name, const com::Variant& sql) = 0;
    virtual com::ComPtr<Relations> GetRelations() = 0;
    virtual com::ComPtr<_Relation> CreateRelation(const com::Variant& name, const com::Variant& table,
                                                  const com::Variant& foreignTable, const com::Variant& attributes) = 0;
    virtual com::ComPtr<Containers> GetContainers() = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type,
                                                 const com::Variant& value, const com::Variant& ddl) = 0;
    virtual QString Connect() = 0;
    virtual bool Updatable() = 0;
    virtual QString Version() = 0;
    virtual QString ReplicaID() = 0;
    virtual QString DesignMasterID() = 0;
    virtual void NewPassword(const QString& oldPassword, const QString& newPassword) = 0;
    DAO_UNBUILT_MEMBER(Execute)
    DAO_UNBUILT_MEMBER(MakeReplica)
    DAO_UNBUILT_MEMBER(Synchronize)
    DAO_UNBUILT_MEMBER(PopulatePartial)
};

// A user or group of the workgroup (Workspace.Users, Workspace.Groups).
struct Account : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
};

struct Accounts : com::IDispatch {
    static const com::IID& iid();
    virtual int16_t Count() = 0;
    virtual com::ComPtr<Account> Item(const com::Variant& index) = 0;
    virtual void Refresh() = 0;
    DAO_UNBUILT_MEMBER(Append)
    DAO_UNBUILT_MEMBER(Delete)
};

struct Workspace : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual QString UserName() = 0;
    virtual com::ComPtr<Database> CreateDatabase(const QString& name, const QString& locale,
                                                 const com::Variant& option) = 0;
    virtual com::ComPtr<Database> OpenDatabase(const QString& name, const com::Variant& options,
                                               const com::Variant& readOnly, const com::Variant& connect) = 0;
    virtual void Close() = 0;
    virtual com::ComPtr<Accounts> GetGroups() = 0;
    virtual com::ComPtr<Accounts> GetUsers() = 0;
    DAO_UNBUILT_MEMBER(BeginTrans)
    DAO_UNBUILT_MEMBER(CommitTrans)
    DAO_UNBUILT_MEMBER(Rollback)
    DAO_UNBUILT_MEMBER(CreateUser)
    DAO_UNBUILT_MEMBER(CreateGroup)
    DAO_UNBUILT_MEMBER(OpenConnection)
};

struct _DBEngine : com::IDispatch {
    static const com::IID& iid();
    virtual QString Version() = 0;
    virtual QString SystemDB() = 0;
    virtual void SetSystemDB(const QString& path) = 0;
    virtual com::ComPtr<Workspace> CreateWorkspace(const QString& name, const QString& userName,
                                                   const QString& password, const com::Variant& type) = 0;
    virtual com::ComPtr<Workspace> Workspaces(const com::Variant& index) = 0;
    virtual com::ComPtr<Database> OpenDatabase(const QString& name, const com::Variant& options,
                                               const com::Variant& readOnly, const com::Variant& connect) = 0;
    DAO_UNBUILT_MEMBER(BeginTrans)
    DAO_UNBUILT_MEMBER(CommitTrans)
    DAO_UNBUILT_MEMBER(Rollback)
    DAO_UNBUILT_MEMBER(CompactDatabase)
    DAO_UNBUILT_MEMBER(RepairDatabase)
    DAO_UNBUILT_MEMBER(RegisterDatabase)
    DAO_UNBUILT_MEMBER(Idle)
    DAO_UNBUILT_MEMBER(SetOption)
};

}  // namespace dao
