#pragma once
// KeyedList<I>: the ordered, case-blind keyed list behind SheetProperties
// and ListItems. Entries keep the order they were added in; keys compare
// without regard to letter case. Errors are the VB collection's: 457 for a
// key already present (nothing added), 9 for a position outside
// 0..count-1, 5 for an absent key on remove. find never throws. clear drops
// the list's references only; elements held elsewhere stay valid.
// Not thread-safe (user-interface thread only). It lives in a namespace
// of its own: the report engine has a keyed list of the same name.

#include <com/VbErrors.h>
#include <com/Unknown.h>

#include <QString>
#include <vector>

namespace kxlib::sheet {

template <class I>
class KeyedList {
public:
    int32_t count() const { return int32_t(m_entries.size()); }

    void add(const QString& key, const com::ComPtr<I>& element)
    {
        if (indexOf(key) >= 0) throw com::vbError(457);
        m_entries.push_back({key, element});
    }

    com::ComPtr<I> at(int32_t position) const
    {
        if (position < 0 || position >= count()) throw com::vbError(9);
        return m_entries[size_t(position)].element;
    }

    com::ComPtr<I> find(const QString& key) const noexcept
    {
        const int32_t i = indexOf(key);
        return i < 0 ? com::ComPtr<I>() : m_entries[size_t(i)].element;
    }

    void remove(const QString& key)
    {
        const int32_t i = indexOf(key);
        if (i < 0) throw com::vbError(5);
        m_entries.erase(m_entries.begin() + i);
    }

    void clear() { std::vector<Entry>().swap(m_entries); }

private:
    struct Entry {
        QString key;
        com::ComPtr<I> element;
    };

    int32_t indexOf(const QString& key) const noexcept
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0) return int32_t(i);
        return -1;
    }

    std::vector<Entry> m_entries;
};

}  // namespace kxlib::sheet
