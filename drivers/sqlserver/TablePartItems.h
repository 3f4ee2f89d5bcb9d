#pragma once
// The items of a keyed list below a table (Columns, Checks): a support
// library Collection keyed by the item's name, compared without regard to
// letter case, positions counting in ascending key order. Item types are
// stored through their default interface I (a com::IDispatch).
//
// Failures: every member but made() raises 91 before reset() and after
// release(); updateKey raises the collection's 1005 for an old name that is
// no key and 1008 for a new name that is another item's key (a new name
// that differs from the old one in letter case alone re-keys the item).
// Concurrency: the object library's thread. Lifetime: the items are held
// until release().

#include <com/ErrorInfo.h>
#include <com/VbErrors.h>
#include <com/Variant.h>
#include <support/Collection.h>

#include <QStringList>

namespace kxsq70 {

template <class I>
class TablePartItems {
public:
    void reset() { m_items = com::make<zkcom::Collection>(); }
    void release() { m_items = nullptr; }
    bool made() const { return bool(m_items); }

    int32_t count() { return items().Count(); }
    void add(I* item, const QString& key) { items().Add(item, key); }
    // The item of a name or a 0-based position in key order; null for none.
    com::ComPtr<I> find(const com::Variant& index)
    {
        zkcom::Collection& c = items();
        const com::ComPtr<com::IDispatch> item = c.Item(c.Find(index));
        return com::ComPtr<I>(static_cast<I*>(item.get()));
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
        zkcom::Collection& c = items();
        for (int32_t i = 0, n = c.Count(); i < n; ++i)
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

}  // namespace kxsq70
