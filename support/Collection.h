#pragma once
// Collection: the support library's keyed container of objects. Every entry
// holds one object reference and one text key, unique under the comparison
// in force, and is named by an ItemID that stays valid while the entry
// exists. Entries are kept in key order, so the collection also answers which
// entry stands at a position in ascending key order.

#include "Frame.h"
#include "KeyTree.h"
#include "SupportObject.h"

#include <com/Dispatch.h>
#include <com/ErrorInfo.h>

#include <vector>

namespace zkcom {

// The default interface of Collection (dual). Property reads are Name(),
// writes putName(v), object assignments putrefName(v); failures are thrown
// as com::Error carrying the "PROGRAM CONTEXT:" trail.
struct ZKCOM_API IKXCollection : com::IDispatch {
    static const com::IID& iid();
    virtual void Clear() = 0;                                                  // 1
    virtual bool IgnoreCase() = 0;                                             // 2
    virtual void putIgnoreCase(bool value) = 0;                                // 2
    virtual int32_t Add(com::IDispatch* item, const QString& key) = 0;         // 3
    virtual int32_t Count() = 0;                                               // 4
    virtual int32_t Find(const com::Variant& index) = 0;                       // 5
    virtual com::ComPtr<com::IDispatch> Item(int32_t itemId) = 0;              // 6
    virtual void putrefItem(int32_t itemId, com::IDispatch* item) = 0;         // 6
    virtual void Remove(int32_t itemId) = 0;                                   // 7
    virtual QString Key(int32_t itemId) = 0;                                   // 8
    virtual void putKey(int32_t itemId, const QString& key) = 0;               // 8
    virtual QString CreateKey(const QString& rootKey, bool alwaysIndex) = 0;   // 9
};

class ZKCOM_API Collection : public SupportObject<Collection, IKXCollection> {
public:
    Collection();
    ~Collection() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    void Clear() override;
    bool IgnoreCase() override;
    void putIgnoreCase(bool value) override;
    int32_t Add(com::IDispatch* item, const QString& key) override;
    int32_t Count() override;
    int32_t Find(const com::Variant& index) override;
    com::ComPtr<com::IDispatch> Item(int32_t itemId) override;
    void putrefItem(int32_t itemId, com::IDispatch* item) override;
    void Remove(int32_t itemId) override;
    QString Key(int32_t itemId) override;
    void putKey(int32_t itemId, const QString& key) override;
    QString CreateKey(const QString& rootKey, bool alwaysIndex) override;

    // C++ only: the object of the entry at a position in ascending key
    // order, as Item(Find(position)) gives it, or null outside 0 ..
    // Count() - 1. Raises nothing and takes no reference: the pointer is
    // valid while the entry stays in the collection. A walk by ascending
    // position steps from one entry to the next; once it has made as many
    // look-ups since the last change as one in eight entries, the objects
    // are listed in position order and read from the list.
    com::IDispatch* ItemAtPosition(int32_t position) noexcept;
    // C++ only: the object at a position when the objects are listed in
    // position order at the moment (see ItemAtPosition), else null. Changes
    // nothing: a walk uses it to ask for an object's memory ahead.
    com::IDispatch* ListedAt(int32_t position) const noexcept
    {
        return position >= 0 && size_t(position) < m_inOrder.size() ? m_inOrder[size_t(position)] : nullptr;
    }

    using Tree = KeyTree<com::ComPtr<com::IDispatch>>;
    // C++ only: the look-up of Find for a text key, without a Variant: the
    // ItemID of the entry whose key equals `key` under the comparison in
    // force (0 for none) and its object (no reference taken), plus the
    // place an entry of that key would go, for AddAt. Raises nothing.
    int32_t FindKey(QStringView key, com::IDispatch*& item, Tree::Place& place) const noexcept
    {
        Tree::Node* n = m_tree.lookup(key, place);
        item = n ? n->payload.get() : nullptr;
        return n ? n->id : 0;
    }
    // C++ only: Add(item, key) for a key that FindKey found no entry of,
    // at the place it gave, without a second descent of the tree. Good only
    // while the collection has not changed since that FindKey (nothing of
    // that is checked: the caller makes sure of it).
    int32_t AddAt(const Tree::Place& place, com::IDispatch* item, const QString& key);

private:
    Tree::Node* entry(int32_t itemId);
    Tree::Node* findByKey(const QString& key);
    Tree::Node* byPosition(int32_t position);
    // The entry at a position inside 0 .. Count() - 1, remembered for the
    // next look-up by position.
    Tree::Node* stepTo(int32_t position) noexcept;
    // Forgets the entry of the last look-up by position and the objects in
    // position order; every change of the tree calls it.
    void changed()
    {
        m_lastAt = nullptr;
        objectsChanged();
    }
    // Forgets the objects in position order (an entry's object replaced).
    void objectsChanged()
    {
        m_inOrder.clear();
        m_lookUpsSinceChange = 0;
    }
    // Lists the objects in position order; on a failed allocation the
    // list stays empty.
    void listInOrder() noexcept;

    Tree m_tree;
    // The entry of the last look-up by position and its position, so that a
    // walk by ascending position steps to the next entry instead of
    // descending from the root each time. Null after any change of the
    // tree (an addition, removal, rename or clearing), which is all that
    // can move an entry to another position or end it.
    Tree::Node* m_lastAt = nullptr;
    int32_t m_lastPosition = -1;
    // The objects of the entries in position order, or empty: listed once
    // ItemAtPosition has made Count() / 8 look-ups since the last change
    // (so that listing costs at most eight steps per look-up), and emptied
    // by every change of the tree or of an entry's object, which is all
    // that can put another object at a position.
    std::vector<com::IDispatch*> m_inOrder;
    int32_t m_lookUpsSinceChange = 0;
};

}  // namespace zkcom
