#pragma once
// PropertySheetReport: the report data side of the property sheet window,
// the "Property Sheet" report: one section under the sheet's title with a
// row for each row of the sheet (caption, the value read from the data
// source when the row is laid out or drawn, description). The report holds
// the provider, the provider the sheet's controller.
//
// Failure: every member passes an error on with its context line; Create
// returns no report when a step fails. Concurrency: user-interface thread
// only.

#include <Kxlib.h>
#include <reports/DataList.h>

namespace kxlib {

class PropertySheet;
class Report;

class KXLIB_API PropertySheetReport : public ReportDataObject<PropertySheetReport> {
public:
    static com::ComPtr<Report> Create(PropertySheet* controller);

    // IReportData: the section index is not looked at.
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

private:
    com::ComPtr<PropertySheet> m_controller;
};

}  // namespace kxlib
