#include "FilterEditors.h"

#include "../document/EditorWindow.h"

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr int kIconObjectFilter = 8;
constexpr int kIconPropertyFilter = 10;
constexpr int32_t kTopicUsingObjectFilters = 25;
constexpr int32_t kTopicUsingPropertyFilters = 31;

using FilterEditorHold = EditorHold<FilterEditorWindow, IFilterEditor, com::IDispatch>;

}  // namespace

const FilterEditorKind& frmObjectFilter::Kind()
{
    static const FilterEditorKind kind{QStringLiteral("frmObjectFilter"), kxObjectTypeObjectFilter, kIconObjectFilter,
                                       kTopicUsingObjectFilters,          Singleton::ObjectFilterBuilder,
                                       Singleton::ObjectFilters};
    return kind;
}

const FilterEditorKind& frmPropertyFilter::Kind()
{
    static const FilterEditorKind kind{QStringLiteral("frmPropertyFilter"), kxObjectTypePropertyFilter,
                                       kIconPropertyFilter,                   kTopicUsingPropertyFilters,
                                       Singleton::PropertyFilterBuilder,      Singleton::PropertyFilters};
    return kind;
}

frmObjectFilter::frmObjectFilter() : FilterEditorWindow(Kind()) {}
frmPropertyFilter::frmPropertyFilter() : FilterEditorWindow(Kind()) {}

std::unique_ptr<IFilterEditor> MakeObjectFilterEditor()
{
    return std::make_unique<FilterEditorHold>(new frmObjectFilter());
}

std::unique_ptr<IFilterEditor> MakePropertyFilterEditor()
{
    return std::make_unique<FilterEditorHold>(new frmPropertyFilter());
}

}  // namespace kxlib
