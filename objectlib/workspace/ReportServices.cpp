// The product's reports in the workspace's service root, stated when the
// library is loaded: every document's report data provider behind its
// CreateReport (interfaces and their diagnostics, projects, searches, both
// filter kinds, substitution lists), and the property sheet's and the
// problem log's "&Print...", which build their report and run it through
// the print dialog of the root in use, tearing it down afterwards.

#include "../basics/WorkspaceServices.h"
#include "../controls/PropertySheetReport.h"
#include "../controls/frmPropertySheet.h"
#include "../documents/ProblemReport.h"
#include "../filters/ObjectFilterReport.h"
#include "../filters/PropertyFilterReport.h"
#include "../interfaces/Interface.h"
#include "../interfaces/InterfaceDiagnosticsReport.h"
#include "../interfaces/InterfaceReport.h"
#include "../interfaces/SchemaServices.h"
#include "../projects/ProjectHost.h"
#include "../projects/ProjectReport.h"
#include "../reports/Report.h"
#include "../search/Search.h"
#include "../search/SearchReport.h"
#include "../substitution/SubstitutionList.h"
#include "../substitution/SubstitutionListReport.h"
#include "../windows/main/frmWorkspace.h"
#include "../windows/problemlog/frmProblemLog.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

com::ComPtr<com::IDispatch> dispatchOf(const com::ComPtr<Report>& report)
{
    return report.as<com::IDispatch>();
}

// The print dialog of the root in use over a report: the windows' dialog,
// else the sequence a report's Interact runs (-32750 without either).
void runPrintDialog(com::IDispatch* report)
{
    const auto& dialog = WorkspaceServices::Current().get<PrintDialogSlot>();
    if (dialog) return dialog(report);
    const auto& sequence = WorkspaceServices::Current().get<Report::InteractSlot>();
    if (!sequence) zkhandler::RaiseInvalidState();
    sequence(report);
}

void stateReports()
{
    using Root = WorkspaceServices;
    Root::StateProduct<InterfaceReports::FactorySlot>([](Interface* target, bool diagnostics) {
        return dispatchOf(diagnostics ? InterfaceDiagnosticsReport::Create(target) : InterfaceReport::Create(target));
    });
    ProjectHost::Services projects = Root::Current().get<ProjectHost::ServicesSlot>();
    projects.reportFactory = [](Project* target) { return dispatchOf(ProjectReport::Create(target)); };
    Root::StateProduct<ProjectHost::ServicesSlot>(projects);
    Root::StateProduct<Search::ReportSlot>([](_Search* target) { return dispatchOf(SearchReport::Create(target)); });
    Root::StateProduct<ObjectFilter::ReportSlot>([](com::IDispatch* filter) {
        return dispatchOf(ObjectFilterReport::Create(com::ComPtr<com::IDispatch>(filter).as<_ObjectFilter>().get()));
    });
    Root::StateProduct<PropertyFilter::ReportSlot>([](com::IDispatch* filter) {
        return dispatchOf(
            PropertyFilterReport::Create(com::ComPtr<com::IDispatch>(filter).as<_PropertyFilter>().get()));
    });
    Root::StateProduct<SubstitutionList::ReportSlot>(
        [](_SubstitutionList* list) { return dispatchOf(SubstitutionListReport::Create(list)); });
    Root::StateProduct<frmProblemLog::PrintSlot>([] { ProblemReport::Render(runPrintDialog); });
    Root::StateProduct<frmPropertySheet::PrintSlot>([](frmPropertySheet* window) {
        auto report = PropertySheetReport::Create(window->controller());
        try {
            runPrintDialog(dispatchOf(report).get());
        } catch (...) {
            report->TearDown();
            throw;
        }
        report->TearDown();
    });
}

[[maybe_unused]] const bool kStated = (stateReports(), true);

}  // namespace

}  // namespace kxlib
