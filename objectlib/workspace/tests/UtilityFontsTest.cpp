// The font list over a fake default printer, font sizes, the toolbar
// options and the sizing of document windows.

#include <documents/Options.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>
#include <documents/UtilityFonts.h>

#include <os/tests/TestSupport.h>
#include <ui/Printer.h>
#include <ui/ToolBars.h>
#include <ui/Window.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

namespace {

class UtilityFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        screen = ui::Printer::screenFonts();
        ASSERT_GE(screen.size(), 2) << "the test needs two screen fonts";
    }
    void TearDown() override
    {
        kxlib::Utility::ReleaseSingleton(Singleton::FontList);
        kxlib::Utility::ReleaseSingleton(Singleton::Options);
    }

    QStringList fontList()
    {
        QStringList names;
        for (int32_t i = 0; i < kxlib::Utility::GetFontCount(); ++i) names << kxlib::Utility::GetFontName(i);
        return names;
    }

    static QStringList sortedCaseBlind(QStringList names)
    {
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return names;
    }

    kxtest::RegistryRoot registry;
    QStringList screen;
    std::optional<ui::PrinterDevice> printer;  // what the fake default printer is
    ui::Printer::Scoped fake{[this] { return printer; }};
};

}  // namespace

TEST_F(UtilityFonts, WithoutAPrinterTheListIsTheScreensFonts)
{
    EXPECT_FALSE(kxlib::Utility::PrinterWorking());
    EXPECT_EQ(fontList(), sortedCaseBlind(screen));
    EXPECT_TRUE(kxlib::Utility::ListFontSizes(screen[0], 6, 14).isEmpty());
}

TEST_F(UtilityFonts, WithAPrinterOnlyTheFontsOfBothDevicesStay)
{
    printer = ui::PrinterDevice{u"Laser"_s, u"LPT1"_s, screen.mid(1) + QStringList{u"Printer Only"_s}, {}};
    EXPECT_TRUE(kxlib::Utility::PrinterWorking());
    EXPECT_EQ(fontList(), sortedCaseBlind(screen.mid(1)));

    // The same printer: the list is current and kept as it is.
    printer->fonts = screen;
    EXPECT_EQ(fontList(), sortedCaseBlind(screen.mid(1)));

    // Another port, or another device, rebuilds it.
    printer->portName = u"LPT2"_s;
    EXPECT_EQ(fontList(), sortedCaseBlind(screen));
    printer->fonts = screen.mid(0, 1);
    printer->deviceName = u"Ink"_s;
    EXPECT_EQ(fontList(), screen.mid(0, 1));

    // A printer that reports no fonts leaves the screen's.
    printer->fonts.clear();
    printer->deviceName = u"Empty"_s;
    EXPECT_EQ(fontList(), sortedCaseBlind(screen));
}

// A font a user or a document names that is missing falls back to the
// alternate, "MS Sans Serif", then the desktop's ordinary font; only a list
// without that takes its first name (which may be any font: DejaVu's
// mathematics font sorts first on a Debian desktop).
TEST_F(UtilityFonts, FindFontFallsBackToSansSerifThenTheDesktopsFontThenTheFirstFont)
{
    const QString desktop = ui::Printer::desktopFont();
    ASSERT_TRUE(screen.contains(desktop)) << desktop.toStdString() << " is not a screen font";
    QStringList withoutDesktop = screen;
    withoutDesktop.removeAll(desktop);
    const QString first = sortedCaseBlind(withoutDesktop).first();
    const struct {
        QStringList printerFonts;
        QString preferred, alternate, found;
    } rows[] = {
        {screen, screen[1], screen[0], screen[1]},
        {screen, screen[1].toUpper(), screen[0], screen[1]},  // the listed spelling comes back
        {screen, u"Nope"_s, screen[0], screen[0]},
        {screen, u"Nope"_s, u"Nor This"_s, desktop},
        {screen + QStringList{u"MS Sans Serif"_s}, u"Nope"_s, u"Nor This"_s, desktop},  // printer-only: not listed
        {withoutDesktop, u"Nope"_s, u"Nor This"_s, first},  // the printer lacks the desktop's font
    };
    for (const auto& row : rows) {
        printer = ui::PrinterDevice{u"Laser"_s, row.printerFonts.join(u','), row.printerFonts, {}};
        EXPECT_EQ(kxlib::Utility::FindFont(row.preferred, row.alternate), row.found)
            << row.preferred.toStdString();
    }
    EXPECT_NE(desktop, u"DejaVu Math TeX Gyre"_s);
}

TEST_F(UtilityFonts, StartUpBeginsAnEmptyListThatTheNextCallFills)
{
    printer = ui::PrinterDevice{u"Laser"_s, u"LPT1"_s, screen, {}};
    EXPECT_EQ(kxlib::Utility::GetFontCount(), screen.size());
    kxlib::Utility::CreateSingleton(Singleton::FontList);  // as start-up does
    EXPECT_EQ(kxlib::Utility::GetFontCount(), screen.size());
}

TEST_F(UtilityFonts, ListFontSizesKeepsTheSizesThePrinterRendersExactly)
{
    printer = ui::PrinterDevice{u"Laser"_s, u"LPT1"_s, screen, [](const QString& family, double points) {
                                    if (family == u"Scalable"_s) return points;
                                    if (family == u"Halves"_s) return points + 0.5;  // rounds up: never equal
                                    return points <= 9 ? 8.0 : 12.4;                  // a bitmap font
                                }};
    EXPECT_EQ(kxlib::Utility::ListFontSizes(u"Scalable"_s, 6, 14), (QList<int16_t>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(kxlib::Utility::ListFontSizes(u"Bitmap"_s, 6, 14), (QList<int16_t>{8, 12}));
    EXPECT_TRUE(kxlib::Utility::ListFontSizes(u"Halves"_s, 6, 14).isEmpty());
    EXPECT_TRUE(kxlib::Utility::ListFontSizes(u"Scalable"_s, 14, 6).isEmpty());
}

TEST_F(UtilityFonts, UpdateToolbarsAppliesTheToolbarOptions)
{
    QMainWindow window;
    ui::ToolBars bars(&window);
    QToolBar* standard = bars.add(u"Standard"_s);
    QToolBar* other = bars.add(u"Other"_s);
    window.show();

    kxlib::Utility::UpdateToolbars(&bars);  // defaults: both shown
    EXPECT_TRUE(bars.showTips());
    EXPECT_TRUE(standard->isVisible());

    kxlib::Utility::CreateSingleton(Singleton::Options);
    auto options = kxlib::Utility::CurrentOptions();
    options->putShowToolBars(false);
    options->putShowToolTips(false);
    kxlib::Utility::UpdateToolbars(&bars);
    EXPECT_FALSE(bars.showTips());
    EXPECT_FALSE(standard->isVisible());
    EXPECT_TRUE(other->isVisible());  // only "Standard" follows the option

    options->putShowToolBars(true);
    kxlib::Utility::UpdateToolbars(&bars);
    EXPECT_TRUE(standard->isVisible());
    bars.setShowTips(true);
}

TEST_F(UtilityFonts, InitWindowPosGrowsToTheMinimumAndStaysInsideTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int L = area.left(), T = area.top(), W = area.width(), H = area.height();
    const struct {
        const char* what;
        QPoint start;
        int width, height, minWidth, minHeight;
        QRect expected;
    } cases[] = {
        {"inside: kept at its place", {L + 10, T + 20}, 400, 300, 250, 200, QRect(L + 10, T + 20, 400, 300)},
        {"smaller than the minimum: grown", {L + 10, T + 20}, 100, 50, 250, 200, QRect(L + 10, T + 20, 250, 200)},
        {"minimum beyond the work area: the work area", {L, T}, 100, 50, W + 10, H + 10, QRect(L, T, W, H)},
        {"off the bottom right: pulled back", {L + W - 10, T + H - 10}, 400, 300, 250, 200,
         QRect(L + W - 400, T + H - 300, 400, 300)},
        {"off the top left: pulled back", {L - 50, T - 50}, 400, 300, 250, 200, QRect(L, T, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.move(c.start);
        kxlib::Utility::InitWindowPos(ui::handleOf(&window), c.width, c.height, c.minWidth, c.minHeight);
        EXPECT_EQ(QRect(window.pos(), window.size()), c.expected);
    }
    EXPECT_THROW(kxlib::Utility::InitWindowPos(0, 400, 300, 250, 200), com::Error);
}
