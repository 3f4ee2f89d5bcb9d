#pragma once
// Indexes: the indexes of one table (default interface _Indexes: Count,
// Item, NewEnum), loaded once when the table object is made from the
// table's sysindexes rows that have key columns; each is an Index (Index.h)
// keyed by its name. The list is a snapshot: nothing reloads it, a rename
// through Index.Name only re-keys the item. Not creatable from outside.
//
// Failures: errors carry "Indexes.<member>"; a load that fails leaves the
// items added before it (two names equal but for case fail with the
// collection's 1008). Lifetime and the shared members: TablePartList.h.
// Concurrency: the object library's thread.

#include "Index.h"
#include "TablePartList.h"

#include <driverkit/Library.h>

namespace kxsq70 {

struct _Indexes : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Index> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Indexes : public TablePartList<Indexes, _Indexes, _Index, Index> {
public:
    static QString className() { return QStringLiteral("Indexes"); }
    static const com::CLSID& classId();

    // Inside the driver: the load, by Table::Initialize (TearDown and
    // UpdateKey: TablePartList.h).
    void Initialize(Table* table);
};

// The type library's Indexes, Index and IndexTypeConstants.
void addIndexTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
