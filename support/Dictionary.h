#pragma once
// Dictionary: the support library's reference-counted pool of texts. Each
// distinct text is stored once, with a reference count, and is named by an
// ItemID that stays valid while the entry exists; entries are kept in text
// order, so each has a position (its Index).
//
// An entry is found by its text through a hash index keyed by the text (with
// "A".."Z" folded when IgnoreCase, exactly the equality of the text order).
// The text order itself is settled only when asked for (Index, Find by
// position, Clear): entries added since are sorted and merged in then, so a
// run of additions costs no ordering at all, and a position asked for again
// with nothing changed costs nothing. ItemIDs are handed out as before:
// small indices into a table of live entries, the most recently retired
// first.
//
// Failure: allocation failures propagate as std::bad_alloc. Concurrency:
// none; the owner serialises all calls.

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

    // C++ only: a text of another dictionary, named by its ItemID there.
    // AddReferenceFrom is AddReference(source.Item(sourceId)) and IndexFrom
    // is Index(Find(source.Item(sourceId))), with the same failures; the
    // entry each source ItemID led to is remembered (until an entry of this
    // dictionary goes), so a text met again is neither copied nor hashed.
    int32_t AddReferenceFrom(Dictionary& source, int32_t sourceId);
    int32_t IndexFrom(Dictionary& source, int32_t sourceId);
    // C++ only: the text of an ItemID without a copy (Item's failures). The
    // reference is valid until the next change of this dictionary; a caller
    // that keeps the text longer copies it.
    const QString& Text(int32_t itemId);

private:
    struct Entry {
        QString key;
        int32_t references = 0;
        int32_t id = 0;
        // The entry's place in m_order (settled) or in m_pending (added since).
        int32_t slot = 0;
        bool settled = false;
    };
    Entry* entry(int32_t itemId);
    Entry* findByItem(const QString& text);
    Entry* byPosition(int32_t position);
    QString indexKey(const QString& text) const;
    int32_t count() const { return static_cast<int32_t>(m_index.size()); }
    void remove(Entry* e);
    void removeAll();
    // Brings m_order up to date: every live entry in text order, each
    // knowing its position.
    void settleOrder();
    // The remembered entry of a source ItemID, when it holds that text.
    Entry* rememberedFrom(Entry& theirs, int32_t sourceId) const;

    bool m_ignoreCase = true;
    std::vector<Entry*> m_slots;     // ItemID - 1 -> live entry (or null)
    std::vector<int32_t> m_freeIds;  // retired ItemIDs, the next one last
    QHash<QString, Entry*> m_index;  // every live entry, by indexKey(key)
    std::vector<Entry*> m_order;     // settled entries in text order; null where removed since
    std::vector<Entry*> m_pending;   // entries added since; null where removed since
    bool m_holes = false;            // a null in m_order
    std::vector<Entry*> m_fromSource;  // source ItemID - 1 -> entry it led to (checked on use)
};

}  // namespace zkcom
