#pragma once
// Columns: the columns of one SQL Server table (default interface
// _Columns: Count, Item, NewEnum), loaded once by Initialize with one query
// of syscolumns joined to systypes, in the order the server returns the
// rows, and never re-read as a whole. Item takes a column name (compared
// without regard to letter case) or a 0-based position in ascending name
// order; NewEnum answers no object (callers walk with Count and Item).
//
// Failures: Item of a name or position the list does not hold raises
// -32767 "Column '<index>' not found in table '<table>'." followed by an
// empty line and "The table contains these columns: " with every name in
// key order joined by ","; UpdateKey raises 1005 for an old name that is no
// key and 1008 for a new one that is another column's (letter case alone
// re-keys the column). Errors carry "Columns.<member>"; after TearDown every
// member raises 91. Concurrency: the object library's thread.
// Lifetime: the table holds the list, the list its columns, each column its
// table; TearDown tears down every column and lets the items and the table
// go.

#include "Column.h"
#include "TablePartList.h"

namespace kxsq70 {

struct _Columns : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Column> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<com::IDispatch> NewEnum() = 0;
};

class Columns : public TablePartList<Columns, _Columns, _Column, Column> {
public:
    static QString className() { return QStringLiteral("Columns"); }
    static const com::CLSID& classId();

    com::ComPtr<_Column> Item(const com::Variant& Index) override;

    // Inside the driver: the load, by Table::Initialize (TearDown and
    // UpdateKey: TablePartList.h).
    void Initialize(Table* table);

    // The lines (after USE) of the query that loads the list.
    static QStringList loadLines(int32_t tableId);
};

}  // namespace kxsq70
