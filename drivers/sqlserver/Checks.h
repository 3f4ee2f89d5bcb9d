#pragma once
// Checks: the check constraints of one SQL Server table (default interface
// _Checks: Count, Item, NewEnum), loaded once by Initialize: the table's
// sysobjects rows of type 'C' linked through sysconstraints, without those
// whose status has bit 0x80000000 set. Item takes a constraint name
// (compared without regard to letter case) or a 0-based position in
// ascending name order and answers no object, without an error, for one the
// list does not hold; NewEnum answers no object.
//
// Failures: UpdateKey raises 1005 for an old name that is no key and 1008
// for a new one that is another check's (letter case alone re-keys the
// check). Errors carry "Checks.<member>"; after TearDown every member raises
// 91. Concurrency: the object library's thread. Lifetime: as Columns.h.

#include "Check.h"
#include "TablePartList.h"

namespace kxsq70 {

struct _Checks : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Check> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Checks : public TablePartList<Checks, _Checks, _Check, Check> {
public:
    static QString className() { return QStringLiteral("Checks"); }
    static const com::CLSID& classId();

    // Inside the driver: the load, by Table::Initialize (Item, TearDown and
    // UpdateKey: TablePartList.h).
    void Initialize(Table* table);

    // The lines (after USE) of the query that loads the list.
    static QStringList loadLines(int32_t tableId);
};

// The coclasses and interfaces of Check and Checks.
void addCheckTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
