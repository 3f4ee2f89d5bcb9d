#pragma once
// ProjectReport: the report data provider of one project document, the
// "Project Report" (portrait): the project's document properties, then a
// section for each of its collections with a row for each named object
// (name, type, readable, updatable, version). Creating and printing the
// report read the collections and objects through the project's driver.
// Create builds the report with the provider as its data source; the report
// holds the provider, the provider the project.
//
// Failure: every member passes an error on with its context line; Create
// returns no report when a step fails. A driver that cannot list a
// collection leaves it empty (the project reports that problem).
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <reports/DataList.h>

#include <array>
#include <memory>
#include <vector>

namespace kxlib {

class Project;
class Report;

class KXLIB_API ProjectReport : public ReportDataObject<ProjectReport> {
public:
    static com::ComPtr<Report> Create(Project* target);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

private:
    // Name, type, readable, updatable and version of one object.
    using Row = std::array<QString, 5>;

    com::ComPtr<Project> m_project;
    std::unique_ptr<DataList> m_summary;
    std::vector<Row> m_rows;
};

}  // namespace kxlib
