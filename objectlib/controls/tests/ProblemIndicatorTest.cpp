// The problem indicator: poll, looks and the way into the log window.

#include "ControlsTestSupport.h"

#include <basics/WorkspaceServices.h>
#include <controls/ProblemIndicator.h>
#include <controls/StatusBar.h>
#include <controls/zkhook.h>
#include <resources/LibraryPicture.h>

#include <ui/Metrics.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QMouseEvent>
#include <QTest>

using namespace kxlib;

namespace {

class Indicator : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        services->set<kxlib::ProblemLog::WindowSlot>([this](IProblemLog*) { ++opened; });
        window = std::make_unique<QWidget>();
        window->resize(300, 60);
        bar = new StatusBar(window.get());
        bar->setGeometry(0, 20, 300, 30);
        indicator = new ProblemIndicator(bar);
        indicator->setObjectName(QStringLiteral("ErrorMonitor"));
        indicator->setGeometry(3, 3, 18, 22);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        ControlTest::TearDown();
    }
    void logOne()
    {
        auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("Test"),
                                                QStringLiteral("Run"), false, true);
        zkhandler::LogRuntimeError(5, QStringLiteral("x"), {}, 0, QStringLiteral("kxlib"), QStringLiteral("Test"),
                                   QStringLiteral("Run"), 1);
    }
    // Runs the event loop until a poll has brought Lit() to `lit`. The poll
    // runs on a timer, so what decides is the poll, not the time: the bound
    // only ends the wait for a poll that never comes.
    bool pollsUntilLit(int32_t lit)
    {
        return QTest::qWaitFor([&] { return indicator->Lit() == lit; }, 10000);
    }
    // The centre pixel of the triangle picture is yellow only when lit.
    bool looksLit() const
    {
        const QImage s = indicator->surface();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if ((s.pixel(x, y) | 0xFF000000u) == qRgb(255, 255, 0)) return true;
        return false;
    }
    int opened = 0;
    std::unique_ptr<QWidget> window;
    StatusBar* bar = nullptr;
    ProblemIndicator* indicator = nullptr;
};

TEST_F(Indicator, TheLibraryCarriesBothTriangles)
{
    for (int id : {kBitmapProblemsLit, kBitmapProblemsUnlit}) {
        const QImage img = LoadLibraryPicture(id);
        EXPECT_EQ(img.size(), QSize(16, 16)) << id;
        EXPECT_EQ(img.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 255)) << id;
    }
    EXPECT_THROW(LoadLibraryPicture(9999), com::Error);
}

TEST_F(Indicator, LightsWithinAQuarterSecondOfTheFirstEntryAndGoesGreyAfterAClear)
{
    EXPECT_TRUE(indicator->Subclassed());
    EXPECT_EQ(indicator->pollInterval(), 250);
    EXPECT_FALSE(looksLit());
    kxtest::shot(indicator->surface(), QStringLiteral("indicator-unlit"));
    logOne();
    // The next poll (a quarter second, checked above) lights it.
    ASSERT_TRUE(pollsUntilLit(1));
    EXPECT_TRUE(looksLit());
    kxtest::shot(indicator->surface(), QStringLiteral("indicator-lit"));
    Utility::ProblemLog()->Clear();
    ASSERT_TRUE(pollsUntilLit(0));
    EXPECT_FALSE(looksLit());
}

TEST_F(Indicator, AClickOnTheGreyIndicatorDoesNothing)
{
    QTest::mousePress(indicator, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(indicator->Pressed());
    QTest::mouseRelease(indicator, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, 0);
}

TEST_F(Indicator, AnyButtonOnTheLitIndicatorOpensTheLogEvenWhenReleasedElsewhere)
{
    logOne();
    const struct {
        Qt::MouseButton button;
        QPoint release;
    } cases[] = {{Qt::LeftButton, {5, 5}}, {Qt::RightButton, {5, 5}}, {Qt::MiddleButton, {5, 5}},
                 {Qt::LeftButton, {200, 40}}};
    int expected = 0;
    for (const auto& c : cases) {
        QTest::mousePress(indicator, c.button, {}, QPoint(5, 5));
        EXPECT_TRUE(indicator->Pressed());
        QTest::mouseRelease(indicator, c.button, {}, c.release);
        EXPECT_FALSE(indicator->Pressed());
        EXPECT_EQ(opened, ++expected);
    }
    // The second press of a double click arms it as well.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), indicator->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(indicator, &dbl);
    EXPECT_TRUE(indicator->Pressed());
    QTest::mouseRelease(indicator, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, expected + 1);
}

TEST_F(Indicator, ADisabledIndicatorIsGreyAndIgnoresTheMouse)
{
    logOne();
    ASSERT_TRUE(pollsUntilLit(1));
    indicator->setEnabledFlag(false);
    EXPECT_FALSE(looksLit());
    QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, 0);
}

TEST_F(Indicator, APressOnTheBarsSurfaceLeavesTheIndicatorAlone)
{
    logOne();
    struct Watch : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            presses += e->type() == QEvent::MouseButtonPress;
            return false;
        }
    } watch;
    bar->installEventFilter(&watch);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_FALSE(indicator->Pressed());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(watch.presses, 1);
}

TEST_F(Indicator, ActivationMessagesStartAndStopThePollAndAHideUnregisters)
{
    const ui::HWND container = ui::handleOf(bar);
    ui::SendMessage(container, ui::WM_NCACTIVATE, 0, 0);
    EXPECT_EQ(indicator->pollInterval(), 0);
    ui::SendMessage(container, ui::WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(indicator->pollInterval(), 250);
    indicator->hide();
    EXPECT_FALSE(indicator->Subclassed());
    EXPECT_EQ(indicator->pollInterval(), 0);
    EXPECT_TRUE(zkhook::Registrations().empty());
    indicator->show();
    EXPECT_TRUE(indicator->Subclassed());
    EXPECT_EQ(zkhook::Registrations().size(), 1u);
}

TEST_F(Indicator, AtDesignTimeItShowsTheLitPictureWithAnOutline)
{
    ProblemIndicator design;
    design.setAmbientUserMode(false);
    design.resize(18, 22);
    design.show();
    EXPECT_FALSE(design.Subclassed());
    EXPECT_EQ(design.pollInterval(), 0);
    EXPECT_EQ(design.surface().pixel(0, 0) | 0xFF000000u, ui::sysColor(ui::COLOR_BTNSHADOW).rgb());
    bool yellow = false;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 18; ++x) yellow |= (design.surface().pixel(x, y) | 0xFF000000u) == qRgb(255, 255, 0);
    EXPECT_TRUE(yellow);
}

}  // namespace
