#pragma once
// Triggers: the triggers of one table (default interface _Triggers: Count,
// Item, NewEnum), loaded once when the table object is made from the
// sysobjects rows of type TR whose parent is the table; each is a Trigger
// (Trigger.h) keyed by its name. Other tables' triggers are not listed. The
// list is a snapshot: a rename only re-keys the item. Not creatable from
// outside.
//
// Failures: errors carry "Triggers.<member>"; a load that fails leaves the
// items added before it (two names equal but for case, possible under two
// owners, fail with the collection's 1008). Lifetime and the shared members:
// TablePartList.h. Concurrency: the object library's thread.

#include "TablePartList.h"
#include "Trigger.h"

#include <driverkit/Library.h>

namespace kxsq70 {

struct _Triggers : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Trigger> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Triggers : public TablePartList<Triggers, _Triggers, _Trigger, Trigger> {
public:
    static QString className() { return QStringLiteral("Triggers"); }
    static const com::CLSID& classId();

    // Inside the driver: the load, by Table::Initialize.
    void Initialize(Table* table);
};

// The type library's Triggers and Trigger.
void addTriggerTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
