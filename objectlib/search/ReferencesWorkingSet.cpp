// The working set of the result list: the references the view shows, in
// the chosen order, with their selection and exclusion marks and counters.

#include "References.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <algorithm>
#include <random>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";

}  // namespace

namespace {

// The search that owns a list, when it listens.
com::ComPtr<IReferencesOwner> ownerOf(com::IDispatch* parent)
{
    com::ComPtr<IReferencesOwner> owner;
    if (parent) parent->QueryInterface(IReferencesOwner::iid(), owner.putVoid());
    return owner;
}

}  // namespace

void References::notifyReferencesChanged()
{
    if (auto owner = ownerOf(m_parent)) owner->OnReferencesChanged();
}

void References::notifyReferenceChanged()
{
    if (auto owner = ownerOf(m_parent)) owner->OnReferenceChanged();
}

int32_t References::recordAt(int32_t index)
{
    if (!m_workingSetValid) updateWorkingSet();
    if (index < 0 || index >= m_count) throw com::vbError(9);
    return m_workingSet[static_cast<size_t>(index)];
}

ReferenceRecord& References::at(int32_t index)
{
    return m_list.records[static_cast<size_t>(recordAt(index))];
}

// Rebuilds the working set from the records: the references of the view
// (every one for All), excluded ones only when they are shown, sorted by
// the keys; the bookmark follows its reference.
void References::updateWorkingSet()
{
    zkhandler::guard(kClass, u"UpdateWorkingSet", [&] {
        if (m_list.view < kxReferenceView_Min || m_list.view > kxReferenceView_Max) throw com::vbError(9);
        int32_t marked = -1;
        const bool hasBookmark = !m_bookmark.isNull();
        if (hasBookmark) {
            const int32_t position = com::vb::CLng(m_bookmark);
            if (position < 0 || position >= static_cast<int32_t>(m_workingSet.size())) throw com::vbError(9);
            marked = m_workingSet[static_cast<size_t>(position)];
        }
        m_count = m_selCount = m_exCount = m_selExCount = 0;
        m_workingSet.clear();
        m_workingSet.reserve(m_list.view == kxReferenceViewAll
                                 ? m_list.records.size()
                                 : static_cast<size_t>(std::max(0, m_list.statusCounts[m_list.view])));
        for (size_t i = 0; i < m_list.records.size(); ++i) {
            const ReferenceRecord& r = m_list.records[i];
            if (m_list.view != kxReferenceViewAll && r.status() != static_cast<int>(m_list.view)) continue;
            if (r.isExcluded()) ++m_exCount;
            if (!m_list.showExcluded && r.isExcluded()) continue;
            m_workingSet.push_back(static_cast<int32_t>(i));
            ++m_count;
            if (r.isSelected()) {
                ++m_selCount;
                if (r.isExcluded()) ++m_selExCount;
            }
        }
        if (m_count > 1 && !m_list.sortKeys.empty()) quicksort(0, m_count - 1);
        if (hasBookmark) {
            const auto found = std::find(m_workingSet.begin(), m_workingSet.end(), marked);
            m_bookmark = found == m_workingSet.end()
                             ? com::Variant::null()
                             : com::Variant::i4(static_cast<int32_t>(found - m_workingSet.begin()));
        }
        m_workingSetValid = true;
    });
}

// Orders the positions first..last so that an earlier entry compares below
// a later one: short ranges by exchange passes, longer ones around a pivot
// chosen at random.
void References::quicksort(int32_t first, int32_t last)
{
    zkhandler::guard(kClass, u"Quicksort", [&] {
        static std::minstd_rand random(std::random_device{}());
        auto& ws = m_workingSet;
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
int32_t References::compare(int32_t a, int32_t b)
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
                if (ra.ParentSegment != rb.ParentSegment) result = CompareSiteNames(ra.ParentSegment, rb.ParentSegment);
                break;
            case kxReferenceKeyProperty:
                result = texts(ra.PropertyName, rb.PropertyName);
                break;
            case kxReferenceKeyValue:
                if (!ra.ValueText) loadValueText(a, false);
                if (!rb.ValueText) loadValueText(b, false);
                result = texts(ra.ValueText, rb.ValueText);
                break;
            case kxReferenceKeyNewValue:
                if (!ra.NewValueText) loadValueText(a, true);
                if (!rb.NewValueText) loadValueText(b, true);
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

ReferenceViewConstants References::View()
{
    return m_list.view;
}

void References::putView(ReferenceViewConstants value)
{
    zkhandler::guard(kClass, u"View", [&] {
        if (value == m_list.view) return;
        m_list.view = value;
        m_workingSetValid = false;
        notifyReferencesChanged();
    });
}

bool References::ShowExcluded()
{
    return m_list.showExcluded;
}

void References::putShowExcluded(bool value)
{
    zkhandler::guard(kClass, u"ShowExcluded", [&] {
        if (value == m_list.showExcluded) return;
        m_list.showExcluded = value;
        m_workingSetValid = false;
        notifyReferencesChanged();
    });
}

void References::SetOrder(const com::Variant& KeyList, int16_t KeyCount, bool Descending)
{
    zkhandler::guard(kClass, u"SetOrder", [&] {
        std::vector<ReferenceKeyConstants> keys;
        if (KeyCount > 0) {
            const com::Variant& list = KeyList.deref();
            if (!list.isArray()) zkhandler::RaiseInvalidArgument(QStringLiteral("KeyList"), list);
            const auto array = list.arrayVal();
            for (int32_t i = 0; i < KeyCount; ++i)
                keys.push_back(
                    static_cast<ReferenceKeyConstants>(array->at({array->lbound() + i}).converted(com::VT_I4).i4Val()));
        }
        m_list.sortKeys = std::move(keys);
        m_list.descending = Descending;
        m_workingSetValid = false;
        notifyReferencesChanged();
    });
}

void References::InvalidateWorkingSet()
{
    m_workingSetValid = false;
}

com::Variant References::Bookmark()
{
    return m_bookmark;
}

void References::putBookmark(const com::Variant& value)
{
    m_bookmark = value.deref();
}

int32_t References::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        return m_count;
    });
}

int32_t References::ErrorCount()
{
    return zkhandler::guard(kClass, u"ErrorCount", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        return m_list.errorCount;
    });
}

int32_t References::SelCount()
{
    return zkhandler::guard(kClass, u"SelCount", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        return m_selCount;
    });
}

int32_t References::ExCount()
{
    return zkhandler::guard(kClass, u"ExCount", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        return m_exCount;
    });
}

int32_t References::SelExCount()
{
    return zkhandler::guard(kClass, u"SelExCount", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        return m_selExCount;
    });
}

int32_t References::StatusCount(ReferenceStatusConstants Status)
{
    return zkhandler::guard(kClass, u"StatusCount", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        if (Status < kxReferenceStatus_Min || Status > kxReferenceStatus_Max) throw com::vbError(9);
        return m_list.statusCounts[Status];
    });
}

void References::ClearSelection()
{
    zkhandler::guard(kClass, u"ClearSelection", [&] {
        for (int32_t i = 0; i < m_count; ++i)
            m_list.records[static_cast<size_t>(m_workingSet[static_cast<size_t>(i)])].Flags &=
                ~ReferenceRecord::kSelected;
        m_selCount = m_selExCount = 0;
    });
}

void References::SelectAll()
{
    zkhandler::guard(kClass, u"SelectAll", [&] {
        for (int32_t i = 0; i < m_count; ++i)
            m_list.records[static_cast<size_t>(m_workingSet[static_cast<size_t>(i)])].Flags |=
                ReferenceRecord::kSelected;
        m_selCount = m_count;
        m_selExCount = m_list.showExcluded ? m_exCount : 0;
    });
}

bool References::IsSelected(int32_t Index)
{
    return zkhandler::guard(kClass, u"IsSelected", [&] { return at(Index).isSelected(); });
}

bool References::IsExcluded(int32_t Index)
{
    return zkhandler::guard(kClass, u"IsExcluded", [&] { return at(Index).isExcluded(); });
}

void References::putIsSelected(int32_t Index, bool value)
{
    zkhandler::guard(kClass, u"IsSelected", [&] {
        ReferenceRecord& r = at(Index);
        if (r.isSelected() == value) return;
        const int step = value ? 1 : -1;
        r.Flags ^= ReferenceRecord::kSelected;
        m_selCount += step;
        if (r.isExcluded()) m_selExCount += step;
    });
}

void References::putIsExcluded(int32_t Index, bool value)
{
    zkhandler::guard(kClass, u"IsExcluded", [&] {
        ReferenceRecord& r = at(Index);
        if (r.isExcluded() == value) return;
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
                m_workingSet.erase(m_workingSet.begin() + Index);
                --m_count;
            }
        }
        notifyReferenceChanged();
    });
}

void References::GetSelectedItems(com::Variant& ItemList, int32_t& ItemCount)
{
    zkhandler::guard(kClass, u"GetSelectedItems", [&] {
        if (!m_workingSetValid) updateWorkingSet();
        auto list = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(m_selCount) + 1);
        ItemCount = 0;
        for (int32_t position = 0; position < m_count; ++position) {
            if (!m_list.records[static_cast<size_t>(m_workingSet[static_cast<size_t>(position)])].isSelected())
                continue;
            list->element(static_cast<uint32_t>(ItemCount)) = com::Variant(position);
            ++ItemCount;
        }
        ItemList = com::Variant::array(list);
    });
}

}  // namespace kxlib
