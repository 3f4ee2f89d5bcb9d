#include "StringTable.h"

#include <support/FileFormat.h>
#include <support/KeyTree.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace kxlib {

namespace {

using Entry = StringTable::Entry;

// Code units per chunk: four of 16 bits fill a 64-bit key.
constexpr qsizetype kChunk = 4;
// A range this small is sorted by comparing its texts.
constexpr size_t kSmallRange = 32;
// A range this large is ordered by a radix sort of its keys.
constexpr size_t kRadixRange = 256;
// Texts that tie on this many code units are compared as a whole; this
// bounds the depth of the recursion whatever the texts hold.
constexpr qsizetype kMaxDepth = 1024;
// A range this large is sorted by several threads; its keys are read and
// its entries moved in slices of kSlice.
constexpr size_t kSharedRange = 16384;
constexpr size_t kSlice = 4096;
// Threads a sort uses at most, the caller's included.
constexpr unsigned kMaxThreads = 4;
// The size of a page of memory (the smallest there is).
constexpr size_t kPage = 4096;
// The keys and scratch of a table sorted by several threads are kept in
// blocks of this many places (1 MB of keys), a multiple of kSlice.
constexpr size_t kBlock = 65536;
static_assert(kBlock % kSlice == 0);

// A text's key at `depth` (every text of a range shares its first `depth`
// code units and has at least that many): the next four code units, the
// first in the highest bits, missing ones as 0; and `rest`, how many code
// units the text has from `depth` on, capped at kChunk + 1.
//
// Two texts whose keys differ are ordered by them: at the first differing
// unit either both have a unit (compared as it is), or the one that ended
// is a prefix of the other (its missing unit 0 is below the other's, which
// differs from 0). When the keys tie, a text with rest <= kChunk has ended
// inside the chunk and is a prefix of every other text of the tie that is
// longer: ordering ties by rest puts it first, and texts that tie on both
// are equal. Only ties with rest == kChunk + 1 go on to the next chunk.
struct Keyed {
    uint64_t key;
    uint32_t rest;
    uint32_t index;  // the entry's place in the range
};

bool keyLess(const Keyed& a, const Keyed& b)
{
    if (a.key != b.key) return a.key < b.key;
    return a.rest < b.rest;
}

bool keyEqual(const Keyed& a, const Keyed& b) { return a.key == b.key && a.rest == b.rest; }

Keyed keyAt(const Entry& e, qsizetype depth, uint32_t index)
{
    const qsizetype rest = e.size - depth;
    const qsizetype n = std::min(rest, kChunk);
    uint64_t key = 0;
    for (qsizetype i = 0; i < kChunk; ++i) key = (key << 16) | (i < n ? e.units[depth + i] : 0u);
    return Keyed{key, uint32_t(std::min(rest, kChunk + 1)), index};
}

bool textLess(const Entry& a, const Entry& b, qsizetype depth)
{
    return zkcom::compareKeys(QStringView(a.units + depth, a.size - depth),
                              QStringView(b.units + depth, b.size - depth), false) < 0;
}

// Places of kSize bytes (a key or an entry) in one piece of storage.
template <size_t kSize>
struct Contiguous {
    unsigned char* base;
    unsigned char* at(size_t i) const { return base + i * kSize; }
};

// Storage in blocks of kBlock places each (the last one may be shorter).
template <size_t kSize>
struct Blocked {
    unsigned char* const* blocks;
    unsigned char* at(size_t i) const { return blocks[i / kBlock] + (i % kBlock) * kSize; }
};

// Copies places [0, n) of `from` to `to`, a block at a time.
template <size_t kSize>
void copyPlaces(const Contiguous<kSize>& to, const Contiguous<kSize>& from, size_t n)
{
    std::memcpy(to.base, from.base, n * kSize);
}

template <size_t kSize>
void copyPlaces(const Blocked<kSize>& to, const Blocked<kSize>& from, size_t n)
{
    for (size_t at = 0; at < n; at += kBlock) std::memcpy(to.at(at), from.at(at), std::min(kBlock, n - at) * kSize);
}

// A stable least-significant-digit radix sort of keys[0, n) by (key,
// rest), one byte at a time, through `spare` (room for n keys, read and
// written by memcpy only, so that it may be storage that also holds
// entries at other times). Only the bytes that differ between keys are
// sorted by (`varying` has their bits set; the high bytes of Latin-1 text
// are all 0). The sorted keys end in `keys`.
template <class View>
void radixSort(const View& keys, const View& spare, size_t n, const Keyed& varying)
{
    // Digit 0 is rest (it orders ties of the key, so it is sorted first),
    // digits 1-8 the key's bytes from the lowest.
    constexpr int kDigits = 9;
    const auto digit = [](const Keyed& k, int d) -> uint8_t {
        return d == 0 ? uint8_t(k.rest) : uint8_t(k.key >> (8 * (d - 1)));
    };
    int digits[kDigits];
    int active = 0;
    for (int d = 0; d < kDigits; ++d)
        if (digit(varying, d) != 0) digits[active++] = d;
    std::array<std::array<uint32_t, 256>, kDigits> counts{};
    for (size_t i = 0; i < n; ++i) {
        Keyed k;
        std::memcpy(&k, keys.at(i), sizeof(Keyed));
        for (int a = 0; a < active; ++a) ++counts[size_t(a)][digit(k, digits[a])];
    }
    // The views are copied: the bytes they point to are written through
    // char pointers, which may not be taken to leave them unchanged.
    View from = keys;
    View to = spare;
    for (int a = 0; a < active; ++a) {
        auto& count = counts[size_t(a)];
        uint32_t offset = 0;
        for (uint32_t& c : count) {
            const uint32_t here = c;
            c = offset;
            offset += here;
        }
        const int d = digits[a];
        for (size_t i = 0; i < n; ++i) {
            Keyed k;
            std::memcpy(&k, from.at(i), sizeof(Keyed));
            std::memcpy(to.at(count[digit(k, d)]++), &k, sizeof(Keyed));
        }
        std::swap(from, to);
    }
    if (active % 2 == 1) copyPlaces(keys, spare, n);
}

// Reads the keys of entries[from, to) at `depth` into keys[from, to) and
// returns the bits in which they differ from `first`.
Keyed readKeys(const Entry* entries, Keyed* out, size_t from, size_t to, qsizetype depth, const Keyed& first)
{
    Keyed varying{0, 0, 0};
    for (size_t i = from; i < to; ++i) {
        const Keyed k = keyAt(entries[i], depth, uint32_t(i));
        varying.key |= k.key ^ first.key;
        varying.rest |= k.rest ^ first.rest;
        out[i - from] = k;
    }
    return varying;
}

// Copies entries[keys[i].index] to place i of `moved` for i in [0, count);
// `moved` is storage for entries, written by memcpy only.
void gather(const Entry* entries, const Keyed* keys, unsigned char* moved, size_t count)
{
    for (size_t i = 0; i < count; ++i) std::memcpy(moved + i * sizeof(Entry), &entries[keys[i].index], sizeof(Entry));
}

void copyBack(Entry* entries, const unsigned char* moved, size_t count)
{
    std::memcpy(static_cast<void*>(entries), moved, count * sizeof(Entry));
}

// Runs job(0) ... job(jobs - 1), each once, on the calling thread and on
// up to `threads - 1` threads started for the purpose; returns when every
// job has run and every thread started has ended (joined), so no thread
// outlives the call. A job is taken by whichever thread asks first, so a
// thread that the system starts late (a busy machine) finds none left and
// ends at once. A thread that cannot be started leaves its share to those
// that run (at worst the caller runs them all). The first exception a job
// throws is rethrown here, after the jobs not yet begun are dropped and
// those begun have ended.
void runJobs(unsigned threads, const StringTable::StartThread& start, size_t jobs,
             const std::function<void(size_t)>& job)
{
    struct Step {
        const std::function<void(size_t)>* job;
        size_t jobs;
        std::atomic<size_t> next{0};
        std::atomic<size_t> ended{0};
        std::atomic<bool> failed{false};
        std::mutex lock;
        std::condition_variable allEnded;
        std::exception_ptr failure;
    };
    const auto step = std::make_shared<Step>();
    step->job = &job;
    step->jobs = jobs;
    // A job index below `jobs` is handed out once; each one handed out ends
    // (run, or dropped after a failure) before the caller can return.
    const auto work = [step] {
        for (size_t i = step->next.fetch_add(1); i < step->jobs; i = step->next.fetch_add(1)) {
            if (!step->failed) {
                try {
                    (*step->job)(i);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(step->lock);
                    if (!step->failure) step->failure = std::current_exception();
                    step->failed = true;
                }
            }
            if (step->ended.fetch_add(1) + 1 == step->jobs) {
                const std::lock_guard<std::mutex> hold(step->lock);
                step->allEnded.notify_all();
            }
        }
    };
    const size_t wanted = std::min<size_t>(threads, jobs);
    std::vector<std::thread> started;
    try {
        for (size_t t = 1; t < wanted; ++t) {
            std::thread thread = start ? start(work) : std::thread(work);
            if (thread.joinable()) started.push_back(std::move(thread));
        }
    } catch (...) {
        // No thread: the threads running and the caller share the jobs.
    }
    work();
    for (std::thread& t : started) t.join();
    std::unique_lock<std::mutex> hold(step->lock);
    step->allEnded.wait(hold, [&] { return step->ended.load() == step->jobs; });
    if (step->failure) std::rethrow_exception(step->failure);
}

// Room for the keys and the moved entries of a range sorted by several
// threads, in blocks of kBlock places rather than in two arrays the size of
// the range: memory the process has had and freed is mostly in pieces, and
// smaller blocks are more often given from it than from memory new to the
// process (whose first touch is the costly part of the sort). The blocks
// are made by the thread that sorts the range, the caller, so that they come
// from its heap. Left uninitialised: every place is written before it is
// read.
class BlockedRoom {
public:
    explicit BlockedRoom(size_t count)
    {
        for (size_t at = 0; at < count; at += kBlock) {
            const size_t places = std::min(kBlock, count - at);
            m_keys.emplace_back(new unsigned char[places * sizeof(Keyed)]);
            m_scratch.emplace_back(new unsigned char[places * sizeof(Entry)]);
            m_keyBlocks.push_back(m_keys.back().get());
            m_scratchBlocks.push_back(m_scratch.back().get());
        }
    }
    Blocked<sizeof(Keyed)> keys() const { return {m_keyBlocks.data()}; }
    Blocked<sizeof(Entry)> scratch() const { return {m_scratchBlocks.data()}; }
    Keyed* keysAt(size_t i) const { return reinterpret_cast<Keyed*>(keys().at(i)); }
    unsigned char* scratchAt(size_t i) const { return scratch().at(i); }
    // Whether places [from, to) lie in one block.
    static bool oneBlock(size_t from, size_t to) { return from / kBlock == (to - 1) / kBlock; }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_keys, m_scratch;
    std::vector<unsigned char*> m_keyBlocks, m_scratchBlocks;
};

class Sorter {
public:
    explicit Sorter(std::span<Entry> entries) : m_entries(entries) {}

    // Sorts entries[begin, end), which share their first `depth` code
    // units, with room for the range's keys at `keys` and for its moved
    // entries at `scratch` (left uninitialised: every place is written
    // before it is read). The radix sort's spare keys and the moved entries
    // share the scratch (read and written by memcpy only): the spare keys
    // are done with before the entries are moved, and the ranges sorted
    // inside a range, one after another, each use their own part of its
    // room. So the ties found in a range can be sorted one after another
    // while the keys after them are still to be read.
    void sort(size_t begin, size_t end, qsizetype depth, Keyed* keys, unsigned char* scratch)
    {
        const size_t n = end - begin;
        if (n < 2) return;
        Entry* entries = m_entries.data() + begin;
        if (n <= kSmallRange || depth >= kMaxDepth) {
            std::sort(entries, entries + n, [depth](const Entry& a, const Entry& b) { return textLess(a, b, depth); });
            return;
        }
        // The bits in which the keys differ are gathered for the radix sort.
        const Keyed varying = readKeys(entries, keys, 0, n, depth, keyAt(entries[0], depth, 0));
        if (n >= kRadixRange) {
            radixSort(Contiguous<sizeof(Keyed)>{reinterpret_cast<unsigned char*>(keys)},
                      Contiguous<sizeof(Keyed)>{scratch}, n, varying);
        } else {
            std::sort(keys, keys + n, [](const Keyed& a, const Keyed& b) { return keyLess(a, b); });
        }
        gather(entries, keys, scratch, n);
        copyBack(entries, scratch, n);
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && keyEqual(keys[j], keys[i])) ++j;
            if (j - i > 1 && keys[i].rest == uint32_t(kChunk + 1))
                sort(begin + i, begin + j, depth + kChunk, keys + i, scratch + i * sizeof(Entry));
            i = j;
        }
    }

    // sort(begin, end, depth) in one room made for the range.
    void sortAlone(size_t begin, size_t end, qsizetype depth)
    {
        const size_t n = end - begin;
        const std::unique_ptr<Keyed[]> keys(new Keyed[n]);
        const std::unique_ptr<unsigned char[]> scratch(new unsigned char[n * sizeof(Entry)]);
        sort(begin, end, depth, keys.get(), scratch.get());
    }

    // The same order as sort(begin, end, depth), with the work shared by
    // `threads` threads: the keys are read and the entries moved in slices,
    // and the ranges of tied keys are sorted side by side. A range too
    // large to share out well is sorted by this member again.
    void sortShared(size_t begin, size_t end, qsizetype depth, unsigned threads, const StringTable::StartThread& start)
    {
        const size_t n = end - begin;
        if (n < kSharedRange || depth >= kMaxDepth) return sortAlone(begin, end, depth);
        Entry* entries = m_entries.data() + begin;
        auto room = std::make_unique<const BlockedRoom>(n);
        const size_t slices = (n + kSlice - 1) / kSlice;
        const Keyed first = keyAt(entries[0], depth, 0);
        std::vector<Keyed> varyingOf(slices, Keyed{0, 0, 0});
        // A slice lies in one block (kBlock is a multiple of kSlice).
        const auto slice = [&](size_t s) { return std::pair(s * kSlice, std::min(n, (s + 1) * kSlice)); };
        // Each slice's part of the scratch storage is first touched here, by
        // the threads, rather than by the radix sort on the caller: the first
        // touch of a page new to the process is the costly part (the system
        // clears it), and this shares it out.
        runJobs(threads, start, slices, [&](size_t s) {
            const auto [from, to] = slice(s);
            varyingOf[s] = readKeys(entries, room->keysAt(from), from, to, depth, first);
            unsigned char* const moved = room->scratchAt(from);
            for (size_t byte = 0; byte < (to - from) * sizeof(Entry); byte += kPage) moved[byte] = 0;
        });
        Keyed varying{0, 0, 0};
        for (const Keyed& v : varyingOf) {
            varying.key |= v.key;
            varying.rest |= v.rest;
        }
        radixSort(room->keys(), Blocked<sizeof(Keyed)>{room->scratch().blocks}, n, varying);
        runJobs(threads, start, slices, [&](size_t s) {
            const auto [from, to] = slice(s);
            gather(entries, room->keysAt(from), room->scratchAt(from), to - from);
        });
        runJobs(threads, start, slices, [&](size_t s) {
            const auto [from, to] = slice(s);
            copyBack(entries + from, room->scratchAt(from), to - from);
        });
        // The ties: the largest first, so that no thread is left with a
        // large one at the end.
        std::vector<std::pair<size_t, size_t>> ties;
        for (size_t i = 0; i < n;) {
            const Keyed& k = *room->keysAt(i);
            size_t j = i + 1;
            while (j < n && keyEqual(*room->keysAt(j), k)) ++j;
            if (j - i > 1 && k.rest == uint32_t(kChunk + 1)) ties.emplace_back(i, j);
            i = j;
        }
        std::sort(ties.begin(), ties.end(),
                  [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
        size_t large = 0;
        while (large < ties.size() && (ties[large].second - ties[large].first) * threads > n) ++large;
        // A tie sorted by one thread needs its room in one piece: the part of
        // a block it lies in, or a room of its own (made here, by the caller).
        struct TieRoom {
            Keyed* keys;
            unsigned char* scratch;
        };
        std::vector<TieRoom> rooms;
        std::vector<std::unique_ptr<unsigned char[]>> own;
        for (size_t t = large; t < ties.size(); ++t) {
            const auto [from, to] = ties[t];
            if (BlockedRoom::oneBlock(from, to)) {
                rooms.push_back({room->keysAt(from), room->scratchAt(from)});
                continue;
            }
            own.emplace_back(new unsigned char[(to - from) * (sizeof(Keyed) + sizeof(Entry))]);
            rooms.push_back({reinterpret_cast<Keyed*>(own.back().get()), own.back().get() + (to - from) * sizeof(Keyed)});
        }
        runJobs(threads, start, ties.size() - large, [&](size_t t) {
            const auto [from, to] = ties[large + t];
            sort(begin + from, begin + to, depth + kChunk, rooms[t].keys, rooms[t].scratch);
        });
        // The large ties make rooms of their own: this one is given back
        // first.
        own.clear();
        room.reset();
        for (size_t t = 0; t < large; ++t)
            sortShared(begin + ties[t].first, begin + ties[t].second, depth + kChunk, threads, start);
    }

private:
    std::span<Entry> m_entries;
    static_assert(sizeof(Keyed) <= sizeof(Entry) && sizeof(Entry) % alignof(Keyed) == 0);
    static_assert(std::is_trivially_copyable_v<Keyed> && std::is_trivially_copyable_v<Entry>);
};

bool sameText(const Entry& a, const Entry& b)
{
    return a.size == b.size && (a.size == 0 || std::memcmp(a.units, b.units, size_t(a.size) * sizeof(char16_t)) == 0);
}

// A large table's texts are encoded by a few threads, a slice of the sorted
// entries each, into buffers of the slice's own; the caller then hands the
// stored forms to the writer in order. Encoding is mostly waiting for each
// text to arrive from memory (in sorted order the texts lie all over it),
// and the threads wait side by side.
//
// Entries a thread encodes at once.
constexpr size_t kEncodeSlice = 1024;
// A text longer than this is encoded by the caller itself, through the
// writer's PutString: a long text would make a slice's buffer large.
constexpr qsizetype kEncodedText = 4096;

// One slice's texts: for each entry, the bytes of its stored form in
// `bytes` (one after another), or kRepeat (the same text as the entry
// before it: not written again) or kOwn (left to the caller).
//
// The buffer has room for each text in the one-byte form (most texts take
// it), plus room for the longest one in the two-byte form; a text that
// finds too little room left (after texts of the two-byte form) is left to
// the caller. Room for two bytes a unit throughout would take twice the
// memory, which then may no longer be memory the heap has free.
struct EncodedSlice {
    static constexpr int32_t kRepeat = -1;
    static constexpr int32_t kOwn = -2;
    size_t from = 0, to = 0;
    std::unique_ptr<int32_t[]> sizes;
    std::unique_ptr<char[]> bytes;
    size_t room = 0;  // the size of `bytes`
    int32_t distinct = 0;  // entries not kRepeat
};

// Encodes entries[slice.from, slice.to), each text once.
void encodeSlice(const Entry* entries, EncodedSlice& slice)
{
    char* at = slice.bytes.get();
    const char* const end = at + slice.room;
    for (size_t i = slice.from; i < slice.to; ++i) {
        const Entry& e = entries[i];
        int32_t& size = slice.sizes[i - slice.from];
        if (i > 0 && sameText(e, entries[i - 1])) {
            size = EncodedSlice::kRepeat;
            continue;
        }
        ++slice.distinct;
        if (e.size > kEncodedText || end - at < zkcom::fileformat::stringBytes(e.size)) {
            size = EncodedSlice::kOwn;
            continue;
        }
        char* const stored = zkcom::fileformat::encodeString(at, QStringView(e.units, e.size));
        size = int32_t(stored - at);
        at = stored;
    }
}

}  // namespace

StringTable::Entry::Entry(const char16_t* units, qsizetype size, int32_t id)
    : units(units), size(int32_t(std::min<qsizetype>(size, qsizetype(zkcom::fileformat::MaxStringLength) + 1))), id(id)
{
}

void StringTable::Reserve(size_t count) { m_entries.reserve(count); }

void StringTable::Add(QStringView text, int32_t id)
{
    m_entries.emplace_back(text.utf16(), text.size(), id);
}

void StringTable::Sort(std::span<Entry> entries, unsigned threads, const StartThread& start)
{
    if (entries.size() < 2) return;
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    Sorter sorter(entries);
    if (threads == 1 || entries.size() < kSharedRange) sorter.sortAlone(0, entries.size(), 0);
    else sorter.sortShared(0, entries.size(), 0, threads, start);
}

std::vector<int32_t> StringTable::write(zkcom::RecordWriter& out, unsigned threads)
{
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    Sort(m_entries, threads);
    if (threads > 1 && m_entries.size() >= kSharedRange && out.Gathers()) return writeShared(out, threads);
    std::vector<int32_t> places(m_entries.size());
    int32_t count = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i == 0 || !sameText(m_entries[i], m_entries[i - 1])) ++count;
        places[i] = count - 1;
    }
    out.PutPackedLong(count);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0 && places[i] == places[i - 1]) continue;
        out.PutString(QStringView(m_entries[i].units, m_entries[i].size));
    }
    return places;
}

// The same bytes as write's loop, in the same Put steps: the count, then
// each distinct text, whether encoded by a thread or by the writer.
std::vector<int32_t> StringTable::writeShared(zkcom::RecordWriter& out, unsigned threads)
{
    const size_t count = m_entries.size();
    // The buffers are made here, by the caller, not by the threads: the
    // memory the caller's heap has free is used again.
    std::vector<EncodedSlice> slices((count + kEncodeSlice - 1) / kEncodeSlice);
    for (size_t s = 0; s < slices.size(); ++s) {
        EncodedSlice& slice = slices[s];
        slice.from = s * kEncodeSlice;
        slice.to = std::min(count, slice.from + kEncodeSlice);
        // The one-byte form of a text takes at most four bytes more than its
        // units (its header).
        qsizetype longest = 0;
        for (size_t i = slice.from; i < slice.to; ++i) {
            const qsizetype size = m_entries[i].size;
            if (size > kEncodedText) continue;
            slice.room += size_t(4 + size);
            longest = std::max(longest, size);
        }
        slice.room += size_t(longest);
        slice.sizes.reset(new int32_t[slice.to - slice.from]);
        slice.bytes.reset(new char[slice.room]);
    }
    runJobs(threads, {}, slices.size(), [&](size_t s) { encodeSlice(m_entries.data(), slices[s]); });
    int32_t distinct = 0;
    for (const EncodedSlice& slice : slices) distinct += slice.distinct;
    out.PutPackedLong(distinct);
    std::vector<int32_t> places(count);
    int32_t place = -1;
    for (EncodedSlice& slice : slices) {
        const char* at = slice.bytes.get();
        for (size_t i = slice.from; i < slice.to; ++i) {
            const int32_t size = slice.sizes[i - slice.from];
            if (size == EncodedSlice::kRepeat) {
                places[i] = place;
                continue;
            }
            places[i] = ++place;
            const Entry& e = m_entries[i];
            if (size == EncodedSlice::kOwn) {
                out.PutString(QStringView(e.units, e.size));
            } else {
                out.PutEncodedString(e.size, at, size);
                at += size;
            }
        }
        slice.bytes.reset();
    }
    return places;
}

}  // namespace kxlib
