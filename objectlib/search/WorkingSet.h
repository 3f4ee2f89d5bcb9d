#pragma once
// WorkingSet: the references of a result list that its view shows, in the
// order of its sort keys, with the counts of the selected and excluded ones
// and the bookmark. A position is an index into the set; each position names
// a record of the list (ResultList). The set goes stale when the view, the
// exclusion display, the order or the records change (invalidate) and is
// rebuilt on the next refresh: the references of the view (every one for
// All), excluded ones only when they are shown, sorted by the keys, the
// bookmark following its reference. The selection and exclusion marks live
// in the records; the set keeps their counts.
//
// The counts and positions read as they stand: a caller that needs them
// current refreshes first (the automation members of References do, as
// their contract says; ClearSelection and SelectAll act on the set as it
// stands).
//
// Failure behaviour: raises com::Error with the context line
// "References.<member>": refresh raises the subscript error 9 for a view
// outside its range or a bookmark outside the set, recordAt for a position
// outside it; the sort raises what reading a value's text raises. Nothing
// is changed by a refresh that fails before the set is rebuilt.
// Concurrency and lifetime: the user-interface thread only; owned by its
// References, with the list it reads (both outlive it).

#include "ResultList.h"

#include <com/Variant.h>

#include <vector>

namespace kxlib {

class References;

class WorkingSet {
public:
    WorkingSet(ResultList& list, References& owner) : m_list(list), m_owner(owner) {}

    bool valid() const { return m_valid; }
    // The next refresh rebuilds the set.
    void invalidate() { m_valid = false; }
    // The records were replaced (a load): the set is stale and nothing is
    // counted as selected.
    void forgetSelection()
    {
        m_valid = false;
        m_selCount = m_selExCount = 0;
    }
    // An empty list: an empty set that is current.
    void clear();
    // The record just added (the list's last) shows at its own position.
    void showAdded(int32_t record);
    // Rebuilds a stale set.
    void refresh()
    {
        if (!m_valid) rebuild();
    }

    // The record at a position, after a refresh; 9 outside the set.
    int32_t recordAt(int32_t position);
    // The records of the set by position, as it stands.
    const std::vector<int32_t>& positions() const { return m_positions; }
    int32_t count() const { return m_count; }
    int32_t selCount() const { return m_selCount; }
    int32_t exCount() const { return m_exCount; }
    int32_t selExCount() const { return m_selExCount; }

    // Marks every reference of the set unselected, or selected.
    void clearSelection();
    void selectAll();
    // Marks the reference at a position, after a refresh; an exclusion while
    // excluded ones are hidden takes it out of the set (and its selection
    // off) at once. False when the mark was already so.
    bool setSelected(int32_t position, bool value);
    bool setExcluded(int32_t position, bool value);

    // A position of the set, or Null; moved to its reference's new position
    // by a rebuild.
    const com::Variant& bookmark() const { return m_bookmark; }
    void setBookmark(const com::Variant& value) { m_bookmark = value.deref(); }

private:
    void rebuild();
    void quicksort(int32_t first, int32_t last);
    int32_t compare(int32_t a, int32_t b);

    ResultList& m_list;
    References& m_owner;  // the site names and the value texts the sort reads
    std::vector<int32_t> m_positions;
    int32_t m_count = 0;
    bool m_valid = true;
    int32_t m_selCount = 0;
    int32_t m_exCount = 0;
    int32_t m_selExCount = 0;
    com::Variant m_bookmark = com::Variant::null();
};

}  // namespace kxlib
