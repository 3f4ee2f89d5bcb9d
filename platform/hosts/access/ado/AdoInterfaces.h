#pragma once
// The dual interfaces of the ADO classes offered over Jet files: a
// Connection through the Jet OLE DB provider, its provider Properties, and
// the read-only Recordset that OpenSchema gives with its Fields. Members
// throw com::Error: provider failures carry E_FAIL with the Jet text, ADO's
// own errors their ADO number (0x800A0000 + number).
#include "com/DispatchObject.h"
#include "com/Module.h"

namespace ado {

struct Property : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual com::Variant Value() = 0;
    virtual void SetValue(const com::Variant& value) = 0;
};

struct Properties : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<Property> Item(const com::Variant& index) = 0;
};

struct Field : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual com::Variant Value() = 0;
};

struct Fields : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<Field> Item(const com::Variant& index) = 0;
};

struct _Recordset : com::IDispatch {
    static const com::IID& iid();
    virtual bool EOF_() = 0;
    virtual void MoveNext() = 0;
    virtual com::ComPtr<Fields> GetFields() = 0;
    virtual void Close() = 0;
};

struct _Connection : com::IDispatch {
    static const com::IID& iid();
    virtual QString Provider() = 0;
    virtual void SetProvider(const QString& provider) = 0;
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual int32_t State() = 0;
    virtual void Open(const com::Variant& connectionString, const com::Variant& userId, const com::Variant& password,
                      const com::Variant& options) = 0;
    virtual com::ComPtr<_Recordset> OpenSchema(int32_t schema, const com::Variant& restrictions,
                                               const com::Variant& schemaId) = 0;
    virtual void Close() = 0;
    // Statements and transactions are not offered: 438 naming the member.
    virtual com::Variant Execute(const com::Variant&, const com::Variant&, const com::Variant&) = 0;
    virtual com::Variant BeginTrans(const com::Variant&, const com::Variant&, const com::Variant&) = 0;
    virtual com::Variant CommitTrans(const com::Variant&, const com::Variant&, const com::Variant&) = 0;
    virtual com::Variant RollbackTrans(const com::Variant&, const com::Variant&, const com::Variant&) = 0;
};

}  // namespace ado
