#pragma once
// The item list that the keyed sub-object collections of the DAO side
// (Fields, Indexes, ImportSpecColumns) share: a support-library Collection
// (keys compare without regard to case, positions count from 0 in
// ascending key order) of wrappers that each have a TearDown.
//
// Failures: Count, Item and UpdateKey without a list (never made, or torn
// down) raise 91; Item answers null for a key or position it does not hold;
// UpdateKey passes on the Collection's own errors (an old name that is no
// key: "Invalid argument."; a new name another item holds: the duplicate-key
// error). Concurrency: the object library's thread.

#include <support/Collection.h>

#include <com/VbErrors.h>

namespace kxac90 {

template <class Item>
class KeyedItems {
public:
    void reset() { m_items = com::make<zkcom::Collection>(); }
    bool exists() const { return bool(m_items); }
    void add(Item* item, const QString& key) { list().Add(item, key); }

    int32_t count() { return list().Count(); }
    com::ComPtr<Item> item(const com::Variant& index)
    {
        zkcom::IKXCollection& c = list();
        return c.Item(c.Find(index.deref())).template as<Item>();
    }
    void updateKey(const QString& oldName, const QString& newName)
    {
        zkcom::IKXCollection& c = list();
        c.putKey(c.Find(com::Variant(oldName)), newName);
    }
    // Tears every item down and drops the list; nothing without one.
    template <class TearDownItem>
    void tearDown(TearDownItem&& tearDownItem)
    {
        if (!m_items) return;
        const int32_t n = m_items->Count();
        for (int32_t i = 0; i < n; ++i)
            if (auto x = m_items->Item(m_items->Find(com::Variant::i4(i))).template as<Item>()) tearDownItem(*x);
        m_items = nullptr;
    }

private:
    zkcom::IKXCollection& list()
    {
        if (!m_items) throw com::vbError(91);
        return *m_items;
    }
    com::ComPtr<zkcom::IKXCollection> m_items;
};

}  // namespace kxac90
