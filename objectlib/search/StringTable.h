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
// character and most steps touch no text at all.
//
// Failure behaviour: errors are com::Error from the writer (as the file's
// Put members raise them); nothing is reported placed when the writer
// fails. The bytes reach the file when the caller flushes the writer.
// Concurrency: one thread. Lifetime: the texts are viewed, not copied: each
// must stay alive and unchanged from Add until Write returns.

#include "../Kxlib.h"

#include <support/RecordWriter.h>

#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace kxlib {

class KXLIB_API StringTable {
public:
    struct Entry {
        const char16_t* units;
        qsizetype size;
        int32_t id;
    };

    void Add(QStringView text, int32_t id);
    // The packed count of distinct texts, then the texts in order; then
    // placed(id, place) for every entry added, in the table's order.
    void Write(zkcom::RecordWriter& out, const std::function<void(int32_t id, int32_t place)>& placed);

    // The order Write writes in; equal texts end up next to each other.
    static void Sort(std::vector<Entry>& entries);

private:
    std::vector<Entry> m_entries;
};

}  // namespace kxlib
