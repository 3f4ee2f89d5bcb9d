// The windows' view of a report object of the engine: its settings,
// sections and selection reach the report's own members, the printers are
// the process's, and the print dialog takes only report objects.

#include "PrintResponder.h"

#include <windows/print/PrintDialog.h>

#include <controls/tests/ControlsTestSupport.h>

#include <reports/Pages.h>
#include <reports/Report.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/Printer.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using kxlib::PrintedReport;
using kxtest::print::PrintAnswers;

// Rows of two columns per section, every tenth cell of two lines.
class Rows : public com::DispatchObject<Rows, kxlib::_IReportData> {
public:
    static const com::InterfaceDescription& dispatchTable() { return kxlib::IReportData::dispatchTable(); }
    // Rows of the second section. It stays 0 unless a test sets it before the report is formatted,
    // so most tests here work with an empty second section.
    int32_t count = 0;
    void BeforeSection(int32_t, bool) override {}
    // Section numbers start at 0: the first section has 3 rows whatever count is, and other
    // sections follow count.
    void GetRowCount(int32_t s, int32_t& n) override { n = s == 0 ? 3 : count; }
    // Three texts are filled for each row, though the fixture's sections have two columns and one.
    // The second text breaks into two lines when the row number divides by 10, so 120 consecutive
    // rows hold 12 such cells.
    void GetRowData(int32_t s, int32_t r, com::Variant& buffer) override
    {
        kxlib::SetRowText(buffer, 0, s == 0 ? u"Setting %1"_s.arg(r) : u"Object%1"_s.arg(r));
        kxlib::SetRowText(buffer, 1, r % 10 == 0 ? u"first line\r\nsecond line"_s : u"value %1"_s.arg(r));
        kxlib::SetRowText(buffer, 2, u"unused"_s);
    }
    void AfterSection(int32_t) override {}
};

class EngineReportTest : public kxtest::ControlTest {
protected:
    // The order matters: the printers are in place before the report exists, and the view is taken
    // last, when sections, columns and selection are complete. Tests that need other data change
    // the report or the rows afterwards.
    void SetUp() override
    {
        ControlTest::SetUp();
        printers.emplace(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
        report = kxlib::make<kxlib::Report>();
        rows = com::make<Rows>();
        report->Initialize(u"Engine Test Report"_s, rows.get());
        report->putHeading(u"Engine Test"_s);
        auto a = report->Sections()->Add(u"Properties"_s);
        a->putHeading(u"Properties"_s);
        a->Columns()->Add(u"Property"_s)->putHeading(u"Property"_s);
        a->Columns()->Add(u"Value"_s)->putHeading(u"Value"_s);
        auto b = report->Sections()->Add(u"Rows"_s);
        b->putHeading(u"Rows"_s);
        b->putSupportsRecordSelection(true);
        b->Columns()->Add(u"Name"_s)->putHeading(u"Name"_s);
        // One of the first section's two columns is selected, and none of the second section's.
        // The selection counts and the list pictures expected below follow from this state.
        a->SelectedColumns()->Add(a->Columns()->Item(0).get());
        view = kxlib::PrintDialog::Adapt(report.get());
    }
    // Undoes SetUp in reverse: the view goes while the report it was made from still exists, then
    // the report is torn down and released, and the printers go last, before the base class cleans
    // up.
    void TearDown() override
    {
        view.reset();
        report->TearDown();
        report = nullptr;
        printers.reset();
        ControlTest::TearDown();
    }

    std::optional<ui::Printer::Scoped> printers;
    com::ComPtr<kxlib::Report> report;
    com::ComPtr<Rows> rows;
    std::unique_ptr<PrintedReport> view;
};

// Changes are made through the view and read back from the report itself, so a view that merely
// kept its own copy of a setting would fail.
TEST_F(EngineReportTest, TheViewReadsAndWritesTheReport)
{
    // Adapt can answer null, as OnlyReportsArePrinted shows, so this stops the test before the
    // view is dereferenced.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Heading(), u"Engine Test"_s);
    // Margins are in twips, 1440 to the inch: 1134 is 2 cm, since 2 / 2.54 * 1440 = 1133.9.
    view->putMargin(PrintedReport::kLeft, 1134);
    EXPECT_EQ(report->LeftMargin(), 1134);
    view->putOrientation(2);
    EXPECT_EQ(report->Orientation(), kxlib::kxOrientationLandscape);
    ASSERT_EQ(view->SectionCount(), 2);
    EXPECT_EQ(view->ColumnHeading(0, 1), u"Value"_s);
    EXPECT_EQ(view->SelectedCount(0), 1);
    // The selection of section 0 goes from Property to Property and Value, then loses its first
    // entry, Property, and then Value by name, which leaves the count of 0 checked below.
    view->SelectColumn(0, 1);
    EXPECT_TRUE(view->IsSelected(0, u"Value"_s));
    view->DeselectFirst(0);
    EXPECT_FALSE(view->IsSelected(0, u"Property"_s));
    view->DeselectColumn(0, u"Value"_s);
    EXPECT_EQ(report->Sections()->Item(com::Variant::i4(0))->SelectedColumns()->Count(), 0);
    EXPECT_TRUE(view->SupportsRecordSelection(1));
    view->putSelectedRecordsOnly(1, false);
    EXPECT_FALSE(report->Sections()->Item(com::Variant::i4(1))->SelectedRecordsOnly());
}

TEST_F(EngineReportTest, PrintersAndPapersAreTheProcesss)
{
    ASSERT_TRUE(view);
    EXPECT_EQ(view->PrinterNames(), QStringList{u"PDF File"_s});
    const kxlib::PrinterChoice chosen = view->ChoosePrinter(0);
    EXPECT_EQ(chosen.deviceName, u"PDF File"_s);
    EXPECT_EQ(chosen.port, u"FILE:"_s);
    EXPECT_EQ(chosen.paperBin, 7);
    QStringList names;
    std::vector<int32_t> ids;
    for (const kxlib::PrinterOption& o : view->PaperSizes(u"PDF File"_s, u"FILE:"_s)) {
        ids.push_back(o.id);
        names << o.name;
    }
    // Comparing vectors checks the order of the paper sizes as well as their ids.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 5, 7, 8, 9, 11}));
    EXPECT_TRUE(names.contains(u"A4"_s)) << names.join(u", "_s).toStdString();
    EXPECT_EQ(view->PaperSources(u"PDF File"_s, u"FILE:"_s).size(), 1u);
    EXPECT_TRUE(view->PaperSizes(u"PDF File"_s, u"LPT1:"_s).empty()) << "a port that does not match is no printer";
}

TEST_F(EngineReportTest, TheSetupDialogShowsTheReportsSections)
{
    PrintAnswers answers;
    answers.setup = PrintAnswers::Cancel;
    QStringList icons;
    QString printer;
    // Runs while the dialog is open inside Interact. The pictures and the printer name are copied
    // out here, so the checks after Interact need no dialog.
    answers.onSetup = [&](kxlib::frmPrintSetup* d) {
        for (int i = 0; i < d->sectionList()->ItemCount(); ++i)
            icons << d->sectionList()->SmallIcon(d->sectionList()->topLevelItem(i));
        printer = d->printerList()->currentText();
    };
    ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
    kxlib::make<kxlib::PrintDialog>()->Interact(report.get());
    EXPECT_EQ(answers.setups, 1);
    EXPECT_EQ(answers.progresses, 0);
    // Picture 3 belongs to the section with one of its two columns selected, picture 1 to the
    // section with none selected.
    EXPECT_EQ(icons, (QStringList{u"3"_s, u"1"_s}));
    EXPECT_EQ(printer, u"PDF File"_s);
    // The dialog logs errors raised in its handlers instead of passing them on, so a failure there
    // would show up only in this count.
    EXPECT_EQ(logged(), 0);
}

// The whole sequence over the engine: formatted, previewed page by page
// (pictures at real size and fitted), and printed to "PDF File".
TEST_F(EngineReportTest, PreviewShowsTheEnginesPagesAndPrintGoesToThePdfFile)
{
    rows->count = 120;
    // The fixture leaves the second section without a selected column. Selecting its one column
    // brings the 120 rows into the printout, which then needs more than one page.
    report->Sections()->Item(com::Variant::i4(1))->SelectedColumns()->Add(
        report->Sections()->Item(com::Variant::i4(1))->Columns()->Item(0).get());
    PrintAnswers answers;
    answers.setup = PrintAnswers::Preview;
    int32_t pages = 0, last = 0;
    answers.onPreview = [&](kxlib::frmPrintPreview* d) {
        // Read while the preview is open, when the report has already been formatted.
        pages = report->Pages()->Count();
        d->resize(900, 700);
        d->show();
        QApplication::processEvents();
        d->Form_Resize();
        kxtest::shot(d->grab().toImage(), u"print-preview-engine-real"_s);
        d->Toolkit_ToolClick(u"SizeToFit"_s);
        d->Toolkit_ToolClick(u"NextPage"_s);
        QApplication::processEvents();
        kxtest::shot(d->grab().toImage(), u"print-preview-engine-fitted"_s);
        d->Toolkit_ToolClick(u"LastPage"_s);
        // Taken straight after the jump to the last page and compared with the report's page count
        // below, which ties the window's page numbers to the engine's.
        last = d->PageNo();
        d->Toolkit_ToolClick(u"SizeToFit"_s);
        d->hide();
    };
    {
        // The inner block ends this responder before the printing part installs its own.
        ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
        kxlib::make<kxlib::PrintDialog>()->Interact(report.get());
    }
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(answers.previews, 1);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(last, pages);

    // Print: the file is asked for through the broker.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"engine.pdf"_s);
    // Starts afresh: the counters return to their initial values and the preview handler is
    // dropped, so the check for 0 previews below concerns the second run alone.
    answers = PrintAnswers();
    answers.setup = PrintAnswers::Print;
    QStringList asked;
    {
        // Answers questions that come up besides the print windows. A request for a file name gets
        // OK and the path in the temporary directory, another kind gets its own default; each
        // title is noted, so exactly one question may be asked.
        ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers, [&](const ui::ModalQuestion& q) {
            asked << q.title;
            ui::ModalAnswer a;
            a.result = q.kind == ui::ModalKind::SaveFile ? ui::vbOK : q.defaultResult;
            a.text = path;
            return a;
        }));
        kxlib::make<kxlib::PrintDialog>()->Interact(report.get());
    }
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(answers.previews, 0);
    EXPECT_EQ(asked.size(), 1);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    pdf.close();
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    // The page count is compared only where pdfinfo can be started and succeeds; on a machine
    // without it the test rests on the file's header. The closing \b in the pattern keeps a count
    // of 2 from matching "Pages: 25".
    if (info.waitForFinished(60000) && info.exitCode() == 0) {
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression(u"Pages:\\s+%1\\b"_s.arg(report->Pages()->Count())))) << out.toStdString();
    }
}

// Three cases: Adapt answers null for an object that is no report, Interact raises an error for
// the same kind of object, and Interact with null returns quietly. An exception from the last call
// would fail the test.
TEST_F(EngineReportTest, OnlyReportsArePrinted)
{
    EXPECT_EQ(kxlib::PrintDialog::Adapt(kxlib::make<kxlib::IReportData>().get()), nullptr);
    try {
        kxlib::make<kxlib::PrintDialog>()->Interact(kxlib::make<kxlib::IReportData>().get());
        FAIL() << "no error";
    } catch (const com::Error&) {
    }
    kxlib::make<kxlib::PrintDialog>()->Interact(nullptr);  // nothing to print
}

}  // namespace
