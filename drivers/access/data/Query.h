#pragma once
// Query: the wrapper of one DAO QueryDef of the project's database, in the
// product's process (creatable; default interface _Query, then IObject).
// Made by the Queries collection with the project, its database, the name
// and the project's ExcludeQueryFields.
//
// The query's kind is its DAO Type with the low four bits cleared; a get
// outside its property's kinds raises -32749 "Undefined property." (a kind
// outside QueryTypeConstants, such as 144, has none of the kind-listed
// properties). Puts go to DAO unchecked by the wrapper: DAO writes a stored
// query only while the file, read again in the write's own transaction,
// holds the definition the query last gave out (3197 otherwise), so a put
// after a get never writes over another user's change made in between. The
// compare is the host's, against the file: never against a value kept in
// memory.
//
// Modes: read and update take QueryDefs(name) and its Properties (update
// first refuses with -32767 "Couldn't save changes safely because the query
// was already open." when the attached Access shows the query, then takes
// Project.Database); idle tears Fields down and lets the definition go. A
// mode outside 0 to 2 raises -32753. Every property but Name get needs read
// or update (91 otherwise).
//
// Failures: Initialize refuses a missing Parent or Database or an empty
// Name with -32751; the one-line accessors pass DAO's errors on unchanged;
// the other members promote with their context line. Concurrency: the
// object library's thread.

#include "Fields.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

namespace kxac90 {

enum QueryTypeConstants : int32_t {};
constexpr const char* automationTypeName(QueryTypeConstants) { return "QueryTypeConstants"; }
enum RecordLocksConstants : int32_t {};
constexpr const char* automationTypeName(RecordLocksConstants) { return "RecordLocksConstants"; }
enum RecordSetTypeConstants : int32_t {};
constexpr const char* automationTypeName(RecordSetTypeConstants) { return "RecordSetTypeConstants"; }

struct _Query : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name,
                            bool ExcludeFields) = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual QString getName() = 0;
    virtual com::ComPtr<_Fields> getFields() = 0;
    virtual QString Connect() = 0;
    virtual void putConnect(const QString& Value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& Value) = 0;
    virtual bool FailOnError() = 0;
    virtual void putFailOnError(bool Value) = 0;
    virtual QString Filter() = 0;
    virtual void putFilter(const QString& Value) = 0;
    virtual bool LogMessages() = 0;
    virtual void putLogMessages(bool Value) = 0;
    virtual int32_t MaxRecords() = 0;
    virtual void putMaxRecords(int32_t Value) = 0;
    virtual int32_t ODBCTimeout() = 0;
    virtual void putODBCTimeout(int32_t Value) = 0;
    virtual QString OrderBy() = 0;
    virtual void putOrderBy(const QString& Value) = 0;
    virtual QueryTypeConstants QueryType() = 0;
    virtual RecordLocksConstants RecordLocks() = 0;
    virtual void putRecordLocks(RecordLocksConstants Value) = 0;
    virtual RecordSetTypeConstants RecordsetType() = 0;
    virtual void putRecordsetType(RecordSetTypeConstants Value) = 0;
    virtual bool ReturnsRecords() = 0;
    virtual void putReturnsRecords(bool Value) = 0;
    virtual QString SQL() = 0;
    virtual void putSQL(const QString& Value) = 0;
    virtual bool UseTransaction() = 0;
    virtual void putUseTransaction(bool Value) = 0;
};

class Query : public com::DispatchObject<Query, _Query, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name,
                    bool ExcludeFields) override;
    void putName(const QString& NewName) override;
    QString getName() override { return m_name; }
    com::ComPtr<_Fields> getFields() override;
    QString Connect() override;
    void putConnect(const QString& Value) override;
    QString Description() override;
    void putDescription(const QString& Value) override;
    bool FailOnError() override;
    void putFailOnError(bool Value) override;
    QString Filter() override;
    void putFilter(const QString& Value) override;
    bool LogMessages() override;
    void putLogMessages(bool Value) override;
    int32_t MaxRecords() override;
    void putMaxRecords(int32_t Value) override;
    int32_t ODBCTimeout() override;
    void putODBCTimeout(int32_t Value) override;
    QString OrderBy() override;
    void putOrderBy(const QString& Value) override;
    QueryTypeConstants QueryType() override;
    RecordLocksConstants RecordLocks() override;
    void putRecordLocks(RecordLocksConstants Value) override;
    RecordSetTypeConstants RecordsetType() override;
    void putRecordsetType(RecordSetTypeConstants Value) override;
    bool ReturnsRecords() override;
    void putReturnsRecords(bool Value) override;
    QString SQL() override;
    void putSQL(const QString& Value) override;
    bool UseTransaction() override;
    void putUseTransaction(bool Value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override {}
    void Dispose() override;

    kxdrv::ModeConstants mode() const { return m_mode; }

private:
    void setMode(kxdrv::ModeConstants mode);
    com::IDispatch& queryDef();
    com::IDispatch& properties();
    int32_t kind();
    // Raises -32749 unless the query's kind is one of `kinds`.
    void require(std::initializer_list<int32_t> kinds);
    com::Variant daoProperty(const QString& name);
    void putDaoProperty(const QString& name, const com::Variant& value);
    com::Variant appDefined(const QString& name, const com::Variant& defaultValue);
    void putAppDefined(const QString& name, int32_t type, const com::Variant& value, const com::Variant& defaultValue);

    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<com::IDispatch> m_database;
    QString m_name;
    bool m_excludeFields = false;
    com::ComPtr<com::IDispatch> m_queryDef;
    com::ComPtr<com::IDispatch> m_properties;
    com::ComPtr<Fields> m_fields;
    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
};

}  // namespace kxac90
