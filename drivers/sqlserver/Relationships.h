#pragma once
// Relationships: the foreign-key constraints declared on one table (the
// referencing side; default interface _Relationships: Count, Item, NewEnum),
// loaded once when the table object is made from sysreferences rows whose
// fkeyid is the table; each is a Relationship (Relationship.h) keyed by
// the constraint's name. Keys of other tables that refer to this one are not
// listed. The list is a snapshot: a rename only re-keys the item. Not
// creatable from outside.
//
// Failures: errors carry "Relationships.<member>"; a load that fails leaves
// the items added before it (two names equal but for case fail with the
// collection's 1008). Lifetime and the shared members: TablePartList.h.
// Concurrency: the object library's thread.

#include "Relationship.h"
#include "TablePartList.h"

#include <driverkit/Library.h>

namespace kxsq70 {

struct _Relationships : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Relationship> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Relationships : public TablePartList<Relationships, _Relationships, _Relationship, Relationship> {
public:
    static QString className() { return QStringLiteral("Relationships"); }
    static const com::CLSID& classId();

    // Inside the driver: the load, by Table::Initialize.
    void Initialize(Table* table);
};

// The type library's Relationships and Relationship.
void addRelationshipTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
