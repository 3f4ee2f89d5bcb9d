#include "Dictionary.h"
#include "TypeLibrary.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace zkcom {

namespace {
constexpr char16_t kClass[] = u"Dictionary";
}

const com::IID& IDictionary::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{143940BC-1A6D-4393-B811-EDA88EBA6F86}"));
    return id;
}

const com::CLSID& Dictionary::clsid()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{E23F43B4-7A83-489A-8357-62367FA0E70E}"));
    return id;
}

const com::InterfaceDescription& Dictionary::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IDictionary>(QStringLiteral("IDictionary"), QStringLiteral("IDictionary Interface"))
            .library(&typeLibrary)
            .method(QStringLiteral("Clear"), 1, &IDictionary::Clear)
            .propget(QStringLiteral("IgnoreCase"), 2, &IDictionary::IgnoreCase)
            .propput(QStringLiteral("IgnoreCase"), 2, &IDictionary::putIgnoreCase, {"IgnoreCase"})
            .method(QStringLiteral("AddReference"), 3, &IDictionary::AddReference, {"Item"})
            .propget(QStringLiteral("ItemCount"), 4, &IDictionary::ItemCount)
            .method(QStringLiteral("Find"), 5, &IDictionary::Find, {"Index"})
            .propget(QStringLiteral("ReferenceCount"), 6, &IDictionary::ReferenceCount, {"ItemID"})
            .method(QStringLiteral("RemoveReference"), 7, &IDictionary::RemoveReference, {"ItemID"})
            .propget(QStringLiteral("Item"), 8, &IDictionary::Item, {"ItemID"})
            .propget(QStringLiteral("Index"), 10, &IDictionary::Index, {"ItemID"})
            .method(QStringLiteral("AddSecondaryReference"), 11, &IDictionary::AddSecondaryReference, {"ItemID"})
            .method(QStringLiteral("CaseBlindCompare"), 12, &IDictionary::CaseBlindCompare, {"ItemID1", "ItemID2"});
    return table;
}

Dictionary::Dictionary() = default;

Dictionary::~Dictionary()
{
    for (Entry* e : m_slots) delete e;
}

// The text under which an entry is indexed: equal for exactly the texts the
// text order takes as equal.
QString Dictionary::indexKey(const QString& text) const
{
    if (!m_ignoreCase) return text;
    const auto upper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    // A text without capitals is its own key (shared, not copied).
    if (std::none_of(text.cbegin(), text.cend(), upper)) return text;
    QString folded = text;
    for (QChar& c : folded)
        if (upper(c)) c = QChar(char16_t(c.unicode() + 32));
    return folded;
}

// ItemID 0, or one that names no live entry of this dictionary, is refused.
Dictionary::Entry* Dictionary::entry(int32_t itemId)
{
    if (itemId <= 0 || static_cast<size_t>(itemId) > m_slots.size() || !m_slots[size_t(itemId) - 1])
        ZK_RAISE(IDS_INVALID_ARGUMENT);
    return m_slots[size_t(itemId) - 1];
}

Dictionary::Entry* Dictionary::findByItem(const QString& text)
{
    return guard(kClass, u"FindByItem", [&] { return m_index.value(indexKey(text), nullptr); });
}

Dictionary::Entry* Dictionary::byPosition(int32_t position)
{
    return guard(kClass, u"ListNodes", [&] {
        settleOrder();
        return m_order.at(static_cast<size_t>(position));
    });
}

void Dictionary::settleOrder()
{
    if (m_pending.empty() && !m_holes) return;
    // The only allocation comes first, so that a failure changes nothing;
    // every step after it cannot fail.
    std::vector<Entry*> merged;
    if (!m_order.empty() && !m_pending.empty()) merged.reserve(m_order.size() + m_pending.size());
    if (m_holes) std::erase(m_order, nullptr);
    std::erase(m_pending, nullptr);
    const bool ignoreCase = m_ignoreCase;
    const auto before = [ignoreCase](const Entry* a, const Entry* b) {
        return compareKeys(a->key, b->key, ignoreCase) < 0;
    };
    std::sort(m_pending.begin(), m_pending.end(), before);
    if (m_order.empty()) {
        m_order.swap(m_pending);
    } else if (!m_pending.empty()) {
        std::merge(m_order.begin(), m_order.end(), m_pending.begin(), m_pending.end(), std::back_inserter(merged),
                   before);
        m_order.swap(merged);
    }
    m_pending.clear();
    m_holes = false;
    for (size_t i = 0; i < m_order.size(); ++i) {
        m_order[i]->slot = static_cast<int32_t>(i);
        m_order[i]->settled = true;
    }
}

// Drops a live entry; its ItemID is retired.
void Dictionary::remove(Entry* e)
{
    m_index.remove(indexKey(e->key));
    if (e->settled) {
        m_order[size_t(e->slot)] = nullptr;
        m_holes = true;
    } else {
        m_pending[size_t(e->slot)] = nullptr;
    }
    m_slots[size_t(e->id) - 1] = nullptr;
    m_freeIds.push_back(e->id);
    m_fromSource.clear();
    delete e;
}

// Every entry goes, its ItemID retired in descending text order, so that
// the entry with the lowest text hands its ItemID to the next addition.
void Dictionary::removeAll()
{
    settleOrder();
    m_index.clear();
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        m_slots[size_t((*it)->id) - 1] = nullptr;
        m_freeIds.push_back((*it)->id);
        delete *it;
    }
    m_order.clear();
    m_fromSource.clear();
}

void Dictionary::Clear()
{
    guard(kClass, u"Clear", [&] {
        if (m_index.isEmpty()) return;
        removeAll();
    });
}

bool Dictionary::IgnoreCase()
{
    return m_ignoreCase;
}

void Dictionary::putIgnoreCase(bool value)
{
    guard(kClass, u"put_IgnoreCase", [&] {
        if (!m_index.isEmpty()) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
        m_ignoreCase = value;
    });
}

int32_t Dictionary::AddReference(const QString& item)
{
    return guard(kClass, u"AddReference", [&] {
        QString key = indexKey(item);
        // A present text gains a reference and keeps its own letter case.
        Entry*& found = m_index[std::move(key)];
        if (found) {
            ++found->references;
            return found->id;
        }
        try {
            auto e = std::make_unique<Entry>();
            e->key = item;
            e->references = 1;
            e->slot = static_cast<int32_t>(m_pending.size());
            if (m_freeIds.empty() && m_slots.size() == m_slots.capacity()) m_slots.reserve(m_slots.size() * 2 + 16);
            m_pending.push_back(e.get());
            // Nothing below can fail.
            if (!m_freeIds.empty()) {
                e->id = m_freeIds.back();
                m_freeIds.pop_back();
                m_slots[size_t(e->id) - 1] = e.get();
            } else {
                m_slots.push_back(e.get());
                e->id = static_cast<int32_t>(m_slots.size());
            }
            found = e.release();
            return found->id;
        } catch (...) {
            m_index.remove(indexKey(item));
            throw;
        }
    });
}

int32_t Dictionary::ItemCount()
{
    return count();
}

int32_t Dictionary::Find(const com::Variant& index)
{
    return guard(kClass, u"Find", [&]() -> int32_t {
        if (m_index.isEmpty()) return 0;
        if (index.vt() == com::VT_BSTR) {
            Entry* e = ZK_CALL(findByItem(index.bstrVal()));
            return e ? e->id : 0;
        }
        com::Variant position;
        ZK_CHECK_HR(index.changeType(position, com::VT_I4));
        const int32_t i = position.i4Val();
        if (i < 0 || i >= count()) return 0;
        return ZK_CALL(byPosition(i))->id;
    });
}

int32_t Dictionary::ReferenceCount(int32_t itemId)
{
    return guard(kClass, u"get_ReferenceCount", [&] { return entry(itemId)->references; });
}

void Dictionary::RemoveReference(int32_t itemId)
{
    guard(kClass, u"RemoveReference", [&] {
        Entry* e = entry(itemId);
        if (--e->references <= 0) remove(e);
    });
}

QString Dictionary::Item(int32_t itemId)
{
    return guard(kClass, u"get_Item", [&] { return entry(itemId)->key; });
}

const QString& Dictionary::Text(int32_t itemId)
{
    return guard(kClass, u"get_Item", [&]() -> const QString& { return entry(itemId)->key; });
}

int32_t Dictionary::Index(int32_t itemId)
{
    return guard(kClass, u"get_Index", [&] {
        Entry* e = entry(itemId);
        settleOrder();
        return e->slot;
    });
}

int32_t Dictionary::AddSecondaryReference(int32_t itemId)
{
    return guard(kClass, u"AddSecondaryReference", [&] {
        ++entry(itemId)->references;
        return itemId;
    });
}

// Every remembered entry is live (removals forget them all); it stands for
// the source's text when it holds that very text (shared, or equal).
Dictionary::Entry* Dictionary::rememberedFrom(Entry& theirs, int32_t sourceId) const
{
    if (size_t(sourceId) > m_fromSource.size()) return nullptr;
    Entry* mine = m_fromSource[size_t(sourceId) - 1];
    if (!mine) return nullptr;
    const bool same = mine->key.constData() == theirs.key.constData() ? mine->key.size() == theirs.key.size()
                                                                       : mine->key == theirs.key;
    return same ? mine : nullptr;
}

int32_t Dictionary::AddReferenceFrom(Dictionary& source, int32_t sourceId)
{
    return guard(kClass, u"AddReference", [&] {
        Entry& theirs = *source.entry(sourceId);
        if (Entry* mine = rememberedFrom(theirs, sourceId)) {
            ++mine->references;
            return mine->id;
        }
        if (size_t(sourceId) > m_fromSource.size()) m_fromSource.resize(size_t(sourceId), nullptr);
        const int32_t id = AddReference(theirs.key);
        m_fromSource[size_t(sourceId) - 1] = m_slots[size_t(id) - 1];
        return id;
    });
}

int32_t Dictionary::IndexFrom(Dictionary& source, int32_t sourceId)
{
    return guard(kClass, u"get_Index", [&] {
        Entry& theirs = *source.entry(sourceId);
        Entry* mine = rememberedFrom(theirs, sourceId);
        if (!mine) mine = entry(Find(com::Variant(theirs.key)));
        settleOrder();
        return mine->slot;
    });
}

int32_t Dictionary::CaseBlindCompare(int32_t itemId1, int32_t itemId2)
{
    return guard(kClass, u"CaseBlindCompare", [&]() -> int32_t {
        if (itemId1 == itemId2) return 0;
        if (itemId1 == 0) return -1;
        if (itemId2 == 0) return 1;
        const QString& a = entry(itemId1)->key;
        const QString& b = entry(itemId2)->key;
        const qsizetype n = std::max(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            int32_t x = i < a.size() ? a[i].unicode() : 0;
            int32_t y = i < b.size() ? b[i].unicode() : 0;
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
            if (x != y) return x - y;
        }
        return 0;
    });
}

}  // namespace zkcom

using zkcom::Dictionary;
ZKCOM_CLASS(Dictionary, "Apartment")
