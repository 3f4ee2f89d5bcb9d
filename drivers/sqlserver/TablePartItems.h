#pragma once
// What the keyed lists below a table (Columns, Checks) share. Their items:
// a support library Collection keyed by the item's name, compared without
// regard to letter case, positions counting in ascending key order, each
// item stored through its default interface ItemI (a com::IDispatch). The
// list class: Count, NewEnum (no object), UpdateKey, the tear-down of every
// item and the dispatch table of Count, Item and NewEnum. And the access of
// a list or item to its table's project, connection and rows.
//
// Failures: the members raise 91 before the items are made and after the
// tear-down, and a table without a project or connection raises 91;
// UpdateKey raises the collection's 1005 for an old name that is no key and
// 1008 for a new name that is another item's key (a new name that differs
// from the old one in letter case alone re-keys the item). Errors carry
// "<Derived::kName>.<member>". Concurrency: the object library's thread.
// Lifetime: the items are held until the tear-down.

#include <com/DispatchObject.h>
#include <com/ErrorInfo.h>
#include <com/Variant.h>
#include <com/VbErrors.h>
#include <projects/OdbcInterfaces.h>
#include <support/Collection.h>
#include <zkhandler.h>

#include <QStringList>

namespace kxsq70 {

class Project;
class Table;

// The table's project; 91 once the table is torn down.
Project& projectOf(Table& table);
// The project's connection; 91 without one.
com::ComPtr<kxlib::IODBCConnection> connectionOf(Project& project);
// The rows of a query built from the database name and the table's id.
com::ComPtr<kxlib::IODBCResultSet> rowsOf(Table& table, QString (*statement)(const QString&, int32_t));

template <class ItemI>
class TablePartItems {
public:
    void reset() { m_items = com::make<zkcom::Collection>(); }
    void release() { m_items = nullptr; }
    bool made() const { return bool(m_items); }

    int32_t count() { return items().Count(); }
    void add(ItemI* item, const QString& key) { items().Add(item, key); }
    // The item of a name or a 0-based position in key order; null for none.
    com::ComPtr<ItemI> find(const com::Variant& index)
    {
        zkcom::Collection& c = items();
        const com::ComPtr<com::IDispatch> item = c.Item(c.Find(index));
        return com::ComPtr<ItemI>(static_cast<ItemI*>(item.get()));
    }
    // The keys in key order.
    QStringList keys()
    {
        zkcom::Collection& c = items();
        QStringList list;
        for (int32_t i = 0, n = c.Count(); i < n; ++i) list << c.Key(c.Find(com::Variant::i4(i)));
        return list;
    }
    void updateKey(const QString& oldName, const QString& newName)
    {
        zkcom::Collection& c = items();
        c.putKey(c.Find(com::Variant(oldName)), newName);
    }
    // Calls f on every item in key order.
    template <class F>
    void forEach(F&& f)
    {
        for (int32_t i = 0, n = count(); i < n; ++i)
            if (const auto item = find(com::Variant::i4(i))) f(item.get());
    }

private:
    zkcom::Collection& items()
    {
        if (!m_items) throw com::vbError(91);
        return *m_items;
    }

    com::ComPtr<zkcom::Collection> m_items;
};

// The list class of items of class Item (default interface ItemI); Derived
// names itself in `static constexpr const char16_t kName[]`.
template <class Derived, class I, class ItemI, class Item>
class KeyedPartList : public com::DispatchObject<Derived, I> {
public:
    int32_t Count() override
    {
        return zkhandler::guard(QStringView(Derived::kName), u"Count", [&] { return m_items.count(); });
    }
    com::ComPtr<com::IDispatch> NewEnum() override
    {
        return zkhandler::guard(QStringView(Derived::kName), u"NewEnum", [&] { return com::ComPtr<com::IDispatch>(); });
    }
    void UpdateKey(const QString& OldName, const QString& NewName)
    {
        zkhandler::guard(QStringView(Derived::kName), u"UpdateKey",
                         [&] { KX_CALL(m_items.updateKey(OldName, NewName)); });
    }

protected:
    // Count, Item and NewEnum of the default interface.
    static com::InterfaceTable<I> listTable(com::ComPtr<com::ITypeLib> (*library)())
    {
        com::InterfaceTable<I> t(u'_' + QString::fromUtf16(Derived::kName));
        t.library(library);
        t.propget(QStringLiteral("Count"), 0x68030000, &I::Count);
        t.method(QStringLiteral("Item"), 0x60030001, &I::Item, {QStringLiteral("Index")});
        t.method(QStringLiteral("NewEnum"), com::DISPID_NEWENUM, &I::NewEnum);
        t.flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
        return t;
    }
    // Tears down every item, then lets the items go.
    void tearDownItems()
    {
        if (!m_items.made()) return;
        m_items.forEach([](ItemI* item) { KX_CALL(static_cast<Item*>(item)->TearDown()); });
        m_items.release();
    }

    TablePartItems<ItemI> m_items;
};

}  // namespace kxsq70
