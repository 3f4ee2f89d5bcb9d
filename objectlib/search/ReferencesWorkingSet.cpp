// The members of References that show its working set (WorkingSet.h): the
// view, the order, the counts, the selection and exclusion marks.

#include "References.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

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
    if (auto owner = ownerOf(m_parent.get())) owner->OnReferencesChanged();
}

void References::notifyReferenceChanged()
{
    if (auto owner = ownerOf(m_parent.get())) owner->OnReferenceChanged();
}

int32_t References::recordAt(int32_t index)
{
    return m_workingSet.recordAt(index);
}

ReferenceRecord& References::at(int32_t index)
{
    return m_list.records[static_cast<size_t>(recordAt(index))];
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
        m_workingSet.invalidate();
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
        m_workingSet.invalidate();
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
        m_workingSet.invalidate();
        notifyReferencesChanged();
    });
}

void References::InvalidateWorkingSet()
{
    m_workingSet.invalidate();
}

com::Variant References::Bookmark()
{
    return m_workingSet.bookmark();
}

void References::putBookmark(const com::Variant& value)
{
    m_workingSet.setBookmark(value);
}

int32_t References::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] {
        m_workingSet.refresh();
        return m_workingSet.count();
    });
}

int32_t References::ErrorCount()
{
    return zkhandler::guard(kClass, u"ErrorCount", [&] {
        m_workingSet.refresh();
        return m_list.errorCount;
    });
}

int32_t References::SelCount()
{
    return zkhandler::guard(kClass, u"SelCount", [&] {
        m_workingSet.refresh();
        return m_workingSet.selCount();
    });
}

int32_t References::ExCount()
{
    return zkhandler::guard(kClass, u"ExCount", [&] {
        m_workingSet.refresh();
        return m_workingSet.exCount();
    });
}

int32_t References::SelExCount()
{
    return zkhandler::guard(kClass, u"SelExCount", [&] {
        m_workingSet.refresh();
        return m_workingSet.selExCount();
    });
}

int32_t References::StatusCount(ReferenceStatusConstants Status)
{
    return zkhandler::guard(kClass, u"StatusCount", [&] {
        m_workingSet.refresh();
        if (Status < kxReferenceStatus_Min || Status > kxReferenceStatus_Max) throw com::vbError(9);
        return m_list.statusCounts[Status];
    });
}

void References::ClearSelection()
{
    zkhandler::guard(kClass, u"ClearSelection", [&] { m_workingSet.clearSelection(); });
}

void References::SelectAll()
{
    zkhandler::guard(kClass, u"SelectAll", [&] { m_workingSet.selectAll(); });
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
    zkhandler::guard(kClass, u"IsSelected", [&] { m_workingSet.setSelected(Index, value); });
}

void References::putIsExcluded(int32_t Index, bool value)
{
    zkhandler::guard(kClass, u"IsExcluded", [&] {
        if (m_workingSet.setExcluded(Index, value)) notifyReferenceChanged();
    });
}

void References::GetSelectedItems(com::Variant& ItemList, int32_t& ItemCount)
{
    zkhandler::guard(kClass, u"GetSelectedItems", [&] {
        m_workingSet.refresh();
        auto list = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(m_workingSet.selCount()) + 1);
        ItemCount = 0;
        const std::vector<int32_t>& positions = m_workingSet.positions();
        for (int32_t position = 0; position < m_workingSet.count(); ++position) {
            if (!m_list.records[static_cast<size_t>(positions[static_cast<size_t>(position)])].isSelected())
                continue;
            list->element(static_cast<uint32_t>(ItemCount)) = com::Variant(position);
            ++ItemCount;
        }
        ItemList = com::Variant::array(list);
    });
}

}  // namespace kxlib
