#include "ProblemReport.h"

#include "../errors/Utility.h"

#include "../Object.h"
#include "../basics/ProductInfo.h"
#include "../reports/DataList.h"
#include "../reports/Report.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"ProblemReport";

// "(1) name" CR LF "description", the further solutions after a blank line.
QString solutionsText(IProblemWrapper* problem)
{
    QString text;
    for (int32_t i = 0, n = problem->SolutionCount(); i < n; ++i) {
        if (i > 0) text += QStringLiteral("\r\n\r\n");
        text += u'(' + QString::number(i + 1) + QStringLiteral(") ") + problem->SolutionName(i) +
                QStringLiteral("\r\n") + problem->SolutionDescription(i);
    }
    return text;
}

}  // namespace

com::ComPtr<Report> ProblemReport::Create()
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<ProblemReport>();
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Problem Report"), provider.get());
        const QString heading = Utility::ProductInfo()->Name() + QStringLiteral(" Problem Log");
        report->putHeading(heading);
        auto section = report->Sections()->Add(heading);
        section->putHeading(QStringLiteral("Problems"));
        for (const char16_t* column : {u"Task", u"Problem", u"Solutions"})
            AddColumn(section, QString::fromUtf16(column));
        // A task reads "Procedure(component.class.procedure.line)": it breaks
        // at its points as well as at spaces, never inside a name.
        section->Columns()->Item(0)->putWordDelimiters(QStringLiteral(" .("));
        report->LoadSetup();
        return report;
    });
}

void ProblemReport::Render(const PrintDialogRun& printDialog)
{
    com::ComPtr<Report> report;
    try {
        report = Create();
        if (!printDialog) zkhandler::RaiseInvalidState();
        printDialog(report.get());
        report->TearDown();
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, kClass, u"Render", zkhandler::LineOf(e, __LINE__));
        try {
            if (report) report->TearDown();
        } catch (const com::Error&) {
        }
        zkhandler::PromoteCaptured(captured);
    }
}

void ProblemReport::BeforeSection(int32_t, bool)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        auto tasks = make<zkcom::Dictionary>();
        auto log = Utility::ProblemLog();
        for (int32_t i = 0, n = log->Count(); i < n; ++i) tasks->AddReference(log->Item(com::Variant::i4(i))->Task());
        m_tasks = tasks;
    });
}

void ProblemReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        if (SectionIndex == 0) RowCount = m_tasks ? m_tasks->ItemCount() : 0;
    });
}

void ProblemReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        if (SectionIndex != 0) return;
        if (!m_tasks) zkhandler::RaiseInvalidState();
        const int32_t id = m_tasks->Find(com::Variant::i4(RowIndex));
        if (id == 0) throw com::vbError(9);
        const QString task = m_tasks->Item(id);
        auto problem = Utility::ProblemLog()->Item(com::Variant(task));
        QString description = problem->Description();
        if (!Utility::DiagnosticMode()) description = zkhandler::StripProgramContext(description);
        DataList::SetCell(Text, 0, task);
        DataList::SetCell(Text, 1, description);
        DataList::SetCell(Text, 2, solutionsText(problem.get()));
    });
}

void ProblemReport::AfterSection(int32_t)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] { m_tasks = nullptr; });
}

}  // namespace kxlib
