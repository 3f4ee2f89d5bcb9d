#pragma once
// StringTable: the string table of a stored file (the project file's and the
// search file's), written from texts the caller names by an id of its own.
// Write puts the texts in the library's case-sensitive key order (UTF-16
// code units compared one by one, a text before every longer text it
// begins; zkcom::compareKeys(..., false)), writes the packed count of
// distinct texts and each distinct text once, and reports the place of
// every id added. Equal texts share one place, whichever ids name them.
//
// The texts are sorted by chunks of four code units packed into 64-bit
// keys, ordered by a radix sort (large ranges) or a sort of the small keys;
// only texts whose keys tie are looked at again, from the next chunk on,
// so the comparison of two long texts never starts over from their first
// character and most steps touch no text at all. A large table is sorted by
// a few threads at once: they read the keys of slices of the table, move
// its entries slice by slice and sort the ranges of tied keys side by side.
// That is safe because the texts are only read (nothing may change them
// until Write returns, see Lifetime) and every thread writes only its own
// places of the table and of the sort's own scratch arrays; each step waits
// for all its threads to end before the next one starts. The texts of a
// large table are then encoded by the same number of threads, a slice of
// the sorted entries each, into buffers of the slice's own; the caller
// hands the stored forms to the writer in order, each as PutString would
// have gathered its text. The threads are the one speed-up of this module:
// kxsearchbench's save of 100,000 references took 0.242 s with them and
// 0.392 s on one thread in the median of three paired runs on a busy
// machine (whose best runs, 0.229 s and 0.098 s, did not agree).
//
// Failure behaviour: errors are com::Error from the writer (as the file's
// Put members raise them); nothing is reported placed when the writer
// fails. The bytes reach the file when the caller flushes the writer.
// Concurrency: called from one thread at a time; every piece of the sort's
// and the encoding's work has ended before Sort or Write returns. Lifetime: the texts are viewed, not
// copied: each must stay alive and unchanged from Add until Write returns.

#include <Kxlib.h>

#include <support/RecordWriter.h>

#include <QStringView>

#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace kxlib {

class KXLIB_API StringTable {
public:
    struct Entry {
        Entry() = default;
        // A text longer than a stored text can be is kept as one unit longer
        // than that limit: its write fails the same way whatever its length.
        Entry(const char16_t* units, qsizetype size, int32_t id);

        const char16_t* units;
        int32_t size;  // in 32 bits, so that an entry fills 16 bytes
        int32_t id;
    };

    // Room for `count` entries, when the caller knows how many it adds.
    void Reserve(size_t count);
    void Add(QStringView text, int32_t id);
    // The packed count of distinct texts, then the texts in order; then
    // placed(id, place) for every entry added, in the table's order (a
    // template: it is called once for every entry).
    // A large table's texts are encoded by up to `threads` threads, as for
    // Sort (0: as many as the machine has, at most four).
    template <class Placed>
    void Write(zkcom::RecordWriter& out, const Placed& placed, unsigned threads = 0)
    {
        const std::vector<int32_t> places = write(out, threads);
        for (size_t i = 0; i < m_entries.size(); ++i) placed(m_entries[i].id, places[i]);
    }

    using StartThread = std::function<std::thread(std::function<void()>)>;
    // The order Write writes in; equal texts end up next to each other.
    // A large table is sorted by up to `threads` threads, the caller's
    // included (0: as many as the machine has, at most four), each started
    // by `start` (std::thread when empty). A thread that cannot be started
    // (start throws) leaves its share to the others, the caller at worst:
    // the order is the same whatever number of threads runs. Every thread
    // started has ended when Sort returns.
    static void Sort(std::span<Entry> entries, unsigned threads = 0, const StartThread& start = {});

private:
    // Sorts the entries, writes the count and the texts, and gives each
    // entry's place (by its place in the sorted entries).
    std::vector<int32_t> write(zkcom::RecordWriter& out, unsigned threads);
    // write's steps after the sort, for a large table and a writer that
    // gathers: the texts encoded by the threads.
    std::vector<int32_t> writeShared(zkcom::RecordWriter& out, unsigned threads);

    std::vector<Entry> m_entries;
};

}  // namespace kxlib
