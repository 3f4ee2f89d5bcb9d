#include "WorkingSet.h"

#include "References.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <algorithm>
#include <random>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";

}  // namespace

void WorkingSet::clear()
{
    m_positions = {};
    m_count = m_selCount = m_exCount = m_selExCount = 0;
    m_valid = true;
}

void WorkingSet::showAdded(int32_t record)
{
    if (m_positions.capacity() < m_list.records.capacity()) m_positions.reserve(m_list.records.capacity());
    m_positions.resize(static_cast<size_t>(record));
    m_positions.push_back(record);
    m_count = record + 1;
}

int32_t WorkingSet::recordAt(int32_t position)
{
    refresh();
    if (position < 0 || position >= m_count) throw com::vbError(9);
    return m_positions[static_cast<size_t>(position)];
}

void WorkingSet::rebuild()
{
    zkhandler::guard(kClass, u"UpdateWorkingSet", [&] {
        if (m_list.view < kxReferenceView_Min || m_list.view > kxReferenceView_Max) throw com::vbError(9);
        int32_t marked = -1;
        const bool hasBookmark = !m_bookmark.isNull();
        if (hasBookmark) {
            const int32_t position = com::vb::CLng(m_bookmark);
            if (position < 0 || position >= static_cast<int32_t>(m_positions.size())) throw com::vbError(9);
            marked = m_positions[static_cast<size_t>(position)];
        }
        m_count = m_selCount = m_exCount = m_selExCount = 0;
        m_positions.clear();
        // Room for the references of the view, never more than the records.
        const size_t records = m_list.records.size();
        m_positions.reserve(m_list.view == kxReferenceViewAll
                                ? records
                                : std::min(records, static_cast<size_t>(std::max(0, m_list.statusCounts[m_list.view]))));
        for (size_t i = 0; i < m_list.records.size(); ++i) {
            const ReferenceRecord& r = m_list.records[i];
            if (m_list.view != kxReferenceViewAll && r.status() != static_cast<int>(m_list.view)) continue;
            if (r.isExcluded()) ++m_exCount;
            if (!m_list.showExcluded && r.isExcluded()) continue;
            m_positions.push_back(static_cast<int32_t>(i));
            ++m_count;
            if (r.isSelected()) {
                ++m_selCount;
                if (r.isExcluded()) ++m_selExCount;
            }
        }
        if (m_count > 1 && !m_list.sortKeys.empty()) quicksort(0, m_count - 1);
        if (hasBookmark) {
            const auto found = std::find(m_positions.begin(), m_positions.end(), marked);
            m_bookmark = found == m_positions.end()
                             ? com::Variant::null()
                             : com::Variant::i4(static_cast<int32_t>(found - m_positions.begin()));
        }
        m_valid = true;
    });
}

// Orders the positions first..last so that an earlier entry compares below
// a later one: short ranges by exchange passes, longer ones around a pivot
// chosen at random.
void WorkingSet::quicksort(int32_t first, int32_t last)
{
    zkhandler::guard(kClass, u"Quicksort", [&] {
        static std::minstd_rand random(std::random_device{}());
        auto& ws = m_positions;
        while (last - first + 1 >= 16) {
            const int32_t pivotAt = first + static_cast<int32_t>(random() % static_cast<uint32_t>(last - first + 1));
            std::swap(ws[static_cast<size_t>(pivotAt)], ws[static_cast<size_t>(last)]);
            const int32_t pivot = ws[static_cast<size_t>(last)];
            int32_t store = first;
            for (int32_t i = first; i < last; ++i) {
                if (compare(ws[static_cast<size_t>(i)], pivot) < 0)
                    std::swap(ws[static_cast<size_t>(i)], ws[static_cast<size_t>(store++)]);
            }
            std::swap(ws[static_cast<size_t>(store)], ws[static_cast<size_t>(last)]);
            // Recurse into the smaller part, loop on the larger one.
            if (store - first < last - store) {
                quicksort(first, store - 1);
                first = store + 1;
            } else {
                quicksort(store + 1, last);
                last = store - 1;
            }
        }
        for (int32_t start = first; start < last; ++start) {
            bool exchanged = false;
            for (int32_t i = last; i > start; --i) {
                if (compare(ws[static_cast<size_t>(i)], ws[static_cast<size_t>(i - 1)]) < 0) {
                    std::swap(ws[static_cast<size_t>(i)], ws[static_cast<size_t>(i - 1)]);
                    exchanged = true;
                }
            }
            if (!exchanged) break;
        }
    });
}

// A strict total order of two records by the sort keys: records that agree
// on every key are ordered by record number, the later one first.
int32_t WorkingSet::compare(int32_t a, int32_t b)
{
    return zkhandler::guard(kClass, u"Compare", [&] {
        ReferenceRecord& ra = m_list.records[static_cast<size_t>(a)];
        ReferenceRecord& rb = m_list.records[static_cast<size_t>(b)];
        int32_t result = 0;
        auto texts = [&](int32_t ia, int32_t ib) {
            return ia == ib ? 0 : m_list.strings->CaseBlindCompare(ia, ib);
        };
        for (ReferenceKeyConstants key : m_list.sortKeys) {
            switch (key) {
            case kxReferenceKeySite:
                if (ra.ParentSegment != rb.ParentSegment)
                    result = m_owner.CompareSiteNames(ra.ParentSegment, rb.ParentSegment);
                break;
            case kxReferenceKeyProperty:
                result = texts(ra.PropertyName, rb.PropertyName);
                break;
            case kxReferenceKeyValue:
                if (!ra.ValueText) m_owner.loadValueText(a, false);
                if (!rb.ValueText) m_owner.loadValueText(b, false);
                result = texts(ra.ValueText, rb.ValueText);
                break;
            case kxReferenceKeyNewValue:
                if (!ra.NewValueText) m_owner.loadValueText(a, true);
                if (!rb.NewValueText) m_owner.loadValueText(b, true);
                result = texts(ra.NewValueText, rb.NewValueText);
                break;
            case kxReferenceKeyStatus:
                result = rb.status() - ra.status();
                if (result == 0) result = texts(ra.ErrorText, rb.ErrorText);
                break;
            default:
                break;
            }
            if (result != 0) break;
        }
        if (result == 0) result = b - a;
        return m_list.descending ? -result : result;
    });
}

void WorkingSet::clearSelection()
{
    for (int32_t i = 0; i < m_count; ++i)
        m_list.records[static_cast<size_t>(m_positions[static_cast<size_t>(i)])].Flags &= ~ReferenceRecord::kSelected;
    m_selCount = m_selExCount = 0;
}

void WorkingSet::selectAll()
{
    for (int32_t i = 0; i < m_count; ++i)
        m_list.records[static_cast<size_t>(m_positions[static_cast<size_t>(i)])].Flags |= ReferenceRecord::kSelected;
    m_selCount = m_count;
    m_selExCount = m_list.showExcluded ? m_exCount : 0;
}

bool WorkingSet::setSelected(int32_t position, bool value)
{
    ReferenceRecord& r = m_list.records[static_cast<size_t>(recordAt(position))];
    if (r.isSelected() == value) return false;
    const int step = value ? 1 : -1;
    r.Flags ^= ReferenceRecord::kSelected;
    m_selCount += step;
    if (r.isExcluded()) m_selExCount += step;
    return true;
}

bool WorkingSet::setExcluded(int32_t position, bool value)
{
    ReferenceRecord& r = m_list.records[static_cast<size_t>(recordAt(position))];
    if (r.isExcluded() == value) return false;
    if (!value) {
        r.Flags &= ~ReferenceRecord::kExcluded;
        --m_exCount;
        if (r.isSelected()) --m_selExCount;
    } else {
        r.Flags |= ReferenceRecord::kExcluded;
        ++m_exCount;
        if (m_list.showExcluded) {
            if (r.isSelected()) ++m_selExCount;
        } else {
            // The reference leaves the view at once.
            if (r.isSelected()) {
                r.Flags &= ~ReferenceRecord::kSelected;
                --m_selCount;
            }
            m_positions.erase(m_positions.begin() + position);
            --m_count;
        }
    }
    return true;
}

}  // namespace kxlib
