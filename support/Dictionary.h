#pragma once
// Dictionary: the support library's reference-counted pool of texts. Each
// distinct text is stored once, with a reference count, and is named by an
// ItemID that stays valid while the entry exists; entries are kept in text
// order, so each has a position (its Index).
//
// Entries live in blocks of fixed size, in ItemID order: an ItemID is the
// place of its entry, so reaching an entry by its ItemID is one memory
// access, and entries added one after another lie side by side. ItemIDs are
// handed out as small indices, the most recently retired first.
//
// The dictionary keeps its own copy of each text, in an arena of UTF-16
// code units: texts added one after another lie one after another, so a
// walk over texts in the order they came reads memory in order instead of
// one heap block per text. An entry holds where its text lies and how long
// it is. Additions never move a text; a removal may, when the texts of
// removed entries take more room than the live ones: the live texts are
// then copied together in ItemID order (a failing allocation skips this).
//
// An entry is found by its text through an open-addressing hash index: each
// slot holds an ItemID and the hash of its text's key (the text with "A".."Z"
// folded when IgnoreCase, exactly the equality of the text order), so a
// look-up compares hashes before it touches a stored text, and a growing
// index never reads a text. The fold is part of the hash, so no folded copy
// is made. The hash is seeded per process (QHashSeed), as QHash is.
//
// The text order itself is settled only when asked for (Index, Find by
// position, Clear): entries added since are sorted and merged in then, so a
// run of additions costs no ordering at all, and a position asked for again
// with nothing changed costs nothing.
//
// Failure: allocation failures propagate as std::bad_alloc, and a call that
// fails so changes nothing a caller can see (allocations come before any
// change). Concurrency: none; the owner serialises all calls.

#include "Frame.h"
#include "KeyTree.h"
#include "SupportObject.h"

#include <com/Dispatch.h>

#include <memory>
#include <vector>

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

    // C++ only (not in the dispatch table): work over many texts, which the
    // support library's Dictionary does without copying a text or looking
    // it up again; another implementation does it through the members
    // above, as written here, with their failures.
    // AddReferencesFrom: AddReference(source.Item(id)) for each id in turn.
    virtual void AddReferencesFrom(IDictionary& source, const int32_t* sourceIds, size_t count)
    {
        for (size_t i = 0; i < count; ++i) AddReference(source.Item(sourceIds[i]));
    }
    // IndexFrom: Index(Find(source.Item(sourceId))).
    virtual int32_t IndexFrom(IDictionary& source, int32_t sourceId)
    {
        return Index(Find(com::Variant(source.Item(sourceId))));
    }
    // AddReferences: AddReference of each text in turn, its ItemID appended
    // to ids; a failure leaves the texts before the failing one added.
    virtual void AddReferences(const QString* texts, size_t count, std::vector<int32_t>& ids)
    {
        for (size_t i = 0; i < count; ++i) ids.push_back(AddReference(texts[i]));
    }
    // RemoveReferences: RemoveReference of each ItemID in turn.
    virtual void RemoveReferences(const int32_t* ids, size_t count)
    {
        for (size_t i = 0; i < count; ++i) RemoveReference(ids[i]);
    }
    // Text: the text of an ItemID as a view, with Item's failures. Here it
    // is Item's copy, put in `copy` and viewed there (valid while `copy` is
    // unchanged); the support library's Dictionary views the text where it
    // holds it, leaving `copy` alone (valid until its next removal or Clear).
    virtual QStringView Text(int32_t itemId, QString& copy)
    {
        copy = Item(itemId);
        return copy;
    }
    // AddSecondaryReferences: counts[k] more references to ids[k] for each
    // k (0 adds none). Every ItemID is checked first (ReferenceCount's
    // failure) and every count (a negative one fails with "Invalid
    // argument."), so a failure changes nothing; then AddSecondaryReference
    // as often as each count says.
    virtual void AddSecondaryReferences(const int32_t* ids, const int32_t* counts, size_t n);
    // AddReferences of texts given as views, each with a guess: guesses[k]
    // an ItemID that may hold texts[k] (0: none). ItemIDs, counts, order and
    // failures are those of AddReference of each text in turn (a null view
    // a null text), which is what this form does, ignoring the guesses.
    virtual void AddReferences(const QStringView* texts, const int32_t* guesses, size_t count,
                               std::vector<int32_t>& ids)
    {
        static_cast<void>(guesses);
        for (size_t i = 0; i < count; ++i) ids.push_back(AddReference(texts[i].toString()));
    }
    // ReserveAdditions: makes sure that the next `texts` additions of new
    // texts, with `units` code units in all, cannot fail on memory, and
    // says whether it did (ReserveAdditions(0, 0) only asks whether it
    // makes such room at all). Here it cannot and answers false, changing
    // nothing; a caller that would defer additions on that promise adds at
    // once instead.
    virtual bool ReserveAdditions(size_t texts, size_t units)
    {
        static_cast<void>(texts), static_cast<void>(units);
        return false;
    }
    // PrefetchTexts: a hint that the texts of these ItemIDs will be read
    // soon (Text or Item). It changes nothing and raises nothing; here it
    // does nothing at all.
    virtual void PrefetchTexts(const int32_t* ids, size_t count) noexcept
    {
        static_cast<void>(ids), static_cast<void>(count);
    }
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
    QString Item(int32_t itemId) override;  // a copy of the text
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
    // The interface's forms: the above when the source is a Dictionary too.
    void AddReferencesFrom(IDictionary& source, const int32_t* sourceIds, size_t count) override;
    int32_t IndexFrom(IDictionary& source, int32_t sourceId) override;
    // C++ only: AddReference of each text in turn, its ItemID appended to
    // ids (room for all of them is made first). A failure leaves the texts
    // before the failing one added (their ItemIDs in ids) and the failing
    // one not.
    // A prefetch kept because it earns its keep: the look-up of each text
    // reads an index slot and the texts of the entries it names, none of
    // them in the processor's cache when many texts come at once (a search
    // file's string table); they are asked for a few texts ahead. With it,
    // kxsearchbench's load (5) took 0.052 s of processor time in the median
    // instead of 0.068 s (-24 %; best 0.046 s instead of 0.065 s) and the
    // full search (1) 1.98 s instead of 2.28 s (-13 %), five interleaved
    // runs each of one optimised build on a busy machine. (The batched
    // references of the load, AddSecondaryReferences, gained nothing from
    // a prefetch of their own: 0.070 s against 0.068 s.)
    void AddReferences(const QString* texts, size_t count, std::vector<int32_t>& ids) override;
    // The same for texts given as views (a null view is a null text).
    void AddReferences(const QStringView* texts, size_t count, std::vector<int32_t>& ids);
    // C++ only: counts[k] more references to ids[k] for each k (a count of
    // 0 adds none). Every ItemID and count is checked first (Item's failure,
    // also for a negative count; nothing changes).
    void AddSecondaryReferences(const int32_t* ids, const int32_t* counts, size_t n) override;
    // C++ only: the text of an ItemID without a copy (Item's failures). The
    // view is valid until the next removal of an entry or Clear (additions
    // do not move texts); a caller that keeps the text longer copies it.
    QStringView Text(int32_t itemId)
    {
        // Inline: the search walk and the file writers ask for every text.
        if (itemId > 0 && itemId <= m_issued) {
            const Entry& e = at(itemId);
            if (e.references != 0) return view(e);
        }
        return refusedText(itemId);
    }
    // The interface's form: the view above; `copy` is not touched.
    QStringView Text(int32_t itemId, QString& copy) final
    {
        static_cast<void>(copy);
        return Text(itemId);
    }
    // C++ only: a hint that Text(itemId) will be asked for soon. Stage 0
    // asks the memory system for the entry, stage 1 for its characters
    // (which reads the entry, so ask stage 0 for a run of ItemIDs first and
    // stage 1 after it: their waits then overlap). An ItemID that names no
    // text is ignored; nothing is raised and nothing changes.
    // (Out of line: inlined into a caller's loop, the compiler may drop a
    // prefetch whose address is read from memory.)
    void PrefetchText(int32_t itemId, int stage) const noexcept;
    // The interface's hint: stage 0 for every ItemID, then stage 1.
    // A prefetch kept because it earns its keep: a repeated search reads
    // every cached text of an object through its entry, and neither is in
    // the processor's cache by then. Asking for them first took
    // kxsearchbench's repeated search (2) from 0.121 s to 0.082 s of
    // processor time at best, 0.125 s to 0.109 s in the median (a busy
    // machine, three paired runs).
    void PrefetchTexts(const int32_t* ids, size_t count) noexcept override;

    // C++ only: RemoveReference of each ItemID in turn. The same failure
    // at the first ItemID that names no text, after those before it were
    // given back; entries go and ItemIDs are retired in the
    // order of one call after the other.
    void RemoveReferences(const int32_t* ids, size_t count) override;

    // C++ only: AddReferences of texts that come with a guess each:
    // guesses[k] is an ItemID that may hold texts[k] (0: no guess), such as
    // the ItemID the same name led to before. A guess naming a live entry
    // whose text has exactly the units of texts[k] gains the reference with
    // no hash and no look-up: no two live entries have equal keys, so that
    // entry is the one a look-up finds. Any other guess is ignored and the
    // text is added as AddReferences adds it. ItemIDs, reference counts,
    // order and failures are those of AddReferences(texts, count, ids);
    // nothing is kept between calls.
    void AddReferences(const QStringView* texts, const int32_t* guesses, size_t count,
                       std::vector<int32_t>& ids) override;
    // C++ only: makes sure that the next `texts` additions of new texts,
    // with `units` code units in all, need no memory: the index, the
    // entries and the arena get their room now (an addition of a text that
    // is present needs none anyway), and answers true. It fails as
    // AddReference fails on memory, and changes nothing a caller can see.
    // The room lasts until the next removal or Clear.
    bool ReserveAdditions(size_t texts, size_t units) override;

private:
    // The members of the look-up and the addition are hidden from other
    // modules (none of them is called from the inline members above), so
    // that calls among them are direct and may be inlined.
    //
    // The entry of an ItemID: where its text lies in the arena. A free
    // ItemID's entry has no references; a null text has no units and a null
    // place, an empty one a place that is not null.
    struct Entry {
        const char16_t* text = nullptr;
        uint32_t size = 0;
        int32_t references = 0;
    };
    // The entry's place in m_order (settled) or in m_pending (added since).
    struct Place {
        uint32_t slot : 31 = 0;
        uint32_t settled : 1 = 0;
    };
    static constexpr int kBlockBits = 10;
    static constexpr size_t kBlockSize = size_t(1) << kBlockBits;
    // Entries and their places apart, so that a walk over texts reads only
    // the entries.
    struct Block {
        Entry entries[kBlockSize];
        Place places[kBlockSize];
    };
    // A slot of the hash index: an ItemID (0: empty) and its key's hash.
    struct IndexSlot {
        uint32_t hash;
        int32_t id;
    };
    // A piece of the arena; texts are never split between pieces.
    struct Chunk {
        std::unique_ptr<char16_t[]> units;
        size_t capacity = 0;
    };
    // Where a text of a given size will go in the arena (made by roomFor,
    // taken by take once nothing can fail any more).
    struct Room {
        char16_t* at = nullptr;
        bool inCurrent = false;  // in the current chunk, which it then fills further
    };
    static constexpr size_t kFirstChunkUnits = 256;
    static constexpr size_t kMaxChunkUnits = size_t(1) << 18;
    // Removed texts' units from which the arena is compacted (when they also
    // outnumber the live ones).
    static constexpr size_t kCompactUnits = 1024;

    Entry& at(int32_t itemId) const
    {
        const size_t i = size_t(itemId) - 1;
        return m_blocks[i >> kBlockBits]->entries[i & (kBlockSize - 1)];
    }
    Place& placeOf(int32_t itemId) const
    {
        const size_t i = size_t(itemId) - 1;
        return m_blocks[i >> kBlockBits]->places[i & (kBlockSize - 1)];
    }
    static QStringView view(const Entry& e) { return QStringView(e.text, qsizetype(e.size)); }
    Entry* entry(int32_t itemId);
    // Text's failure for an ItemID that names no text (it raises).
    QStringView refusedText(int32_t itemId);
    int32_t findByItem(const QString& text);  // its ItemID, or 0
    int32_t byPosition(int32_t position);     // an ItemID
    Q_DECL_HIDDEN uint32_t hashOf(const QChar* text, qsizetype size) const;
    Q_DECL_HIDDEN bool sameKey(const Entry& stored, const QChar* text, qsizetype size) const;
    // The ItemID of the entry whose key equals the text's, or 0.
    Q_DECL_HIDDEN int32_t lookUp(const QChar* text, qsizetype size, uint32_t hash) const;
    // The index slot of a live entry.
    size_t slotOf(int32_t itemId) const;
    // Makes room in the index for one more entry (rehashes by the stored
    // hashes; no text is read).
    Q_DECL_HIDDEN void reserveIndex(size_t count);
    void eraseSlot(size_t at);
    // AddReference of a text whose hash is known.
    Q_DECL_HIDDEN int32_t add(QStringView item, uint32_t hash);
    // Room for a text of `size` units (a null text takes none); it may add
    // a chunk to the arena, the only allocation of an addition.
    Q_DECL_HIDDEN Room roomFor(QStringView text);
    // Copies the text into its room.
    Q_DECL_HIDDEN const char16_t* take(const Room& room, QStringView text);
    // AddReferences over texts of either kind; with guesses, more than
    // kFewTexts texts are added by addGuessed.
    static constexpr size_t kFewTexts = 4;
    template <class Texts>
    Q_DECL_HIDDEN void addAll(const Texts* texts, size_t count, std::vector<int32_t>& ids);
    template <class Holds>
    Q_DECL_HIDDEN void addGuessed(const QStringView* texts, const int32_t* guesses, size_t count,
                                  std::vector<int32_t>& ids, const Holds& holds);
    // Copies the live texts together, in ItemID order.
    void compact();
    int32_t count() const { return m_count; }
    void remove(int32_t itemId);
    void removeAll();
    // Brings m_order up to date: every live entry in text order, each
    // knowing its position.
    void settleOrder();
    // The remembered ItemID of a source ItemID, when it holds that text (or 0).
    int32_t rememberedFrom(const Entry& theirs, int32_t sourceId) const;

    bool m_ignoreCase = true;
    uint64_t m_seed;
    std::vector<std::unique_ptr<Block>> m_blocks;  // ItemID - 1 -> entry, kBlockSize to a block
    int32_t m_issued = 0;            // ItemIDs 1 .. m_issued have an entry (live or free)
    std::vector<int32_t> m_freeIds;  // retired ItemIDs, the next one last
    // The index's memory (see allocateIndex); freed with std::free.
    struct IndexFree {
        void operator()(IndexSlot* index) const noexcept;
    };
    using HashIndex = std::unique_ptr<IndexSlot[], IndexFree>;
    static HashIndex allocateIndex(size_t count);

    HashIndex m_index;               // every live entry, by the hash of its key
    size_t m_indexMask = 0;          // slot count - 1 (a power of two), or 0 without slots
    int32_t m_count = 0;             // live entries
    std::vector<int32_t> m_order;    // settled ItemIDs in text order; 0 where removed since
    std::vector<int32_t> m_pending;  // ItemIDs added since; 0 where removed since
    bool m_holes = false;            // a 0 in m_order
    std::vector<int32_t> m_fromSource;  // source ItemID - 1 -> ItemID it led to (checked on use)
    std::vector<Chunk> m_chunks;     // the arena; the last one is the current chunk
    size_t m_chunkUsed = 0;          // units of the current chunk in use
    size_t m_nextChunkUnits = kFirstChunkUnits;
    size_t m_liveUnits = 0;          // units of the live entries' texts
    size_t m_deadUnits = 0;          // units of removed texts still in the arena
};

}  // namespace zkcom
