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
    // The system's printer: none on a machine without a print queue, and a
    // working one offers the screen's fonts at every size of a scalable font.
    if (auto printer = ui::Printer::defaultPrinter()) {
        EXPECT_FALSE(printer->deviceName.isEmpty());
        EXPECT_EQ(printer->fonts, ui::Printer::screenFonts());
    }
    EXPECT_FALSE(ui::Printer::screenFonts().isEmpty());
}
