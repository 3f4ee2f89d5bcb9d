// The print setup dialog: the margins in both measurement systems and
// locales, the filling of its lists from a report, the clicks on the rows'
// boxes, the printer and paper lists, and its three ways out.

#include "FakeReport.h"
#include <windows/print/frmPrintSetup.h>

#include <controls/CommandButton.h>

#include <controls/tests/ControlsTestSupport.h>
#include <testsupport/ScopedLocale.h>

#include <documents/UtilityFonts.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/TabControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using namespace Qt::StringLiterals;
using kxlib::frmPrintSetup;
using kxlib::PrintedReport;
using kxtest::print::FakeReport;

constexpr int32_t kMetric = 0;
constexpr int32_t kUS = 1;

// The measurement system the dialog reads from the user's locale.
class ScopedMeasurement {
public:
    explicit ScopedMeasurement(const char* locale) : m_before(qgetenv("LC_ALL")), m_had(qEnvironmentVariableIsSet("LC_ALL"))
    {
        qputenv("LC_ALL", locale);
    }
    ~ScopedMeasurement()
    {
        if (m_had) qputenv("LC_ALL", m_before);
        else qunsetenv("LC_ALL");
    }

private:
    QByteArray m_before;
    bool m_had;
};

struct MarginCase {
    int32_t system;
    const char* text;
    bool ok;
    int32_t twips;      // when ok
    const char* shown;  // FormatMargin of twips
};

TEST(PrintSetupMargins, ParseAndFormatAgree)
{
    kxtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const MarginCase cases[] = {
        {kMetric, "2", true, 1134, "2.00 cm"},
        {kMetric, "100", true, 56693, "100.00 cm"},
        {kMetric, "100 cm", true, 56692, "100.00 cm"},
        {kMetric, "1 in", true, 1440, "2.54 cm"},
        {kMetric, "1\"", true, 1440, "2.54 cm"},
        {kMetric, " 2 CM ", true, 1134, "2.00 cm"},
        {kMetric, "-1 cm", true, 0, "0.00 cm"},
        {kMetric, "1.27 cm", true, 720, "1.27 cm"},
        {kUS, "1", true, 1440, "1.00\""},
        {kUS, "2.54 cm", true, 1440, "1.00\""},
        {kUS, "1 cm", true, 567, "0.39\""},
        {kUS, "0.50\"", true, 720, "0.50\""},
        {kMetric, "abc", false, 0, ""},
        {kMetric, "", false, 0, ""},
        {kMetric, "cm", false, 0, ""},
        {kMetric, "1,000", false, 0, ""},  // no digit grouping either way
        // Twips beyond 32 bits are no measurement (a run-time error once).
        {kMetric, "4000000 cm", false, 0, ""},
        {kUS, "2000000", false, 0, ""},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t twips = -7;
        EXPECT_EQ(frmPrintSetup::ParseMargin(QString::fromUtf8(c.text), c.system, twips), c.ok);
        if (!c.ok) {
            EXPECT_EQ(twips, -7) << "a failed parse leaves the twips alone";
            continue;
        }
        EXPECT_EQ(twips, c.twips);
        EXPECT_EQ(frmPrintSetup::FormatMargin(twips, c.system), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(frmPrintSetup::FormatMargin(720, kMetric), u"1.27 cm"_s);
    EXPECT_EQ(frmPrintSetup::FormatMargin(720, kUS), u"0.50\""_s);
}

TEST(PrintSetupMargins, CommaLocaleWritesAndReadsItsOwnSeparator)
{
    kxtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(frmPrintSetup::FormatMargin(720, kMetric), u"1,27 cm"_s);
    int32_t twips = 0;
    ASSERT_TRUE(frmPrintSetup::ParseMargin(u"1,27 cm"_s, kMetric, twips));
    EXPECT_EQ(twips, 720);
    EXPECT_FALSE(frmPrintSetup::ParseMargin(u"1.000,5 cm"_s, kMetric, twips));
}

class PrintSetupTest : public kxtest::ControlTest {
protected:
    // Opens the dialog on the report; `drive` runs while it is shown and
    // answers it (Cancel when it does not).
    bool open(std::function<void(frmPrintSetup*)> drive, bool allowPreview = true)
    {
        ui::ModalBroker::Scoped scoped([&](const ui::ModalQuestion& q) {
            if (auto* d = dynamic_cast<frmPrintSetup*>(q.dialog)) {
                d->setResult(QDialog::Rejected);
                drive(d);
                return ui::ModalAnswer{d->result(), {}, 0};
            }
            questions.push_back(q);
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        frmPrintSetup setup;
        return setup.Interact(report, allowPreview, preview);
    }
    // A left press on a row's box (x pixels from the list's left edge).
    void press(ui::ListView* list, int row, int x = 6, intptr_t wParam = 1)
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_TRUE(item);
        const QRect r = list->visualItemRect(item);
        const intptr_t lParam = intptr_t(x) | (intptr_t(r.center().y()) << 16);
        ui::SendMessage(ui::handleOf(list->viewport()), ui::WM_LBUTTONDOWN, wParam, lParam);
    }
    QStringList icons(ui::ListView* list)
    {
        QStringList out;
        for (int i = 0; i < list->ItemCount(); ++i) out << list->SmallIcon(list->topLevelItem(i));
        return out;
    }

    FakeReport report = FakeReport::sample();
    bool preview = false;
    std::vector<ui::ModalQuestion> questions;
    ScopedMeasurement metric{"de_DE.UTF-8"};
};

TEST_F(PrintSetupTest, ListsShowTheSelectionAndTheBoxesToggleIt)
{
    QStringList sections, columns, afterGrey, afterBlack, afterColumn, afterFarClick, afterShift;
    bool recordsEnabled = true;
    open([&](frmPrintSetup* d) {
        sections = icons(d->sectionList());
        columns = icons(d->columnList());
        recordsEnabled = d->recordsGroup()->isEnabled();
        // "Classes" (grey): every column selected; again: none.
        press(d->sectionList(), 1);
        afterGrey = icons(d->sectionList());
        press(d->sectionList(), 1);
        afterBlack = icons(d->sectionList());
        // One column of "Classes" (now empty) selected: grey.
        d->sectionList()->SetSelectedItem(d->sectionList()->topLevelItem(1));
        press(d->columnList(), 2);
        afterColumn = icons(d->sectionList()) + icons(d->columnList());
        // 18 pixels in, or with Shift held, a press only selects the row.
        press(d->columnList(), 0, 18);
        press(d->columnList(), 1, 6, 1 | 4);
        afterFarClick = icons(d->columnList());
    });
    EXPECT_EQ(sections, (QStringList{u"2"_s, u"3"_s, u"1"_s}));
    EXPECT_EQ(columns, (QStringList{u"2"_s, u"2"_s}));  // "Properties", the first section
    EXPECT_FALSE(recordsEnabled);
    EXPECT_EQ(afterGrey, (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(afterBlack, (QStringList{u"2"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(afterColumn, (QStringList{u"2"_s, u"3"_s, u"1"_s, u"1"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(afterFarClick, (QStringList{u"1"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(report.sections[1].selected, (std::vector<QString>{u"Note"_s}));
}

TEST_F(PrintSetupTest, SelectingTheLastColumnTurnsTheSectionBlack)
{
    QStringList icon;
    open([&](frmPrintSetup* d) {
        d->sectionList()->SetSelectedItem(d->sectionList()->topLevelItem(1));
        press(d->columnList(), 1);
        press(d->columnList(), 2);
        icon << icons(d->sectionList())[1];
        press(d->columnList(), 0);
        press(d->columnList(), 1);
        press(d->columnList(), 2);
        icon << icons(d->sectionList())[1];
    });
    EXPECT_EQ(icon, (QStringList{u"2"_s, u"1"_s}));
    EXPECT_TRUE(report.sections[1].selected.empty());
}

TEST_F(PrintSetupTest, RecordOptionsFollowTheSelectedSection)
{
    bool enabled = false, selectedOnly = false;
    open([&](frmPrintSetup* d) {
        d->sectionList()->SetSelectedItem(d->sectionList()->topLevelItem(2));
        enabled = d->recordsGroup()->isEnabled();
        selectedOnly = d->selectedRecordsOption()->isChecked();
        d->allRecordsOption()->click();
    });
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(selectedOnly);
    EXPECT_FALSE(report.sections[2].selectedOnly);
}

TEST_F(PrintSetupTest, LayoutListsSelectWhatTheReportHoldsOrNothing)
{
    struct Case {
        int32_t headingSize, style, padding;
        int headingIndex, styleIndex, paddingIndex;
    };
    const Case cases[] = {
        {14, 2, 0, 3, 2, 0},      // "14 pt", "White on Black", "None"
        {13, 3, 11, -1, -1, -1},  // none of them listed: nothing selected, values kept
    };
    for (const Case& c : cases) {
        report.headingSize = c.headingSize;
        report.headingStyle = c.style;
        report.padding = c.padding;
        int h = 9, s = 9, p = 9;
        open([&](frmPrintSetup* d) {
            h = d->sectionHeadingSizeList()->currentIndex();
            s = d->columnHeadingStyleList()->currentIndex();
            p = d->cellPaddingList()->currentIndex();
        });
        EXPECT_EQ(h, c.headingIndex);
        EXPECT_EQ(s, c.styleIndex);
        EXPECT_EQ(p, c.paddingIndex);
        EXPECT_EQ(report.headingSize, c.headingSize);
        EXPECT_EQ(report.headingStyle, c.style);
        EXPECT_EQ(report.padding, c.padding);
    }
}

// A font the desktop lacks (the reports' Windows fonts) shows, and prints,
// as the one that stands in for it: no font box is left empty.
TEST_F(PrintSetupTest, AMissingDataOrHeadingFontIsReplacedByTheOneThatStandsIn)
{
    ASSERT_GT(kxlib::Utility::GetFontCount(), 0);
    report.font = u"No Such Font Anywhere"_s;
    report.headingFont = u"No Such Font Anywhere"_s;
    QString heading, data;
    open([&](frmPrintSetup* d) {
        heading = d->sectionHeadingFontList()->currentText();
        data = d->findChild<QComboBox*>(u"cboFontName"_s)->currentText();
    });
    const QString standIn = kxlib::Utility::FindFont(u"No Such Font Anywhere"_s, QString());
    EXPECT_NE(standIn, u"No Such Font Anywhere"_s);
    EXPECT_EQ(report.font, standIn);
    EXPECT_EQ(report.headingFont, standIn);
    EXPECT_EQ(heading, standIn);
    EXPECT_EQ(data, standIn);
}

TEST_F(PrintSetupTest, MarginBoxesTakeMeasurementsAndRefuseTheRest)
{
    kxtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QString topShown, shownAfter;
    std::vector<bool> taken;
    QWidget* focusAfterRefusal = nullptr;
    open([&](frmPrintSetup* d) {
        topShown = d->marginBox(PrintedReport::kTop)->text();
        d->marginBox(PrintedReport::kTop)->setText(u"2"_s);
        taken.push_back(d->ValidateMargin(PrintedReport::kTop));
        shownAfter = d->marginBox(PrintedReport::kTop)->text();
        for (const QString& bad : {u"abc"_s, u""_s, u"cm"_s, u"4000000 cm"_s}) {
            d->marginBox(PrintedReport::kLeft)->setText(bad);
            taken.push_back(d->ValidateMargin(PrintedReport::kLeft));
        }
        // Leaving a bad box by focus keeps the focus in it.
        d->show();
        QApplication::processEvents();
        d->activateWindow();
        d->marginBox(PrintedReport::kRight)->setFocus();
        d->marginBox(PrintedReport::kRight)->setText(u"x"_s);
        d->marginBox(PrintedReport::kBottom)->setFocus();
        QApplication::processEvents();
        focusAfterRefusal = d->focusWidget();
        focusAfterRefusal = focusAfterRefusal == d->marginBox(PrintedReport::kRight) ? focusAfterRefusal : nullptr;
        d->hide();
    });
    EXPECT_EQ(topShown, u"1,27 cm"_s);
    EXPECT_EQ(report.margins[PrintedReport::kTop], 1134);
    EXPECT_EQ(shownAfter, u"2,00 cm"_s);
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(report.margins[PrintedReport::kLeft], 720);
    EXPECT_EQ(report.margins[PrintedReport::kRight], 720);
    ASSERT_GE(questions.size(), 4u);
    EXPECT_EQ(questions[0].text, u"Invalid measurement"_s);
    EXPECT_EQ(questions[0].title, u"Left Margin"_s);
    EXPECT_EQ(questions[0].style, ui::vbInformation);
    EXPECT_TRUE(focusAfterRefusal) << "the focus stays in the refused box";
    EXPECT_EQ(logged(), 0) << "an overflowing margin is refused, not a run-time error";
}

TEST_F(PrintSetupTest, CommaLocaleBoxLeftUnchangedKeepsTheMargin)
{
    kxtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    QString shown;
    open([&](frmPrintSetup* d) {
        shown = d->marginBox(PrintedReport::kBottom)->text();
        d->ValidateMargin(PrintedReport::kBottom);
    });
    EXPECT_EQ(shown, u"1,27 cm"_s);
    EXPECT_EQ(report.margins[PrintedReport::kBottom], 720);
}

TEST_F(PrintSetupTest, UsSystemShowsInches)
{
    ScopedMeasurement us("en_US.UTF-8");
    kxtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    QString caption, shown;
    open([&](frmPrintSetup* d) {
        caption = d->marginsGroup()->title();
        d->marginBox(PrintedReport::kTop)->setText(u"1 cm"_s);
        d->ValidateMargin(PrintedReport::kTop);
        shown = d->marginBox(PrintedReport::kTop)->text();
    });
    EXPECT_EQ(caption, u"Margins (inches)"_s);
    EXPECT_EQ(report.margins[PrintedReport::kTop], 567);
    EXPECT_EQ(shown, u"0.39\""_s);
}

TEST_F(PrintSetupTest, PrinterAndPaperLists)
{
    report.printers = {
        {u"Office"_s, u"lpt1"_s, {{1, u"Letter"_s}, {9, u"A4"_s}}, {{7, u"Automatically Select"_s}}, 9, 7},
        {u"Bare"_s, u"lpt2"_s, {}, {}, 0, 0},
        {u"PDF File"_s, u"FILE:"_s, {{1, u"Letter"_s}, {5, u"Legal"_s}}, {{7, u"Automatically Select"_s}}, 1, 7},
    };
    report.device = u"Office"_s;
    report.port = u"lpt1"_s;
    report.paperSize = 8;  // not offered: the first size is taken
    report.paperBin = 7;
    int printerIndex = -1;
    QStringList sizes;
    open([&](frmPrintSetup* d) {
        printerIndex = d->printerList()->currentIndex();
        for (int i = 0; i < d->paperSizeList()->count(); ++i) sizes << d->paperSizeList()->itemText(i);
    });
    EXPECT_EQ(printerIndex, 0);
    EXPECT_EQ(sizes, (QStringList{u"Letter"_s, u"A4"_s}));
    EXPECT_EQ(report.paperSize, 1);
    EXPECT_EQ(report.current, -1) << "filling chose no printer";

    // Picking another printer takes its device, port and defaults.
    int sizeIndex = -1;
    open([&](frmPrintSetup* d) {
        d->printerList()->setCurrentIndex(2);
        sizeIndex = d->paperSizeList()->currentIndex();
    });
    EXPECT_EQ(report.current, 2);
    EXPECT_EQ(report.device, u"PDF File"_s);
    EXPECT_EQ(report.port, u"FILE:"_s);
    EXPECT_EQ(report.paperSize, 1);
    EXPECT_EQ(report.paperBin, 7);
    EXPECT_EQ(sizeIndex, 0);

    // A printer without sizes or sources: empty lists, values kept.
    int counts = -1;
    open([&](frmPrintSetup* d) {
        d->printerList()->setCurrentIndex(1);
        counts = d->paperSizeList()->count() + d->paperSourceList()->count();
    });
    EXPECT_EQ(counts, 0);
    EXPECT_EQ(report.device, u"Bare"_s);
    EXPECT_EQ(report.paperSize, 0);

    // No printer at all: the lists stay empty and the dialog opens.
    report.printers.clear();
    report.device = u"Gone"_s;
    int printers = -1;
    open([&](frmPrintSetup* d) { printers = d->printerList()->count(); });
    EXPECT_EQ(printers, 0);
    EXPECT_EQ(report.device, u"Gone"_s);
}

TEST_F(PrintSetupTest, OrientationIsWrittenAndAnUnknownOneRefusesToOpen)
{
    open([&](frmPrintSetup* d) { d->landscapeOption()->setChecked(true); });
    EXPECT_EQ(report.orientation, 2);
    report.orientation = 3;
    try {
        open([](frmPrintSetup*) { FAIL() << "shown"; });
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32753);
    }
}

TEST_F(PrintSetupTest, ButtonsAnswerAndCancelKeepsChanges)
{
    struct Case {
        const char* button;
        bool result, preview;
    };
    for (const Case& c : {Case{"cmdOK", true, false}, Case{"cmdPreview", true, true}, Case{"cmdCancel", false, false}}) {
        SCOPED_TRACE(c.button);
        preview = !c.preview;
        const bool result = open([&](frmPrintSetup* d) {
            d->fontSizeList()->setCurrentIndex(0);
            emit d->button(QString::fromLatin1(c.button))->Click();
        });
        EXPECT_EQ(result, c.result);
        if (c.result) {
            EXPECT_EQ(preview, c.preview);
        }
        EXPECT_EQ(report.fontSize, 6);
        report.fontSize = 8;
    }
    bool printShown = true;
    open(
        [&](frmPrintSetup* d) {
            printShown = !d->button(u"cmdOK"_s)->isHidden();
            emit d->button(u"cmdSetAsDefault"_s)->Click();
        },
        false);
    EXPECT_FALSE(printShown);
    EXPECT_EQ(report.saves, 1);
}

TEST_F(PrintSetupTest, PreviewWithAFocusedBadMarginStaysOpen)
{
    bool closed = true;
    open([&](frmPrintSetup* d) {
        d->show();
        QApplication::processEvents();
        d->marginBox(PrintedReport::kTop)->setFocus();
        d->marginBox(PrintedReport::kTop)->setText(u"3"_s);
        emit d->button(u"cmdPreview"_s)->Click();
        EXPECT_EQ(report.margins[PrintedReport::kTop], 1701);
        d->setResult(QDialog::Rejected);
        d->marginBox(PrintedReport::kTop)->setText(u"zz"_s);
        emit d->button(u"cmdPreview"_s)->Click();
        closed = d->result() == QDialog::Accepted;
        d->hide();
    });
    EXPECT_FALSE(closed);
}

// Pictures of the three tabs (saved when KX_SHOTS names a folder).
TEST_F(PrintSetupTest, TabsDrawTheirControls)
{
    report.printers = {{u"PDF File"_s, u"FILE:"_s, {{1, u"Letter"_s}, {9, u"A4"_s}}, {{7, u"Automatically Select"_s}}, 1, 7}};
    report.device = u"PDF File"_s;
    report.port = u"FILE:"_s;
    open([&](frmPrintSetup* d) {
        d->show();
        for (int tab = 1; tab <= 3; ++tab) {
            d->tabs()->SelectTab(tab);
            QApplication::processEvents();
            const QImage image = d->grab().toImage();
            EXPECT_FALSE(image.isNull());
            kxtest::shot(image, u"print-setup-"_s + d->tabs()->Key(tab).toLower());
        }
        d->hide();
    });
}

}  // namespace
