#include "Collection.h"
#include "TypeLibrary.h"

#include <algorithm>
#include <array>

namespace zkcom {

namespace {
constexpr char16_t kClass[] = u"Collection";

// The in-order successor of an entry: the leftmost entry of its right
// subtree, else the first ancestor reached from its left; null after the
// last.
template <class Node>
Node* successor(Node* n)
{
    if (n->right) {
        n = n->right;
        while (n->left) n = n->left;
        return n;
    }
    const Node* from = n;
    n = n->parent;
    while (n && from == n->right) {
        from = n;
        n = n->parent;
    }
    return n;
}
}  // namespace

const com::IID& IKXCollection::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{F4A6440C-C71E-45AE-9A24-F397C06EEA80}"));
    return id;
}

const com::CLSID& Collection::clsid()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{D20D8F64-F33B-4F17-9B36-7E315976A7C4}"));
    return id;
}

const com::InterfaceDescription& Collection::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IKXCollection>(QStringLiteral("IKXCollection"), QStringLiteral("IKXCollection Interface"))
            .library(&typeLibrary)
            .method(QStringLiteral("Clear"), 1, &IKXCollection::Clear)
            .propget(QStringLiteral("IgnoreCase"), 2, &IKXCollection::IgnoreCase)
            .propput(QStringLiteral("IgnoreCase"), 2, &IKXCollection::putIgnoreCase, {"IgnoreCase"})
            .method(QStringLiteral("Add"), 3, &IKXCollection::Add, {"Item", "Key"})
            .propget(QStringLiteral("Count"), 4, &IKXCollection::Count)
            .method(QStringLiteral("Find"), 5, &IKXCollection::Find, {"Index"})
            .propget(QStringLiteral("Item"), 6, &IKXCollection::Item, {"ItemID"})
            .propputref(QStringLiteral("Item"), 6, &IKXCollection::putrefItem, {"ItemID", "Item"})
            .method(QStringLiteral("Remove"), 7, &IKXCollection::Remove, {"ItemID"})
            .propget(QStringLiteral("Key"), 8, &IKXCollection::Key, {"ItemID"})
            .propput(QStringLiteral("Key"), 8, &IKXCollection::putKey, {"ItemID", "Key"})
            .method(QStringLiteral("CreateKey"), 9, &IKXCollection::CreateKey, {"RootKey", "AlwaysIndex"});
    return table;
}

Collection::Collection() = default;

Collection::~Collection()
{
    // The end of the collection clears it as Clear does.
    changed();
    m_tree.takeAll();
}

// An ItemID that names no live entry of this collection is refused like 0:
// following it would reach a stale or foreign entry.
Collection::Tree::Node* Collection::entry(int32_t itemId)
{
    Tree::Node* n = m_tree.byId(itemId);
    if (!n) ZK_RAISE(IDS_INVALID_ARGUMENT);
    return n;
}

Collection::Tree::Node* Collection::findByKey(const QString& key)
{
    return guard(kClass, u"FindByKey", [&] { return m_tree.lookup(key); });
}

Collection::Tree::Node* Collection::byPosition(int32_t position)
{
    return guard(kClass, u"ListNodes", [&] { return stepTo(position); });
}

Collection::Tree::Node* Collection::stepTo(int32_t position) noexcept
{
    Tree::Node* n = nullptr;
    if (m_lastAt && position == m_lastPosition) {
        n = m_lastAt;
    } else if (m_lastAt && position == m_lastPosition + 1) {
        n = successor(m_lastAt);
    } else {
        n = m_tree.at(position);
    }
    m_lastAt = n;
    m_lastPosition = position;
    return n;
}

com::IDispatch* Collection::ItemAtPosition(int32_t position) noexcept
{
    const int32_t count = m_tree.count();
    if (position < 0 || position >= count) return nullptr;
    if (m_inOrder.empty() && ++m_lookUpsSinceChange >= std::max(count / 8, 8)) listInOrder();
    if (m_inOrder.empty()) return stepTo(position)->payload.get();
    return m_inOrder[size_t(position)];
}

void Collection::listInOrder() noexcept
{
    try {
        m_inOrder.reserve(size_t(m_tree.count()));
    } catch (...) {
        m_lookUpsSinceChange = 0;
        return;
    }
    // In order with a stack of the entries whose left side is being listed.
    // The stack holds one entry per level, and a tree balanced by height has
    // fewer than 64 levels.
    std::array<Tree::Node*, 64> stack;
    size_t depth = 0;
    Tree::Node* n = m_tree.root();
    for (;;) {
        for (; n; n = n->left) {
            stack[depth++] = n;
        }
        if (!depth) break;
        n = stack[--depth];
        m_inOrder.push_back(n->payload.get());
        n = n->right;
    }
}

void Collection::Clear()
{
    guard(kClass, u"Clear", [&] {
        if (m_tree.empty()) return;
        // The entries leave in descending key order; their objects are
        // released once the collection is empty again, so that an object
        // whose release calls back finds a consistent collection.
        changed();
        auto released = m_tree.takeAll();
        released.clear();
    });
}

bool Collection::IgnoreCase()
{
    return m_tree.ignoreCase();
}

void Collection::putIgnoreCase(bool value)
{
    guard(kClass, u"put_IgnoreCase", [&] {
        if (!m_tree.empty()) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
        m_tree.setIgnoreCase(value);
    });
}

int32_t Collection::Add(com::IDispatch* item, const QString& key)
{
    return guard(kClass, u"Add", [&] {
        bool inserted = false;
        changed();
        Tree::Node* n = m_tree.insert(key, com::ComPtr<com::IDispatch>(item), &inserted);
        if (!inserted) ZK_RAISE(IDS_KEY_EXISTS);
        return n->id;
    });
}

int32_t Collection::AddAt(const Tree::Place& place, com::IDispatch* item, const QString& key)
{
    return guard(kClass, u"Add", [&] {
        changed();
        return m_tree.insertAt(place, key, com::ComPtr<com::IDispatch>(item))->id;
    });
}

int32_t Collection::Count()
{
    return m_tree.count();
}

int32_t Collection::Find(const com::Variant& index)
{
    return guard(kClass, u"Find", [&]() -> int32_t {
        if (m_tree.empty()) return 0;
        if (index.vt() == com::VT_BSTR) {
            Tree::Node* n = ZK_CALL(findByKey(index.bstrVal()));
            return n ? n->id : 0;
        }
        int32_t i = 0;
        if (index.vt() == com::VT_I4) {
            i = index.i4Val();
        } else {
            com::Variant position;
            ZK_CHECK_HR(index.changeType(position, com::VT_I4));
            i = position.i4Val();
        }
        if (i < 0 || i >= m_tree.count()) return 0;
        return ZK_CALL(byPosition(i))->id;
    });
}

com::ComPtr<com::IDispatch> Collection::Item(int32_t itemId)
{
    return guard(kClass, u"get_Item", [&]() -> com::ComPtr<com::IDispatch> {
        if (itemId == 0) return nullptr;
        return entry(itemId)->payload;
    });
}

void Collection::putrefItem(int32_t itemId, com::IDispatch* item)
{
    guard(kClass, u"putref_Item", [&] {
        if (itemId == 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        Tree::Node* n = entry(itemId);
        objectsChanged();
        com::ComPtr<com::IDispatch> previous = std::move(n->payload);
        n->payload = com::ComPtr<com::IDispatch>(item);
        previous.reset();
    });
}

void Collection::Remove(int32_t itemId)
{
    guard(kClass, u"Remove", [&] {
        if (itemId == 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        if (m_tree.empty()) ZK_RAISE(IDS_ITEM_NOT_FOUND);
        Tree::Node* n = m_tree.byId(itemId);
        if (!n) ZK_RAISE(IDS_ITEM_NOT_FOUND);
        // The object is released after the entry has left the tree.
        changed();
        com::ComPtr<com::IDispatch> item = m_tree.remove(n);
        item.reset();
    });
}

QString Collection::Key(int32_t itemId)
{
    return guard(kClass, u"get_Key", [&] {
        if (itemId == 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        return entry(itemId)->key;
    });
}

void Collection::putKey(int32_t itemId, const QString& key)
{
    guard(kClass, u"put_Key", [&] {
        if (itemId == 0 || key.isNull()) ZK_RAISE(IDS_INVALID_ARGUMENT);
        Tree::Node* n = entry(itemId);
        if (m_tree.compare(key, n->key) == 0) {
            // Same key under the comparison (a change of letter case alone):
            // the entry keeps its place, its ItemID and the position list.
            n->key = key;
            return;
        }
        if (ZK_CALL(findByKey(key))) ZK_RAISE(IDS_KEY_EXISTS);
        changed();
        com::ComPtr<com::IDispatch> item = m_tree.remove(n);
        bool inserted = false;
        m_tree.insert(key, item, &inserted);
    });
}

QString Collection::CreateKey(const QString& rootKey, bool alwaysIndex)
{
    return guard(kClass, u"CreateKey", [&] {
        if (rootKey.isNull()) ZK_RAISE(IDS_INVALID_ARGUMENT);
        if (!alwaysIndex && !ZK_CALL(findByKey(rootKey))) return rootKey;
        for (int64_t n = 1;; ++n) {
            QString candidate = rootKey + QString::number(n);
            if (!ZK_CALL(findByKey(candidate))) return candidate;
        }
    });
}

}  // namespace zkcom

using zkcom::Collection;
ZKCOM_CLASS(Collection, "Apartment")
