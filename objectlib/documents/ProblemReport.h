#pragma once
// ProblemReport: the report data provider of the process's problem log,
// the "Problem Report": one section with a row per logged task (task,
// problem, numbered solutions), in ascending order of the tasks, letters
// compared without regard to case. The problem text leaves out its
// program-context trail unless diagnostic mode is on. The rows are read
// from the log each time the engine begins the section.
//
// Render builds the report, hands it to the print dialog it is given and
// tears it down afterwards, also when an error occurs (errors of the
// tear-down itself are ignored); the error then reaches the caller.
// Failure: the data members pass an error on with their context line.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <reports/DataList.h>

#include <support/Dictionary.h>

#include <functional>

namespace kxlib {

class Report;

class KXLIB_API ProblemReport : public ReportDataObject<ProblemReport> {
public:
    // The report over the log, built as Render builds it.
    static com::ComPtr<Report> Create();
    // Builds the report, runs the print dialog on it, tears it down.
    using PrintDialogRun = std::function<void(com::IDispatch* report)>;
    static void Render(const PrintDialogRun& printDialog);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

private:
    com::ComPtr<zkcom::Dictionary> m_tasks;
};

}  // namespace kxlib
