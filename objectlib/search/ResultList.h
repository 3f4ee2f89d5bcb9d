#pragma once
// ResultList: the model of a search's result list. Every hit of the
// search's last run is a record naming the value found, its site (a chain
// of shared site segments from the project down to the component that
// holds the value), its status and its replacement value; beside them the
// counts by status, the error count, and the view and order the list was
// last shown in (all of them kept in the search file).
//
// Texts (names, string values, the texts of Single, Double and Date values,
// error texts) are held as ids of the process's value dictionary; every id
// a record or segment holds counts one reference there and is given back by
// ClearEntries. Single, Double and Date values are held as texts that
// convert back to exactly the value found, in the runtime's invariant form,
// so saving, loading and undoing give back the very value.
//
// The fields are the model's own and are read and written by the parts of
// References (the automation object): its working set (WorkingSet), its
// result file (ResultFile), its cursor (ResultCursor) and its replacement
// run (ReplacementRun). Failure behaviour: StoreValue raises the overflow error
// for a number beyond 32 bits and what the dictionary raises; nothing else
// here raises but the dictionary. Concurrency and lifetime: the
// user-interface thread only; owned by its References.

#include "ReferencesInterface.h"

#include <support/Dictionary.h>

#include <array>
#include <cmath>
#include <vector>

namespace kxlib {

// One step of the path from a project down to the component that holds a
// value; shared by every record of that component.
struct SiteSegment {
    int32_t ParentSegment = -1;
    int32_t InterfaceName = 0;  // string id; 0 for a root
    int32_t ClassName = 0;      // string id; 0 for a root
    int32_t PropertyName = 0;   // string id; at depth 1 the collection name
    int32_t ObjectName = 0;     // Named: string id; Indexed: the index; Unindexed: 0
    int32_t NewName = 0;        // Named: string id of the name after a rename; 0 = unchanged
    uint16_t Flags = 0;

    int depth() const { return Flags & 0x000F; }
    SegTypeConstants segType() const { return static_cast<SegTypeConstants>((Flags >> 4) & 0x3); }
};

// One hit.
struct ReferenceRecord {
    int32_t ParentSegment = -1;
    int32_t PropertyName = 0;  // string id
    int32_t Value = 0;         // the number, or the string id of its text (types 4, 5, 7, 8)
    int32_t NewValue = 0;      // same form; 0 unless Pending or Completed
    int32_t ErrorText = 0;     // string id; 0 = none
    int16_t ElementIndex = -1;
    uint16_t Flags = 0;
    int32_t ValueText = 0;
    int32_t NewValueText = 0;
    int32_t ValueMask = 0;
    int32_t NewValueMask = 0;

    ReferenceStatusConstants status() const { return static_cast<ReferenceStatusConstants>(Flags & 0x3); }
    com::VARTYPE type() const { return static_cast<com::VARTYPE>((Flags >> 2) & 0x1F); }
    bool hasNewValue() const { return (Flags & 0x2) != 0; }
    bool isExcluded() const { return (Flags & kExcluded) != 0; }
    bool isSelected() const { return (Flags & kSelected) != 0; }

    static constexpr uint16_t kStatusMask = 0x0003;
    static constexpr uint16_t kHasElementIndex = 0x0080;  // in the file only
    static constexpr uint16_t kHasErrorText = 0x0100;     // in the file only
    static constexpr uint16_t kExcluded = 0x0200;
    static constexpr uint16_t kSelected = 0x0400;         // never written
};

// One level of a hit's site as the search passes it to Add.
struct SiteLevel {
    int32_t InterfaceName = 0;
    int32_t ClassName = 0;
    int32_t PropertyName = 0;
    int32_t ObjectName = 0;
    SegTypeConstants SegType = kxSegTypeUnindexed;
};

struct KXLIB_API ResultList {
    // The deepest level of a site below the project: a segment's depth
    // takes four bits of its flags.
    static constexpr int kMaxDepth = 15;

    com::ComPtr<zkcom::IDictionary> strings;  // the value dictionary

    std::vector<SiteSegment> segments;
    int32_t segmentCapacity = 0;
    std::vector<ReferenceRecord> records;
    int32_t recordCapacity = 0;
    std::array<int32_t, 4> statusCounts{};
    int32_t errorCount = 0;
    int32_t reserved = 0;

    // How the list is shown (kept in the file with the list).
    ReferenceViewConstants view = kxReferenceViewAll;
    bool showExcluded = false;
    std::vector<ReferenceKeyConstants> sortKeys;
    bool descending = false;

    // Whether a type's values are held as numbers (Boolean as -1 or 0), or
    // as texts.
    static bool IsNumberType(com::VARTYPE type);
    static bool IsTextType(com::VARTYPE type);

    // One more reference to a held text (0 stays 0), and one given back.
    int32_t Hold(int32_t id) { return id ? strings->AddSecondaryReference(id) : 0; }
    void Release(int32_t id)
    {
        if (id && strings) strings->RemoveReference(id);
    }
    // A value in the form a record holds it (a reference taken for a text),
    // and that form given back.
    int32_t StoreValue(const com::Variant& value, com::VARTYPE type);
    void ReleaseValue(int32_t stored, com::VARTYPE type)
    {
        if (IsTextType(type)) Release(stored);
    }
    // The typed value held in one value field of a record.
    com::Variant TypedValue(int32_t held, com::VARTYPE type);
    // Makes room for one more entry: the capacity grows by a quarter and 64.
    template <class T>
    static void Grow(std::vector<T>& items, int32_t& capacity)
    {
        if (static_cast<int32_t>(items.size()) < capacity) return;
        capacity = static_cast<int32_t>(std::lround(capacity * 1.25 + 64));
        items.reserve(static_cast<size_t>(capacity));
    }
    // Gives back every text the segments and records hold and empties them,
    // with the counts; the view and order stay.
    void ClearEntries();

    // The exact text a Single, Double or Date value is held as, and the
    // value read back from it.
    static QString ExactText(const com::Variant& value);
    static com::Variant FromExactText(const QString& text, com::VARTYPE type);
};

}  // namespace kxlib
