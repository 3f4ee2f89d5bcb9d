// The toolbar control's tool-tip switch and named toolbars, and the printer
// seam.

#include <ui/Printer.h>
#include <ui/ToolBars.h>

#include "UiTestSupport.h"

#include <QHelpEvent>
#include <QMainWindow>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the tool-tip events that reach a widget.
class TipCounter : public QObject {
public:
    int tips = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) ++tips;
        return false;
    }
};

void askForTip(QWidget* w)
{
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(w, &event);
}

}  // namespace

TEST(ToolBars, TheTipSwitchSilencesOnlyTheToolbarsWidgets)
{
    kxtest::app();
    QMainWindow window;
    ui::ToolBars bars(&window);
    QToolBar* standard = bars.add(u"Standard"_s);
    bars.add(u"Format"_s);
    EXPECT_EQ(bars.toolBar(u"Standard"_s), standard);
    EXPECT_EQ(bars.toolBar(u"standard"_s), nullptr);
    EXPECT_EQ(bars.toolBars().size(), 2);
    EXPECT_TRUE(window.findChildren<QToolBar*>().contains(standard));

    QAction* action = standard->addAction(u"Save"_s);
    action->setToolTip(u"Save"_s);
    auto* button = qobject_cast<QToolButton*>(standard->widgetForAction(action));
    ASSERT_TRUE(button);
    QWidget elsewhere(&window);
    TipCounter onButton, onOther;
    button->installEventFilter(&onButton);
    elsewhere.installEventFilter(&onOther);

    EXPECT_TRUE(bars.showTips());
    askForTip(button);
    EXPECT_EQ(onButton.tips, 1);

    bars.setShowTips(false);
    askForTip(button);
    askForTip(&elsewhere);
    EXPECT_EQ(onButton.tips, 1);
    EXPECT_EQ(onOther.tips, 1);

    bars.setShowTips(true);
    askForTip(button);
    EXPECT_EQ(onButton.tips, 2);
}

TEST(Printer, AScopedSourceReplacesTheDefaultPrinter)
{
    kxtest::app();
    {
        ui::Printer::Scoped none([] { return std::nullopt; });
        EXPECT_FALSE(ui::Printer::defaultPrinter());
        {
            ui::Printer::Scoped fake([] { return ui::PrinterDevice{u"Laser"_s, u"LPT1"_s, {u"Courier"_s}, {}}; });
            ASSERT_TRUE(ui::Printer::defaultPrinter());
            EXPECT_EQ(ui::Printer::defaultPrinter()->deviceName, u"Laser"_s);
        }
        EXPECT_FALSE(ui::Printer::defaultPrinter());
    }
    // The current printer: the system's default queue, else "PDF File";
    // either offers the screen's fonts.
    auto printer = ui::Printer::defaultPrinter();
    ASSERT_TRUE(printer);
    EXPECT_FALSE(printer->deviceName.isEmpty());
    EXPECT_EQ(printer->fonts, ui::Printer::screenFonts());
    EXPECT_FALSE(ui::Printer::screenFonts().isEmpty());
}

TEST(Printer, TheQueuesThenPdfFileWithItsPaper)
{
    kxtest::app();
    const QList<ui::PrinterDevice> all = ui::Printer::printers();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.back().deviceName, u"PDF File"_s);
    EXPECT_EQ(all.back().portName, u"FILE:"_s);
    EXPECT_EQ(all.back().paperSizes, (QList<int>{1, 5, 7, 8, 9, 11}));

    ui::Printer::Scoped pdf(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
    EXPECT_FALSE(ui::Printer::makeCurrent(u"PDF File"_s, u"LPT1:"_s));
    EXPECT_TRUE(ui::Printer::makeCurrent(u"PDF File"_s, u"FILE:"_s));
    EXPECT_EQ(ui::Printer::paperBin(), ui::kPaperBinAutomatic);
    struct Case {
        int paper, orientation;
        double width, height;
    };
    const Case cases[] = {
        {1, ui::kOrientationPortrait, 12240, 15840},   // Letter
        {1, ui::kOrientationLandscape, 15840, 12240},  // as oriented
        {9, ui::kOrientationPortrait, 11906, 16838},   // A4
        {5, ui::kOrientationPortrait, 12240, 20160},   // Legal
    };
    for (const Case& c : cases) {
        ui::Printer::setPaperSize(c.paper);
        ui::Printer::setOrientation(c.orientation);
        EXPECT_EQ(ui::Printer::paperSize(), c.paper);
        EXPECT_NEAR(ui::Printer::width(), c.width, 1) << c.paper;
        EXPECT_NEAR(ui::Printer::height(), c.height, 1) << c.paper;
        EXPECT_EQ(ui::Printer::scaleWidth(), ui::Printer::width()) << "the PDF's whole page is printable";
    }
    QFont font(u"DejaVu Sans"_s);
    font.setPointSize(10);
    EXPECT_GT(ui::Printer::textWidth(font, u"MMMM"_s), ui::Printer::textWidth(font, u"M"_s));
    EXPECT_GT(ui::Printer::textHeight(font, u"M"_s), 150);  // a 10-point line is over 200 twips
}
