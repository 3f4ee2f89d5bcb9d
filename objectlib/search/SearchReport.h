#pragma once
// SearchReport: the report data provider of one search document, the
// "Search Report" (landscape): the search's criteria and the statistics of
// its last run; the criteria the results were found with, when the
// criteria changed since (a section of its own); and the results, every
// reference of the working set in its current order or, while references
// are selected and the user keeps the restriction, only the selected ones.
// Create takes the search's references once (loading its results when
// needed) and decides then whether the criteria changed. The report holds
// the provider, the provider the search and its references.
//
// Failure: every member passes an error on with its context line; Create
// returns no report when a step fails.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <reports/DataList.h>

#include <memory>
#include <vector>

namespace kxlib {

class Report;
class References;
class SearchSpec;
struct _Search;

class KXLIB_API SearchReport : public ReportDataObject<SearchReport> {
public:
    static com::ComPtr<Report> Create(_Search* target);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

    // The rows of one set of criteria, as both property sections list them.
    static void AddCriteria(DataList& rows, SearchSpec* criteria);

private:
    bool isResults(int32_t section) const { return section > (m_criteriaChanged ? 1 : 0); }

    com::ComPtr<_Search> m_search;
    com::ComPtr<References> m_references;
    bool m_criteriaChanged = false;
    std::unique_ptr<DataList> m_summary;
    std::vector<int32_t> m_selected;
    int32_t m_selectedCount = -1;
};

}  // namespace kxlib
