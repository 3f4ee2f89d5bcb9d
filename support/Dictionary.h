#pragma once
// Dictionary: the support library's reference-counted pool of texts. Each
// distinct text is stored once, with a reference count, and is named by an
// ItemID that stays valid while the entry exists; entries are kept in text
// order, so each has a position (its Index). Beside the tree, a hash index
// keyed by the text (with "A".."Z" folded when IgnoreCase) finds an entry
// by its text in constant time; the tree alone decides ids and order.

#include "Frame.h"
#include "KeyTree.h"
#include "SupportObject.h"

#include <com/Dispatch.h>

#include <QHash>

namespace zkcom {

// The default interface of Dictionary (dual; there is no dispatch id 9).
struct ZKCOM_API IDictionary : com::IDispatch {
    static const com::IID& iid();
    virtual void Clear() = 0;                                              // 1
    virtual bool IgnoreCase() = 0;                                         // 2
    virtual void putIgnoreCase(bool value) = 0;                            // 2
    virtual int32_t AddReference(const QString& item) = 0;                 // 3
    virtual int32_t ItemCount() = 0;                                       // 4
    virtual int32_t Find(const com::Variant& index) = 0;                   // 5
    virtual int32_t ReferenceCount(int32_t itemId) = 0;                    // 6
    virtual void RemoveReference(int32_t itemId) = 0;                      // 7
    virtual QString Item(int32_t itemId) = 0;                              // 8
    virtual int32_t Index(int32_t itemId) = 0;                             // 10
    virtual int32_t AddSecondaryReference(int32_t itemId) = 0;             // 11
    virtual int32_t CaseBlindCompare(int32_t itemId1, int32_t itemId2) = 0;  // 12
};

class ZKCOM_API Dictionary : public SupportObject<Dictionary, IDictionary> {
public:
    Dictionary();
    ~Dictionary() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    void Clear() override;
    bool IgnoreCase() override;
    void putIgnoreCase(bool value) override;
    int32_t AddReference(const QString& item) override;
    int32_t ItemCount() override;
    int32_t Find(const com::Variant& index) override;
    int32_t ReferenceCount(int32_t itemId) override;
    void RemoveReference(int32_t itemId) override;
    QString Item(int32_t itemId) override;
    int32_t Index(int32_t itemId) override;
    int32_t AddSecondaryReference(int32_t itemId) override;
    int32_t CaseBlindCompare(int32_t itemId1, int32_t itemId2) override;

private:
    using Tree = KeyTree<int32_t>;  // payload: the reference count
    Tree::Node* entry(int32_t itemId);
    Tree::Node* findByItem(const QString& text);
    Tree::Node* byPosition(int32_t position);
    QString indexKey(const QString& text) const;

    Tree m_tree;
    QHash<QString, Tree::Node*> m_index;  // every live entry, by indexKey(key)
};

}  // namespace zkcom
