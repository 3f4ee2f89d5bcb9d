#include "Dictionary.h"
#include "TypeLibrary.h"

#include <algorithm>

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
    m_index.clear();
    m_tree.takeAll();
}

// The text under which an entry is indexed: equal for exactly the texts the
// tree's comparison takes as equal.
QString Dictionary::indexKey(const QString& text) const
{
    if (!m_tree.ignoreCase()) return text;
    const auto upper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    // A text without capitals is its own key (shared, not copied).
    if (std::none_of(text.cbegin(), text.cend(), upper)) return text;
    QString folded = text;
    for (QChar& c : folded)
        if (upper(c)) c = QChar(char16_t(c.unicode() + 32));
    return folded;
}

// ItemID 0, or one that names no live entry of this dictionary, is refused.
Dictionary::Tree::Node* Dictionary::entry(int32_t itemId)
{
    Tree::Node* n = m_tree.byId(itemId);
    if (!n) ZK_RAISE(IDS_INVALID_ARGUMENT);
    return n;
}

Dictionary::Tree::Node* Dictionary::findByItem(const QString& text)
{
    return guard(kClass, u"FindByItem", [&] { return m_index.value(indexKey(text), nullptr); });
}

Dictionary::Tree::Node* Dictionary::byPosition(int32_t position)
{
    return guard(kClass, u"ListNodes", [&] { return m_tree.at(position); });
}

void Dictionary::Clear()
{
    guard(kClass, u"Clear", [&] {
        if (m_tree.empty()) return;
        m_index.clear();
        m_tree.takeAll();
    });
}

bool Dictionary::IgnoreCase()
{
    return m_tree.ignoreCase();
}

void Dictionary::putIgnoreCase(bool value)
{
    guard(kClass, u"put_IgnoreCase", [&] {
        if (!m_tree.empty()) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
        m_tree.setIgnoreCase(value);
    });
}

int32_t Dictionary::AddReference(const QString& item)
{
    return guard(kClass, u"AddReference", [&] {
        QString key = indexKey(item);
        // A present text gains a reference and keeps its own letter case.
        if (Tree::Node* present = m_index.value(key, nullptr)) {
            ++present->payload;
            return present->id;
        }
        bool inserted = false;
        Tree::Node* n = m_tree.insert(item, 1, &inserted);
        m_index.insert(std::move(key), n);
        return n->id;
    });
}

int32_t Dictionary::ItemCount()
{
    return m_tree.count();
}

int32_t Dictionary::Find(const com::Variant& index)
{
    return guard(kClass, u"Find", [&]() -> int32_t {
        if (m_tree.empty()) return 0;
        if (index.vt() == com::VT_BSTR) {
            Tree::Node* n = ZK_CALL(findByItem(index.bstrVal()));
            return n ? n->id : 0;
        }
        com::Variant position;
        ZK_CHECK_HR(index.changeType(position, com::VT_I4));
        const int32_t i = position.i4Val();
        if (i < 0 || i >= m_tree.count()) return 0;
        return ZK_CALL(byPosition(i))->id;
    });
}

int32_t Dictionary::ReferenceCount(int32_t itemId)
{
    return guard(kClass, u"get_ReferenceCount", [&] { return entry(itemId)->payload; });
}

void Dictionary::RemoveReference(int32_t itemId)
{
    guard(kClass, u"RemoveReference", [&] {
        Tree::Node* n = entry(itemId);
        if (--n->payload <= 0) {
            m_index.remove(indexKey(n->key));
            m_tree.remove(n);
        }
    });
}

QString Dictionary::Item(int32_t itemId)
{
    return guard(kClass, u"get_Item", [&] { return entry(itemId)->key; });
}

int32_t Dictionary::Index(int32_t itemId)
{
    return guard(kClass, u"get_Index", [&] {
        return m_tree.indexOf(entry(itemId));
    });
}

int32_t Dictionary::AddSecondaryReference(int32_t itemId)
{
    return guard(kClass, u"AddSecondaryReference", [&] {
        ++entry(itemId)->payload;
        return itemId;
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
