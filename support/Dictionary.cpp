#include "Dictionary.h"
#include "DictionaryKey.h"
#include "TypeLibrary.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

namespace zkcom {

namespace {
// The names a failure is reported under. A view made from an array at run
// time scans the array for its end on every call, although the guard reads
// the names only on failure; these are measured when compiling.
consteval QAnyStringView named(QAnyStringView name)
{
    return name;
}
constexpr QAnyStringView kClass = named(u"Dictionary");
}  // namespace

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

Dictionary::Dictionary() : m_seed(QHashSeed::globalSeed()) {}

Dictionary::~Dictionary() = default;

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kLaneHigh = 0x8000800080008000ull;
constexpr uint64_t kLaneLow = 0x7FFF7FFF7FFF7FFFull;

// Four UTF-16 code units at once, with "A".."Z" folded to "a".."z" and
// every other unit kept. A unit's low 15 bits plus (0x8000 - limit) set the
// unit's top bit exactly when they reach the limit, without a carry into
// the next unit; units with their own top bit set are never capitals.
inline uint64_t foldWord(uint64_t w)
{
    const uint64_t low = w & kLaneLow;
    const uint64_t fromA = low + 0x7FBF7FBF7FBF7FBFull;  // 0x8000 - 0x41 per unit
    const uint64_t pastZ = low + 0x7FA57FA57FA57FA5ull;  // 0x8000 - 0x5B per unit
    const uint64_t capital = fromA & ~pastZ & ~w & kLaneHigh;
    return w + (capital >> 10);  // 0x8000 >> 10 == 0x20
}

inline uint64_t load64(const QChar* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Eight code units as two words, "A".."Z" folded when asked. A text is read
// in such blocks only: from 8 units on, block after block and a last block
// ending at its end (which may overlap the one before); from 4 units, the
// first four and the last four; below that, the first, middle and last unit.
// No read goes past the text, and the same units of equal texts are read
// into the same places, so equal keys give equal words.
struct Words {
    uint64_t low, high;
};

template <bool Fold>
inline Words blockOf(uint64_t low, uint64_t high)
{
    if constexpr (Fold) return {foldWord(low), foldWord(high)};
    return {low, high};
}

template <bool Fold>
inline Words blockAt(const QChar* p)
{
    return blockOf<Fold>(load64(p), load64(p + 4));
}

inline bool sameBlock(const QChar* a, const QChar* b, bool fold)
{
    if (std::memcmp(a, b, 8 * sizeof(QChar)) == 0) return true;
    return fold && foldWord(load64(a)) == foldWord(load64(b)) && foldWord(load64(a + 4)) == foldWord(load64(b + 4));
}

inline uint64_t finish(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// The hash of a text's key, folded as it is read (see Words): each word a
// bijection of the running value, the length and a final mix after the last
// one.
template <bool Fold>
uint32_t hashUnits(uint64_t seed, const QChar* text, qsizetype size)
{
    uint64_t h = seed;
    const auto step = [&h](const Words& b) {
        h = (std::rotl(h, 23) ^ b.low) * kMultiplier;
        h = (std::rotl(h, 23) ^ b.high) * kMultiplier;
    };
    if (size >= 8) {
        qsizetype i = 0;
        for (; i + 8 < size; i += 8) step(blockAt<Fold>(text + i));
        step(blockAt<Fold>(text + size - 8));
    } else if (size >= 4) {
        step(blockOf<Fold>(load64(text), load64(text + size - 4)));
    } else if (size > 0) {
        const uint64_t w = uint64_t(text[0].unicode()) | uint64_t(text[size / 2].unicode()) << 16 |
                           uint64_t(text[size - 1].unicode()) << 32;
        h = (std::rotl(h, 23) ^ (Fold ? foldWord(w) : w)) * kMultiplier;
    }
    return uint32_t(finish(h ^ uint64_t(size)));
}

// The same units, or with fold the same once "A".."Z" are folded; read in
// the blocks the hash reads.
inline bool sameUnits(const QChar* a, const QChar* b, qsizetype size, bool fold)
{
    if (size >= 8) {
        qsizetype i = 0;
        for (; i + 8 < size; i += 8)
            if (!sameBlock(a + i, b + i, fold)) return false;
        return sameBlock(a + size - 8, b + size - 8, fold);
    }
    if (size >= 4) {
        const uint64_t a0 = load64(a), a1 = load64(a + size - 4);
        const uint64_t b0 = load64(b), b1 = load64(b + size - 4);
        if (a0 == b0 && a1 == b1) return true;
        return fold && foldWord(a0) == foldWord(b0) && foldWord(a1) == foldWord(b1);
    }
    for (qsizetype i = 0; i < size; ++i) {
        const uint64_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y && !(fold && foldWord(x) == foldWord(y))) return false;
    }
    return true;
}

}  // namespace

uint32_t Dictionary::hashOf(const QChar* text, qsizetype size) const
{
    return m_ignoreCase ? hashUnits<true>(m_seed, text, size) : hashUnits<false>(m_seed, text, size);
}

// Equal keys: the same code units, or with IgnoreCase the same once
// "A".."Z" are folded.
bool Dictionary::sameKey(const Entry& stored, const QChar* text, qsizetype size) const
{
    return qsizetype(stored.size) == size &&
           sameUnits(reinterpret_cast<const QChar*>(stored.text), text, size, m_ignoreCase);
}

int32_t Dictionary::lookUp(const QChar* text, qsizetype size, uint32_t hash) const
{
    if (!m_index) return 0;
    for (size_t i = hash & m_indexMask;; i = (i + 1) & m_indexMask) {
        const IndexSlot slot = m_index[i];
        if (slot.id == 0) return 0;
        if (slot.hash == hash && sameKey(at(slot.id), text, size)) return slot.id;
    }
}

size_t Dictionary::slotOf(int32_t itemId) const
{
    const QStringView key = view(at(itemId));
    size_t i = hashOf(key.data(), key.size()) & m_indexMask;
    while (m_index[i].id != itemId) i = (i + 1) & m_indexMask;
    return i;
}

void Dictionary::IndexFree::operator()(IndexSlot* index) const noexcept
{
    std::free(index);
}

// Every slot starts empty (zero).
Dictionary::HashIndex Dictionary::allocateIndex(size_t count)
{
    void* block = std::calloc(count, sizeof(IndexSlot));
    if (!block) throw std::bad_alloc();
    return HashIndex(static_cast<IndexSlot*>(block));
}

// The index is kept at most half full, so that a probe ends soon.
void Dictionary::reserveIndex(size_t count)
{
    const size_t size = m_index ? m_indexMask + 1 : 0;
    if (count * 2 <= size) return;
    size_t grown = std::max<size_t>(size, 16);
    while (count * 2 > grown) grown *= 2;
    HashIndex index = allocateIndex(grown);
    const size_t mask = grown - 1;
    for (size_t i = 0; i < size; ++i) {
        const IndexSlot slot = m_index[i];
        if (slot.id == 0) continue;
        size_t j = slot.hash & mask;
        while (index[j].id != 0) j = (j + 1) & mask;
        index[j] = slot;
    }
    m_index = std::move(index);
    m_indexMask = mask;
}

// Empties a slot; the slots after it in its run move back where their
// probe would have passed the hole (linear probing needs no markers).
void Dictionary::eraseSlot(size_t hole)
{
    for (size_t j = (hole + 1) & m_indexMask; m_index[j].id != 0; j = (j + 1) & m_indexMask) {
        const size_t home = m_index[j].hash & m_indexMask;
        if (((j - home) & m_indexMask) >= ((j - hole) & m_indexMask)) {
            m_index[hole] = m_index[j];
            hole = j;
        }
    }
    m_index[hole] = IndexSlot{0, 0};
}

// ItemID 0, or one that names no live entry of this dictionary, is refused.
Dictionary::Entry* Dictionary::entry(int32_t itemId)
{
    if (itemId <= 0 || itemId > m_issued || at(itemId).references == 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
    return &at(itemId);
}

int32_t Dictionary::findByItem(const QString& text)
{
    return guard(kClass, named(u"FindByItem"),
                 [&] { return lookUp(text.constData(), text.size(), hashOf(text.constData(), text.size())); });
}

int32_t Dictionary::byPosition(int32_t position)
{
    return guard(kClass, named(u"ListNodes"), [&] {
        settleOrder();
        return m_order.at(static_cast<size_t>(position));
    });
}

void Dictionary::settleOrder()
{
    if (m_pending.empty() && !m_holes) return;
    // The only allocation comes first, so that a failure changes nothing;
    // every step after it cannot fail.
    std::vector<int32_t> merged;
    if (!m_order.empty() && !m_pending.empty()) merged.reserve(m_order.size() + m_pending.size());
    if (m_holes) std::erase(m_order, 0);
    std::erase(m_pending, 0);
    const bool ignoreCase = m_ignoreCase;
    const auto before = [this, ignoreCase](int32_t a, int32_t b) {
        return compareKeys(view(at(a)), view(at(b)), ignoreCase) < 0;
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
        Place& place = placeOf(m_order[i]);
        place.slot = static_cast<uint32_t>(i);
        place.settled = 1;
    }
}

// Drops a live entry; its ItemID is retired.
void Dictionary::remove(int32_t itemId)
{
    m_freeIds.push_back(itemId);  // the only allocation, first
    eraseSlot(slotOf(itemId));
    Entry& e = at(itemId);
    Place& place = placeOf(itemId);
    if (place.settled) {
        m_order[place.slot] = 0;
        m_holes = true;
    } else {
        m_pending[place.slot] = 0;
    }
    m_liveUnits -= e.size;
    m_deadUnits += e.size;
    e = Entry();
    place = Place();
    --m_count;
    m_fromSource.clear();
    if (m_liveUnits == 0) {
        // Nothing left to keep: the arena goes (no allocation).
        m_chunks.clear();
        m_chunkUsed = 0;
        m_deadUnits = 0;
    } else if (m_deadUnits >= kCompactUnits && m_deadUnits > m_liveUnits) {
        // The removal is done; compacting is only a saving of memory, so a
        // failed allocation leaves the arena as it is.
        try {
            compact();
        } catch (const std::bad_alloc&) {
        }
    }
}

void Dictionary::compact()
{
    std::vector<Chunk> chunks;
    chunks.reserve(1);
    chunks.push_back(Chunk{std::make_unique_for_overwrite<char16_t[]>(m_liveUnits), m_liveUnits});
    // Nothing below can fail.
    char16_t* out = chunks.front().units.get();
    for (int32_t id = 1; id <= m_issued; ++id) {
        Entry& e = at(id);
        if (e.references == 0 || e.size == 0) continue;
        std::memcpy(out, e.text, e.size * sizeof(char16_t));
        e.text = out;
        out += e.size;
    }
    m_chunks.swap(chunks);
    m_chunkUsed = m_liveUnits;
    m_deadUnits = 0;
}

// Every entry goes, its ItemID retired in descending text order, so that
// the entry with the lowest text hands its ItemID to the next addition.
void Dictionary::removeAll()
{
    settleOrder();
    m_freeIds.reserve(m_freeIds.size() + m_order.size());
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        at(*it) = Entry();
        placeOf(*it) = Place();
        m_freeIds.push_back(*it);
    }
    m_chunks.clear();
    m_chunkUsed = 0;
    m_liveUnits = 0;
    m_deadUnits = 0;
    std::fill_n(m_index.get(), m_index ? m_indexMask + 1 : 0, IndexSlot{0, 0});
    m_count = 0;
    m_order.clear();
    m_fromSource.clear();
}

void Dictionary::Clear()
{
    guard(kClass, named(u"Clear"), [&] {
        if (m_count == 0) return;
        removeAll();
    });
}

bool Dictionary::IgnoreCase()
{
    return m_ignoreCase;
}

void Dictionary::putIgnoreCase(bool value)
{
    guard(kClass, named(u"put_IgnoreCase"), [&] {
        if (m_count != 0) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
        m_ignoreCase = value;
    });
}

Dictionary::Room Dictionary::roomFor(QStringView text)
{
    const size_t size = size_t(text.size());
    if (size == 0) return {};
    if (size > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    if (!m_chunks.empty() && m_chunks.back().capacity - m_chunkUsed >= size)
        return {m_chunks.back().units.get() + m_chunkUsed, true};
    m_chunks.reserve(m_chunks.size() + 1);
    const bool isLong = size > kMaxChunkUnits / 4;
    if (isLong && !m_chunks.empty()) {
        // A long text has a chunk of its own, placed before the current one,
        // so that what is left of that one stays in use.
        Chunk own{std::make_unique_for_overwrite<char16_t[]>(size), size};
        char16_t* at = own.units.get();
        m_chunks.insert(m_chunks.end() - 1, std::move(own));
        return {at, false};
    }
    // A new current chunk; each is twice the last, up to a bound, so that a
    // small dictionary takes little memory and a large one few chunks.
    size_t capacity = isLong ? size : m_nextChunkUnits;
    while (capacity < size) capacity *= 2;
    m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char16_t[]>(capacity), capacity});
    m_chunkUsed = 0;
    if (!isLong) m_nextChunkUnits = std::min(capacity * 2, kMaxChunkUnits);
    return {m_chunks.back().units.get(), true};
}

const char16_t* Dictionary::take(const Room& room, QStringView text)
{
    static const char16_t empty = 0;
    if (text.isEmpty()) return text.isNull() ? nullptr : &empty;
    std::memcpy(room.at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    if (room.inCurrent) m_chunkUsed += size_t(text.size());
    m_liveUnits += size_t(text.size());
    return room.at;
}

int32_t Dictionary::add(QStringView item, uint32_t hash)
{
    // A present text gains a reference and keeps its own letter case.
    if (const int32_t found = lookUp(reinterpret_cast<const QChar*>(item.utf16()), item.size(), hash)) {
        ++at(found).references;
        return found;
    }
    // Room first (arena, index, block, pending list): a failure here
    // changes nothing a caller can see.
    const Room room = roomFor(item);
    reserveIndex(size_t(m_count) + 1);
    const bool fresh = m_freeIds.empty();
    const int32_t id = fresh ? m_issued + 1 : m_freeIds.back();
    if (fresh && size_t(m_issued) == m_blocks.size() * kBlockSize) {
        m_blocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back(std::make_unique<Block>());
    }
    m_pending.push_back(id);
    // Nothing below can fail.
    if (fresh) {
        m_issued = id;
    } else {
        m_freeIds.pop_back();
    }
    Entry& e = at(id);
    e.text = take(room, item);
    e.size = uint32_t(item.size());
    e.references = 1;
    Place& place = placeOf(id);
    place.slot = static_cast<uint32_t>(m_pending.size() - 1);
    place.settled = 0;
    size_t i = hash & m_indexMask;
    while (m_index[i].id != 0) i = (i + 1) & m_indexMask;
    m_index[i] = IndexSlot{hash, id};
    ++m_count;
    return id;
}

int32_t Dictionary::AddReference(const QString& item)
{
    return guard(kClass, named(u"AddReference"), [&] { return add(item, hashOf(item.constData(), item.size())); });
}

void Dictionary::AddReferences(const QString* texts, size_t count, std::vector<int32_t>& ids)
{
    addAll(texts, count, ids);
}

void Dictionary::AddReferences(const QStringView* texts, size_t count, std::vector<int32_t>& ids)
{
    addAll(texts, count, ids);
}

template <class Texts>
void Dictionary::addAll(const Texts* texts, size_t count, std::vector<int32_t>& ids)
{
    guard(kClass, named(u"AddReference"), [&] {
        ids.reserve(ids.size() + count);
        // Text i is added while text i + kStep has the entries of its hash
        // asked for and text i + 2 kStep its index slot; hashes are kept
        // for the texts in flight.
        constexpr size_t kStep = 4;
        constexpr size_t kRing = 4 * kStep;
        uint32_t hashes[kRing];
        const auto hashAt = [&](size_t i) -> uint32_t& { return hashes[i % kRing]; };
        const auto slotAhead = [&](size_t j) {
            hashAt(j) = hashOf(texts[j].constData(), texts[j].size());
            if (m_index) __builtin_prefetch(&m_index[hashAt(j) & m_indexMask]);
        };
        // The texts of the entries whose slots hold the hash (the run of
        // slots up to the first empty one), which the look-up compares.
        const auto entriesAhead = [&](uint32_t hash) {
            if (!m_index) return;
            for (size_t k = hash & m_indexMask; m_index[k].id != 0; k = (k + 1) & m_indexMask)
                if (m_index[k].hash == hash) __builtin_prefetch(at(m_index[k].id).text);
        };
        for (size_t j = 0; j < std::min(count, 2 * kStep); ++j) slotAhead(j);
        for (size_t i = 0; i < count; ++i) {
            if (i + 2 * kStep < count) slotAhead(i + 2 * kStep);
            if (i + kStep < count) entriesAhead(hashAt(i + kStep));
            ids.push_back(add(texts[i], hashAt(i)));
        }
    });
}

void IDictionary::AddSecondaryReferences(const int32_t* ids, const int32_t* counts, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        ReferenceCount(ids[k]);
        if (counts[k] < 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
    }
    for (size_t k = 0; k < n; ++k)
        for (int32_t c = 0; c < counts[k]; ++c) AddSecondaryReference(ids[k]);
}

void Dictionary::AddSecondaryReferences(const int32_t* ids, const int32_t* counts, size_t n)
{
    guard(kClass, named(u"AddSecondaryReference"), [&] {
        for (size_t k = 0; k < n; ++k) {
            entry(ids[k]);
            if (counts[k] < 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        }
        // Nothing below can fail.
        for (size_t k = 0; k < n; ++k) at(ids[k]).references += counts[k];
    });
}

int32_t Dictionary::ItemCount()
{
    return count();
}

int32_t Dictionary::Find(const com::Variant& index)
{
    return guard(kClass, named(u"Find"), [&]() -> int32_t {
        if (m_count == 0) return 0;
        if (index.vt() == com::VT_BSTR) {
            return ZK_CALL(findByItem(index.bstrVal()));
        }
        com::Variant position;
        ZK_CHECK_HR(index.changeType(position, com::VT_I4));
        const int32_t i = position.i4Val();
        if (i < 0 || i >= count()) return 0;
        return ZK_CALL(byPosition(i));
    });
}

int32_t Dictionary::ReferenceCount(int32_t itemId)
{
    return guard(kClass, named(u"get_ReferenceCount"), [&] { return entry(itemId)->references; });
}

void Dictionary::RemoveReference(int32_t itemId)
{
    guard(kClass, named(u"RemoveReference"), [&] {
        Entry* e = entry(itemId);
        if (e->references > 1) {
            --e->references;
        } else {
            remove(itemId);
        }
    });
}

QString Dictionary::Item(int32_t itemId)
{
    return guard(kClass, named(u"get_Item"), [&] {
        const Entry& e = *entry(itemId);
        // A null place gives a null text, an empty one an empty text.
        return QString(reinterpret_cast<const QChar*>(e.text), qsizetype(e.size));
    });
}

void Dictionary::PrefetchText(int32_t itemId, int stage) const noexcept
{
    if (itemId <= 0 || itemId > m_issued) return;
    const Entry& e = at(itemId);
    if (stage == 0)
        __builtin_prefetch(&e);
    else
        __builtin_prefetch(e.text);
}

void Dictionary::PrefetchTexts(const int32_t* ids, size_t count) noexcept
{
    for (size_t k = 0; k < count; ++k) PrefetchText(ids[k], 0);
    for (size_t k = 0; k < count; ++k) PrefetchText(ids[k], 1);
}

QStringView Dictionary::refusedText(int32_t itemId)
{
    return guard(kClass, named(u"get_Item"), [&] { return view(*entry(itemId)); });
}

int32_t Dictionary::Index(int32_t itemId)
{
    return guard(kClass, named(u"get_Index"), [&] {
        entry(itemId);
        settleOrder();
        return int32_t(placeOf(itemId).slot);
    });
}

int32_t Dictionary::AddSecondaryReference(int32_t itemId)
{
    return guard(kClass, named(u"AddSecondaryReference"), [&] {
        ++entry(itemId)->references;
        return itemId;
    });
}

// Every remembered entry is live (removals forget them all); it stands for
// the source's text when it holds that very text (shared, or equal).
int32_t Dictionary::rememberedFrom(const Entry& theirs, int32_t sourceId) const
{
    if (size_t(sourceId) > m_fromSource.size()) return 0;
    const int32_t mine = m_fromSource[size_t(sourceId) - 1];
    if (mine == 0) return 0;
    const QStringView key = view(at(mine));
    const QStringView text = view(theirs);
    const bool same = key.size() == text.size() &&
                      (key.utf16() == text.utf16() ||
                       std::memcmp(key.utf16(), text.utf16(), size_t(key.size()) * sizeof(char16_t)) == 0);
    return same ? mine : 0;
}

int32_t Dictionary::AddReferenceFrom(Dictionary& source, int32_t sourceId)
{
    return guard(kClass, named(u"AddReference"), [&] {
        const Entry& theirs = *source.entry(sourceId);
        if (const int32_t mine = rememberedFrom(theirs, sourceId)) {
            ++at(mine).references;
            return mine;
        }
        if (size_t(sourceId) > m_fromSource.size()) m_fromSource.resize(size_t(sourceId), 0);
        // Added as AddReference adds it, from the source's own units.
        const int32_t id = guard(kClass, named(u"AddReference"), [&] {
            const QStringView text = view(theirs);
            return add(text, hashOf(reinterpret_cast<const QChar*>(text.utf16()), text.size()));
        });
        m_fromSource[size_t(sourceId) - 1] = id;
        return id;
    });
}

int32_t Dictionary::IndexFrom(Dictionary& source, int32_t sourceId)
{
    return guard(kClass, named(u"get_Index"), [&] {
        const Entry& theirs = *source.entry(sourceId);
        int32_t mine = rememberedFrom(theirs, sourceId);
        // A text this dictionary does not hold fails as ItemID 0 does.
        if (!mine) mine = Find(com::Variant(view(theirs).toString()));
        entry(mine);
        settleOrder();
        return int32_t(placeOf(mine).slot);
    });
}

int32_t Dictionary::CaseBlindCompare(int32_t itemId1, int32_t itemId2)
{
    return guard(kClass, named(u"CaseBlindCompare"), [&]() -> int32_t {
        if (itemId1 == itemId2) return 0;
        if (itemId1 == 0) return -1;
        if (itemId2 == 0) return 1;
        const QStringView a = view(*entry(itemId1));
        const QStringView b = view(*entry(itemId2));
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

void Dictionary::AddReferencesFrom(IDictionary& source, const int32_t* sourceIds, size_t count)
{
    auto* own = dynamic_cast<Dictionary*>(&source);
    if (!own) return IDictionary::AddReferencesFrom(source, sourceIds, count);
    for (size_t i = 0; i < count; ++i) AddReferenceFrom(*own, sourceIds[i]);
}

int32_t Dictionary::IndexFrom(IDictionary& source, int32_t sourceId)
{
    if (auto* own = dynamic_cast<Dictionary*>(&source)) return IndexFrom(*own, sourceId);
    return IDictionary::IndexFrom(source, sourceId);
}

void Dictionary::RemoveReferences(const int32_t* ids, size_t count)
{
    guard(kClass, named(u"RemoveReference"), [&] {
        for (size_t i = 0; i < count; ++i) {
            Entry* e = entry(ids[i]);
            if (e->references > 1) {
                --e->references;
            } else {
                remove(ids[i]);
            }
        }
    });
}

// Many texts with guesses, taken in turn. A guess that holds keeps holding
// while texts are added (an addition removes nothing), and one that does
// not can only come to name the entry a look-up finds; so the ItemIDs and
// counts are those of taking each text in turn. A failure leaves the texts
// before the failing one added.
template <class Holds>
void Dictionary::addGuessed(const QStringView* texts, const int32_t* guesses, size_t count,
                            std::vector<int32_t>& ids, const Holds& holds)
{
    guard(kClass, named(u"AddReference"), [&] {
        for (size_t k = 0; k < count; ++k) {
            if (holds(guesses[k], texts[k])) {
                // What add does for a text it finds.
                ++at(guesses[k]).references;
                ids.push_back(guesses[k]);
            } else {
                ids.push_back(add(texts[k], hashOf(texts[k].constData(), texts[k].size())));
            }
        }
    });
}

bool Dictionary::ReserveAdditions(size_t texts, size_t units)
{
    guard(kClass, named(u"AddReference"), [&] {
        if (texts == 0) return;
        reserveIndex(size_t(m_count) + texts);
        // New ItemIDs beyond the retired ones need entries in blocks.
        const size_t fresh = texts > m_freeIds.size() ? texts - m_freeIds.size() : 0;
        const size_t blocks = (size_t(m_issued) + fresh + kBlockSize - 1) / kBlockSize;
        const auto grow = [](auto& array, size_t needed) {
            if (array.capacity() < needed) array.reserve(std::max(needed, 2 * array.capacity()));
        };
        grow(m_blocks, blocks);
        while (m_blocks.size() < blocks) m_blocks.push_back(std::make_unique<Block>());
        grow(m_pending, m_pending.size() + texts);
        // The arena: the texts go one after another into the current
        // chunk when it has room for all of them (roomFor takes it first).
        if (units > 0 && (m_chunks.empty() || m_chunks.back().capacity - m_chunkUsed < units)) {
            m_chunks.reserve(m_chunks.size() + 1);
            size_t capacity = m_nextChunkUnits;
            while (capacity < units) capacity *= 2;
            m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char16_t[]>(capacity), capacity});
            m_chunkUsed = 0;
            m_nextChunkUnits = std::min(capacity * 2, kMaxChunkUnits);
        }
    });
    return true;
}

void Dictionary::AddReferences(const QStringView* texts, const int32_t* guesses, size_t count,
                               std::vector<int32_t>& ids)
{
    // Room for every ItemID first, failing as the other batches fail, so
    // that a guess taken below cannot fail.
    if (ids.capacity() - ids.size() < count)
        guard(kClass, named(u"AddReference"), [&] { ids.reserve(ids.size() + count); });
    // Whether the guess holds the text: the same units (not only an equal
    // key), so that its entry is the one a look-up of the text would find.
    const auto holds = [this](int32_t id, QStringView text) {
        if (id <= 0 || id > m_issued) return false;
        const Entry& e = at(id);
        if (e.references == 0 || qsizetype(e.size) != text.size()) return false;
        return sameUnits(reinterpret_cast<const QChar*>(e.text), text.constData(), text.size(), false);
    };
    if (count > kFewTexts) {
        addGuessed(texts, guesses, count, ids, holds);
        return;
    }
    for (size_t k = 0; k < count;) {
        if (holds(guesses[k], texts[k])) {
            // What add does for a text it finds.
            ++at(guesses[k]).references;
            ids.push_back(guesses[k]);
            ++k;
            continue;
        }
        // The run of texts up to the next guess that holds, added together.
        // Whether a guess holds is judged before the run is added; an entry
        // the run makes can only be the one a look-up of that text finds.
        size_t end = k + 1;
        while (end < count && !holds(guesses[end], texts[end])) ++end;
        addAll(texts + k, end - k, ids);
        k = end;
    }
}

uint32_t detail::keyHash(uint64_t seed, QStringView text, bool ignoreCase)
{
    const auto* units = reinterpret_cast<const QChar*>(text.utf16());
    return ignoreCase ? hashUnits<true>(seed, units, text.size()) : hashUnits<false>(seed, units, text.size());
}

bool detail::sameKeyUnits(QStringView a, QStringView b, bool ignoreCase)
{
    return a.size() == b.size() && sameUnits(reinterpret_cast<const QChar*>(a.utf16()),
                                             reinterpret_cast<const QChar*>(b.utf16()), a.size(), ignoreCase);
}

}  // namespace zkcom

using zkcom::Dictionary;
ZKCOM_CLASS(Dictionary, "Apartment")
