#pragma once
// ObjectFilterReport: the "Object Filter Report" of one object filter, its
// name, file facts and text as property/value rows (FilterReport.h).

#include "FilterReport.h"
#include "ObjectFilter.h"

namespace kxlib {

class KXLIB_API ObjectFilterReport : public FilterReport<ObjectFilterReport, _ObjectFilter> {
public:
    static constexpr char16_t kClassName[] = u"ObjectFilterReport";
    static constexpr char16_t kReportName[] = u"Object Filter Report";
    static constexpr char16_t kSectionName[] = u"ObjectFilter";
    static constexpr ObjectTypeConstants kType = kxObjectTypeObjectFilter;
};

}  // namespace kxlib
