#pragma once
// What the lists of a table's indexes, foreign keys and triggers share
// (Indexes, Relationships, Triggers): the owning table, a support-library
// Collection of the items keyed by name (compared case-blind, positions in
// ascending key order), Count/Item/NewEnum, the tear-down of every item, and
// UpdateKey after a rename on the server. Also the statement helpers their
// items use: every query starts with "USE <database>" and runs on the
// project's connection; every change runs through Project::ExecuteTransaction.
//
// Items and list hold each other (and the table) with ComPtr: TearDown of
// the list tears down every item, drops the collection and then the table,
// which breaks the cycles. Table::TearDown calls it.
//
// Failures: errors carry "<List>.<member>"; after TearDown Count and Item
// raise 91. Item answers null for a name or position no item has.
// UpdateKey raises the collection's 1005 for an old name that is no key and
// 1008 for a new name that is another item's key; a new name that differs
// from the old one only in letter case re-keys the item.
// Concurrency: the object library's thread, one call at a time.

#include "Library.h"

#include <com/DispatchObject.h>
#include <driverkit/Library.h>
#include <projects/OdbcInterfaces.h>
#include <support/Collection.h>
#include <zkhandler.h>

#include <QStringList>

#include <functional>

namespace kxsq70 {

class Project;
class Table;

namespace TablePartSql {

// The table's project; 91 without a table or once the table is torn down.
Project* projectOf(Table* table);
// "USE " + the bracket-quoted database, CR LF, then the lines joined by CR LF.
QString statement(Project* project, const QStringList& lines);
// Runs the query on the project's connection (91 without one).
com::ComPtr<kxlib::IODBCResultSet> query(Table* table, const QStringList& lines);
// The same on a project reached without a table (the replication
// classes'); 91 without a project or a connection.
com::ComPtr<kxlib::IODBCResultSet> query(Project* project, const QStringList& lines);
// Row 1, column 1 of the query as text / as a number (9 without a row).
QString firstText(Table* table, const QStringList& lines);
int32_t firstLong(Table* table, const QStringList& lines);
// Runs the script (USE line first) with Project::ExecuteTransaction.
void execute(Table* table, const QStringList& lines);
void execute(Project* project, const QStringList& lines);
// A value between single quotes: every quote doubled.
QString quoted(const QString& value);

}  // namespace TablePartSql

// The item collection of one list and the members over it.
class TablePartItems {
public:
    TablePartItems();
    ~TablePartItems();
    TablePartItems(const TablePartItems&) = delete;
    TablePartItems& operator=(const TablePartItems&) = delete;

    // Keeps the table and makes a new, empty collection.
    void start(Table* table);
    // Adds under the key (1008 for a key that is there already).
    void add(com::IDispatch* item, const QString& key);
    // Runs the load query and, for each row in the order returned, makes an
    // ItemC, hands it to init(item, rows, row, name) and adds it under the
    // name (column 2).
    template <class ItemC, class Init>
    void load(Table* table, const QStringList& lines, Init&& init)
    {
        const auto rows = TablePartSql::query(table, lines);
        const int32_t n = KX_CALL(rows->RowCount());
        for (int32_t row = 1; row <= n; ++row) {
            const auto item = com::make<ItemC>();
            const QString name = com::vb::CStr(KX_CALL(rows->Value(row, 2)));
            init(*item, *rows, row, name);
            add(item.get(), name);
        }
    }
    int32_t count();
    com::ComPtr<com::IDispatch> item(const com::Variant& index);
    // Calls tearDownItem on every item (positions 0 to Count - 1), drops the
    // collection, then the table.
    void tearDown(const std::function<void(com::IDispatch*)>& tearDownItem);
    void updateKey(const QString& oldName, const QString& newName);
    Table* table() const;  // 91 once torn down
    bool hasTable() const { return bool(m_table); }

private:
    zkcom::IKXCollection& items();

    com::ComPtr<Table> m_table;
    com::ComPtr<zkcom::IKXCollection> m_items;
};

// The list classes over those items: Derived gives className() ("Indexes")
// and classId(), I its default interface (Count, Item, NewEnum), ItemI and
// ItemC the item's interface and class (with TearDown()).
template <class Derived, class I, class ItemI, class ItemC>
class TablePartList : public com::DispatchObject<Derived, I> {
public:
    static const com::InterfaceTable<I>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<I> t(u'_' + Derived::className());
            t.library(&typeLibrary);
            t.propget(QStringLiteral("Count"), 0x68030000, &I::Count);
            t.method(QStringLiteral("Item"), 0x60030000, &I::Item, {QStringLiteral("Index")});
            t.method(QStringLiteral("NewEnum"), com::DISPID_NEWENUM, &I::NewEnum);
            t.flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
            return t;
        }();
        return table;
    }

    int32_t Count() override
    {
        return zkhandler::guard(Derived::className(), u"Count", [&] { return m_items.count(); });
    }
    com::ComPtr<ItemI> Item(const com::Variant& Index) override
    {
        return zkhandler::guard(Derived::className(), u"Item",
                                [&] { return m_items.item(Index.deref()).template as<ItemI>(); });
    }
    // Walks are made with Count and Item: there is no enumerator.
    com::ComPtr<com::IDispatch> NewEnum() override
    {
        return zkhandler::guard(Derived::className(), u"NewEnum", [&] { return com::ComPtr<com::IDispatch>(); });
    }

    void TearDown()
    {
        zkhandler::guard(Derived::className(), u"TearDown", [&] {
            m_items.tearDown([](com::IDispatch* d) {
                if (const auto item = com::ComPtr<com::IDispatch>(d).template as<ItemI>())
                    KX_CALL(static_cast<ItemC*>(item.get())->TearDown());
            });
        });
    }
    void UpdateKey(const QString& OldName, const QString& NewName)
    {
        zkhandler::guard(Derived::className(), u"UpdateKey", [&] { m_items.updateKey(OldName, NewName); });
    }

protected:
    TablePartItems m_items;
};

// The type library's entries of a list and its item: both interfaces and
// both coclasses, each coclass named as its interface without the leading
// "_".
template <class List, class Item>
void addTablePartListTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(List::dispatchTable(), List::dispatchTable().name().mid(1), List::classId(), true);
    b.dualClass(Item::dispatchTable(), Item::dispatchTable().name().mid(1), Item::classId(), true);
}

}  // namespace kxsq70
