// The progress window's runs, the preview window's pages, boxes, scales and
// commands, and the print sequence through the three windows.

#include "FakeReport.h"
#include "PrintResponder.h"

#include <windows/print/PrintDialog.h>

#include <controls/tests/ControlsTestSupport.h>

#include <ui/Toolkit.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using kxlib::frmPrintPreview;
using kxlib::frmPrintProgress;
using kxtest::print::FakeReport;
using kxtest::print::PrintAnswers;

class PrintRunTest : public kxtest::ControlTest {
protected:
    // Runs a progress job over the report; the window's text and filled
    // bar are recorded after every progress call.
    bool run(bool format, bool previewOnly, int32_t start, int32_t end)
    {
        report.afterProgress = [this] {
            if (!current) return;
            texts << current->textLabel()->text();
            bars.push_back(current->filledWidth() * 100 / std::max(1, current->gauge()->width()));
        };
        answers.onProgress = [this](frmPrintProgress* d) { current = d; };
        ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
        frmPrintProgress window;
        const bool ok = window.Interact(report, format, previewOnly, start, end);
        current = nullptr;
        return ok;
    }

    FakeReport report = FakeReport::sample();
    PrintAnswers answers;
    frmPrintProgress* current = nullptr;
    QStringList texts;
    std::vector<int> bars;
};

TEST_F(PrintRunTest, FormatAndPrintLabelsEveryPageAndTheBarStartsAgain)
{
    report.rows = 3;
    report.rowsPerPage = 1;
    EXPECT_TRUE(run(true, false, 1, 0));
    EXPECT_EQ(texts, (QStringList{u"Formatting Page 1"_s, u"Formatting Page 1"_s, u"Formatting Page 2"_s,
                                  u"Formatting Page 2"_s, u"Formatting Page 3"_s, u"Formatting Page 3"_s,
                                  u"Printing Page 1"_s, u"Printing Page 1"_s, u"Printing Page 2"_s,
                                  u"Printing Page 2"_s, u"Printing Page 3"_s, u"Printing Page 3"_s}));
    // The bar after each After call: 33, 67, 100, then 33 again for printing.
    std::vector<int> after;
    for (size_t i = 1; i < bars.size(); i += 2) after.push_back(bars[i]);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_NEAR(after[0], 33, 1);
    EXPECT_NEAR(after[1], 67, 1);
    EXPECT_EQ(after[2], 100);
    EXPECT_NEAR(after[3], 33, 1);
    EXPECT_EQ(after[5], 100);
    EXPECT_EQ(report.printed, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(report.jobEnded);
}

TEST_F(PrintRunTest, CancelStopsAtTheNextPageBoundary)
{
    struct Case {
        const char* name;
        int cancelAt;  // the progress call (1-based) before which Cancel is clicked
        int32_t pagesFormatted;
        bool killed;
        std::vector<int32_t> printed;
    };
    // Five calls format three pages; printing starts at the seventh.
    const Case cases[] = {
        {"while formatting", 3, 2, true, {}},
        {"while printing", 9, 3, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report = FakeReport::sample();
        report.rows = 3;
        int calls = 0;
        report.beforeProgress = [&] {
            if (++calls == c.cancelAt && current) emit current->cancelButton()->Click();
        };
        EXPECT_FALSE(run(true, false, 1, 0));
        EXPECT_EQ(report.pages, c.pagesFormatted);
        EXPECT_EQ(report.jobKilled, c.killed);
        EXPECT_EQ(report.printed, c.printed);
    }
}

TEST_F(PrintRunTest, JobsWithoutFormattingOrPrinting)
{
    report.pages = 4;
    // EndingPage 0 without formatting: the last existing page.
    EXPECT_TRUE(run(false, false, 2, 0));
    EXPECT_EQ(report.formats, 0);
    EXPECT_EQ(report.printed, (std::vector<int32_t>{2, 3, 4}));
    // Neither: the window opens and closes.
    report.printed.clear();
    texts.clear();
    EXPECT_TRUE(run(false, true, 1, 0));
    EXPECT_TRUE(report.printed.empty());
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(PrintRunTest, ASecondRunStartsFresh)
{
    int calls = 0;
    report.beforeProgress = [&] {
        if (++calls == 1 && current) emit current->cancelButton()->Click();
    };
    EXPECT_FALSE(run(true, false, 1, 0));
    report.beforeProgress = nullptr;
    EXPECT_TRUE(run(true, false, 1, 0));
}

TEST_F(PrintRunTest, AFailingJobIsLoggedAndCountsAsCancelled)
{
    report.pages = 2;
    report.afterProgress = nullptr;
    report.beforeProgress = [] { throw com::Error(com::E_FAIL, u"the printer caught fire"_s); };
    ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
    frmPrintProgress window;
    EXPECT_FALSE(window.Interact(report, false, false, 1, 2));
    EXPECT_EQ(logged(), 1);
}

// A picture of the window half-way through a run.
TEST_F(PrintRunTest, ProgressDrawsMidRun)
{
    report.rows = 4;
    QImage picture;
    int calls = 0;
    report.beforeProgress = [&] {
        if (++calls == 4 && current) {
            current->show();
            QApplication::processEvents();
            picture = current->grab().toImage();
            current->hide();
        }
    };
    EXPECT_TRUE(run(true, true, 1, 0));
    ASSERT_FALSE(picture.isNull());
    kxtest::shot(picture, u"print-progress"_s);
}

class PrintPreviewTest : public PrintRunTest {
protected:
    void preview(std::function<void(frmPrintPreview*)> drive)
    {
        answers.onPreview = std::move(drive);
        ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
        frmPrintPreview window;
        window.Interact(report);
    }
    static QString box(frmPrintPreview* d, const char* id) { return d->toolkit()->Item(QString::fromLatin1(id))->text(); }
    static void type(frmPrintPreview* d, const char* id, const QString& text)
    {
        d->toolkit()->Item(QString::fromLatin1(id))->setText(text);
        d->Toolkit_ToolLostFocus(QString::fromLatin1(id));
    }
    void TearDown() override
    {
        // The fit mode outlives a preview; each test starts at real size.
        preview([](frmPrintPreview* d) { d->putSizeToFit(false); });
        PrintRunTest::TearDown();
    }
};

TEST_F(PrintPreviewTest, AOnePageReportStaysOnItsPage)
{
    report.pages = 1;
    std::vector<int32_t> pages;
    QString start, end;
    int draws = 0;
    preview([&](frmPrintPreview* d) {
        start = box(d, "StartingPage");
        end = box(d, "EndingPage");
        draws = d->drawCount();
        for (const char* id : {"PreviousPage", "NextPage", "FirstPage", "LastPage"}) {
            d->Toolkit_ToolClick(QString::fromLatin1(id));
            pages.push_back(d->PageNo());
        }
        draws = d->drawCount() - draws;
    });
    EXPECT_EQ(pages, (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(draws, 4) << "every page move draws again";
    EXPECT_EQ(start, u"1"_s);
    EXPECT_EQ(end, u"1"_s);
}

TEST_F(PrintPreviewTest, BoxesClampAndReconcile)
{
    report.pages = 5;
    struct Step {
        const char* id;
        const char* text;
        int32_t page, start, end;
        const char* pageBox;
    };
    const Step steps[] = {
        {"PageNo", "0", 1, 1, 5, "1"},
        {"PageNo", "99", 5, 1, 5, "5"},
        {"PageNo", "3", 3, 1, 5, "3"},
        {"EndingPage", "2", 3, 1, 2, "3"},
        {"StartingPage", "4", 3, 4, 4, "3"},   // the end is raised to the start
        {"EndingPage", "1", 3, 1, 1, "3"},     // the start is lowered to the end
        {"StartingPage", "77", 3, 5, 5, "3"},
    };
    preview([&](frmPrintPreview* d) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.id) + " " + s.text);
            type(d, s.id, QString::fromLatin1(s.text));
            EXPECT_EQ(d->PageNo(), s.page);
            EXPECT_EQ(d->StartingPage(), s.start);
            EXPECT_EQ(d->EndingPage(), s.end);
            EXPECT_EQ(box(d, "PageNo"), QString::fromLatin1(s.pageBox));
            EXPECT_EQ(report.drawn.back(), s.page - 1);
        }
        // Empty boxes read as the whole report.
        d->toolkit()->Item(u"StartingPage"_s)->setText(QString());
        d->toolkit()->Item(u"EndingPage"_s)->setText(u"  "_s);
        EXPECT_EQ(d->StartingPage(), 1);
        EXPECT_EQ(d->EndingPage(), 5);
    });
    // Leaving an empty box is a logged error and changes nothing.
    int32_t page = 0;
    preview([&](frmPrintPreview* d) {
        type(d, "PageNo", QString());
        page = d->PageNo();
    });
    EXPECT_EQ(page, 1);
    EXPECT_EQ(logged(), 1);
}

TEST_F(PrintPreviewTest, BoxesTakeDigitsOnly)
{
    QString typed;
    preview([&](frmPrintPreview* d) {
        d->show();
        QApplication::processEvents();
        ui::ToolEntry* entry = d->toolkit()->bar(u"Standard"_s)->entries()->find(u"StartingPage"_s);
        ASSERT_TRUE(entry && entry->lineEdit());
        entry->lineEdit()->clear();
        d->toolkit()->Item(u"StartingPage"_s)->setText(QString());
        QTest::keyClicks(entry->lineEdit(), u"1a2-"_s);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
        typed = d->toolkit()->Item(u"StartingPage"_s)->text();
        d->hide();
    });
    EXPECT_EQ(typed, u"12"_s);
}

TEST_F(PrintPreviewTest, PrintCommandsPrintRangesOfTheExistingPages)
{
    report.pages = 4;
    preview([&](frmPrintPreview* d) {
        d->putPageNo(3);
        d->Toolkit_ToolClick(u"PrintPage"_s);
        d->Toolkit_ToolClick(u"Print"_s);
        // A starting box above the ending box (not yet reconciled) prints
        // nothing: the progress window opens and closes.
        d->toolkit()->Item(u"StartingPage"_s)->setText(u"4"_s);
        d->toolkit()->Item(u"EndingPage"_s)->setText(u"2"_s);
        report.jobEnded = false;
        d->Toolkit_ToolClick(u"PrintRange"_s);
        EXPECT_TRUE(report.jobEnded);
        d->Toolkit_ToolClick(u"SetStartingPage"_s);
        EXPECT_EQ(d->StartingPage(), 3);
    });
    EXPECT_EQ(report.printed, (std::vector<int32_t>{3, 1, 2, 3, 4}));
    EXPECT_EQ(report.formats, 0);
    EXPECT_EQ(answers.progresses, 3);
}

TEST_F(PrintPreviewTest, SheetAtRealSizeAndFitted)
{
    QSizeF real, fitted;
    int vmax = 0, hmax = 0;
    QImage realShot, fitShot;
    preview([&](frmPrintPreview* d) {
        d->resize(900, 700);
        d->show();
        QApplication::processEvents();
        d->Form_Resize();
        real = d->sheetTwips();
        realShot = d->grab().toImage();
        d->Toolkit_ToolClick(u"SizeToFit"_s);
        QApplication::processEvents();
        fitted = d->sheetTwips();
        vmax = d->verticalBar()->maximum();
        hmax = d->horizontalBar()->maximum();
        fitShot = d->grab().toImage();
        d->hide();
    });
    EXPECT_EQ(real, QSizeF(12240, 15840));
    EXPECT_LT(fitted.height(), real.height());
    EXPECT_NEAR(fitted.width() / fitted.height(), 12240.0 / 15840.0, 0.01);
    EXPECT_EQ(vmax, 1);
    EXPECT_EQ(hmax, 1);
    kxtest::shot(realShot, u"print-preview-real"_s);
    kxtest::shot(fitShot, u"print-preview-fitted"_s);

    // The next preview opens fitted.
    bool fit = false;
    preview([&](frmPrintPreview* d) { fit = d->SizeToFit() && d->toolkit()->Item(u"SizeToFit"_s)->checked(); });
    EXPECT_TRUE(fit);
}

TEST_F(PrintPreviewTest, PrintSetupFormatsAgainAndStartsAtPageOne)
{
    report.pages = 3;
    report.rows = 6;
    report.rowsPerPage = 3;
    int32_t page = 0, count = 0;
    bool printShown = true;
    answers.onSetup = [&](kxlib::frmPrintSetup* s) { printShown = !s->button(u"cmdOK"_s)->isHidden(); };
    preview([&](frmPrintPreview* d) {
        d->putPageNo(3);
        d->Toolkit_ToolClick(u"PrintSetup"_s);
        page = d->PageNo();
        count = report.PageCount();
    });
    EXPECT_FALSE(printShown);
    EXPECT_EQ(report.formats, 1);
    EXPECT_TRUE(report.printed.empty());
    EXPECT_EQ(page, 1);
    EXPECT_EQ(count, 2);
    // A cancelled setup changes nothing.
    answers.setup = PrintAnswers::Cancel;
    preview([&](frmPrintPreview* d) {
        d->putPageNo(2);
        d->Toolkit_ToolClick(u"PrintSetup"_s);
        page = d->PageNo();
    });
    EXPECT_EQ(report.formats, 1);
    EXPECT_EQ(page, 2);
}

TEST_F(PrintPreviewTest, PrintSequenceFollowsTheSetupChoice)
{
    struct Case {
        PrintAnswers::Setup setup;
        int progresses, previews;
        size_t printed;
    };
    for (const Case& c : {Case{PrintAnswers::Cancel, 0, 0, 0}, Case{PrintAnswers::Print, 1, 0, 3},
                          Case{PrintAnswers::Preview, 1, 1, 0}}) {
        report = FakeReport::sample();
        report.rows = 3;
        answers = PrintAnswers();
        answers.setup = c.setup;
        ui::ModalBroker::Scoped scoped(kxtest::print::printResponder(answers));
        kxlib::PrintDialog::Run(report);
        EXPECT_EQ(answers.setups, 1);
        EXPECT_EQ(answers.progresses, c.progresses);
        EXPECT_EQ(answers.previews, c.previews);
        EXPECT_EQ(report.printed.size(), c.printed);
    }
}

}  // namespace
