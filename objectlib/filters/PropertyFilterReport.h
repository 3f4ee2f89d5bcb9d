#pragma once
// PropertyFilterReport: the "Property Filter Report" of one property
// filter, its name, file facts and text as property/value rows
// (FilterReport.h).

#include "FilterReport.h"
#include "PropertyFilter.h"

namespace kxlib {

class KXLIB_API PropertyFilterReport : public FilterReport<PropertyFilterReport, _PropertyFilter> {
public:
    static constexpr char16_t kClassName[] = u"PropertyFilterReport";
    static constexpr char16_t kReportName[] = u"Property Filter Report";
    static constexpr char16_t kSectionName[] = u"PropertyFilter";
    static constexpr ObjectTypeConstants kType = kxObjectTypePropertyFilter;
};

}  // namespace kxlib
