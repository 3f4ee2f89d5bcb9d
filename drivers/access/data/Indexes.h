#pragma once
// The indexes of a table: Indexes, a keyed collection of Index wrappers
// over the DAO Indexes of one TableDef, leaving out the indexes of
// relationships (Foreign True), and Index, which exposes one DAO Index's
// name (a let renames it and re-keys the collection), its key fields as one
// text (OrderBy: "LastName, FirstName DESC") and six flags read at each
// call. Neither class is creatable by clients; both live in the product's
// process.
//
// Failures: Name get and the flags pass DAO's errors on unchanged; the
// other members promote with their context line. A rename DAO refuses
// leaves the key; one whose new key another index holds has renamed the
// DAO index already and raises the Collection's duplicate-key error.
//
// Lifetime: collection and indexes hold each other; Indexes.TearDown breaks
// the cycle (a second call does nothing). Concurrency: the object
// library's thread.

#include "KeyedItems.h"

#include <com/DispatchObject.h>

namespace kxac90 {

struct _Index;

struct _Indexes : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* DAOIndexes) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Index> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Index> NewEnum() = 0;
};

struct _Index : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Indexes* ParentCollection, com::IDispatch* DAOIndex) = 0;
    virtual void TearDown() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual bool Clustered() = 0;
    virtual QString OrderBy() = 0;
    virtual bool Foreign() = 0;
    virtual bool IgnoreNulls() = 0;
    virtual bool Primary() = 0;
    virtual bool Required() = 0;
    virtual bool Unique() = 0;
};

class Index : public com::DispatchObject<Index, _Index> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Indexes* ParentCollection, com::IDispatch* DAOIndex) override;
    void TearDown() override;
    QString getName() override;
    void putName(const QString& NewName) override;
    bool Clustered() override;
    QString OrderBy() override;
    bool Foreign() override;
    bool IgnoreNulls() override;
    bool Primary() override;
    bool Required() override;
    bool Unique() override;

private:
    com::IDispatch& dao();
    bool flag(const QString& name);

    com::ComPtr<_Indexes> m_parent;
    com::ComPtr<com::IDispatch> m_index;
};

class Indexes : public com::DispatchObject<Indexes, _Indexes> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* DAOIndexes) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Index> Item(const com::Variant& Index) override;
    com::ComPtr<_Index> NewEnum() override;

private:
    KeyedItems<_Index> m_items;
};

}  // namespace kxac90
