#pragma once
// ObjectCacheStrings: the string table of a project file, made in one pass
// from the caches' ItemIDs of the value dictionary. Every string of the
// caches is noted by its ItemID; Write sorts the distinct texts in the
// library's case-sensitive key order (UTF-16 code units, a prefix first),
// writes their count and the texts, and from then on Position gives a
// noted ItemID's place in that order. Equal texts share one place.
//
// The table reads the value dictionary only: it takes no reference there
// and changes nothing in it, so a save that fails leaves the dictionary as
// it was. The ItemIDs noted must stay live until the table is written (the
// caches hold them for the length of a save).
//
// Failure behaviour: errors are com::Error. Add of an ItemID below 1 or
// after Write, and Position of an ItemID not noted or before Write, raise
// the invalid-argument error (-32751); Write raises what the dictionary or
// the file raises, and the invalid-state error when called again; a table
// whose Write failed gives no positions. Written through a RecordWriter,
// the table counts as written once the writer holds it (a failure of the
// file after that fails the save the table belongs to). Concurrency:
// user-interface thread only. Lifetime: one save.

#include <Kxlib.h>

#include <support/Dictionary.h>
#include <support/RecordWriter.h>

#include <cstdint>
#include <vector>

namespace kxlib {

class KXLIB_API ObjectCacheStrings {
public:
    explicit ObjectCacheStrings(com::ComPtr<zkcom::IDictionary> dictionary);

    // Both are called once for every string of every cache in a save: the
    // common case is decided inline, the rest out of line.
    void Add(int32_t itemId)
    {
        if (itemId < 1 || m_written || size_t(itemId) >= m_positions.size()) return addOutside(itemId);
        int32_t& place = m_positions[size_t(itemId)];
        if (place != kUnseen) return;
        place = 0;
        ++m_noted;
    }
    // The packed count of distinct texts, then the texts in order.
    void Write(zkcom::IFile* file);
    void Write(zkcom::RecordWriter& out);
    int32_t Position(int32_t itemId) const
    {
        if (!m_written || itemId < 1 || size_t(itemId) >= m_positions.size() || m_positions[size_t(itemId)] == kUnseen)
            refuse(itemId);
        return m_positions[size_t(itemId)];
    }

private:
    static constexpr int32_t kUnseen = -1;
    // Add of an ItemID the places do not reach yet (or one refused).
    void addOutside(int32_t itemId);
    [[noreturn]] static void refuse(int32_t itemId);
    com::ComPtr<zkcom::IDictionary> m_dictionary;
    std::vector<int32_t> m_positions;  // ItemID -> place, kUnseen when not noted
    size_t m_noted = 0;                // the ItemIDs noted
    size_t m_expectedIds = 0;          // the size the places are first made at
    bool m_written = false;
};

}  // namespace kxlib
