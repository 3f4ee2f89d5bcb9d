#pragma once
// SubstitutionListReport: the report data provider of one substitution
// list, the "Substitution List Report" (portrait): the list's name, file
// facts and pair count as property/value rows, then its pairs (find what,
// replace with) in list order. The rows of the first section are read from
// the list each time the engine begins it. The report holds the provider,
// the provider the list.
//
// Failure: every member passes an error on with its context line; Create
// returns no report when a step fails. Concurrency: user-interface thread
// only.

#include "SubstitutionList.h"

#include <Kxlib.h>
#include <reports/DataList.h>

#include <memory>

namespace kxlib {

class Report;

class KXLIB_API SubstitutionListReport : public ReportDataObject<SubstitutionListReport> {
public:
    static com::ComPtr<Report> Create(_SubstitutionList* target);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

private:
    com::ComPtr<_SubstitutionList> m_list;
    std::unique_ptr<DataList> m_rows;
};

}  // namespace kxlib
