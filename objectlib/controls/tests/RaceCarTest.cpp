// The animated banner: where the car is in each drive frame, the dust, the
// clicks on the car, the stop on hiding and the canvas layout.

#include "ControlsTestSupport.h"

#include <basics/WorkspaceServices.h>
#include <controls/RaceCar.h>

#include <ui/Metrics.h>
#include <ui/Sound.h>

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace kxlib;

namespace {

struct Frame {
    int count, dots;
    QPoint position;
};

class RaceCarTest : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A clock that runs 3 ms per reading keeps every wait short.
        services->set<kxlib::RaceCar::TickSourceSlot>([this] { return now += 3; });
        services->set<kxlib::RaceCar::FrameObserverSlot>([this](RaceCar* c, int count, int dots) {
            frames.push_back({count, dots, c->position()});
            if (onFrame) onFrame(count);
        });
        previousPlayer = ui::SetSoundPlayer([this](const QString& file, bool) {
            played << file;
            return true;
        });
        car = std::make_unique<RaceCar>();
        car->resize(750, 200);
        car->show();
    }
    void TearDown() override
    {
        car.reset();
        ui::SetSoundPlayer(previousPlayer);
        ControlTest::TearDown();
    }
    void runToEnd()
    {
        car->Animate();
        QTRY_VERIFY_WITH_TIMEOUT(!car->running() && !timer()->isActive(), 10000);
    }
    QTimer* timer() { return car->findChild<QTimer*>(QStringLiteral("Timer1")); }
    // A press at a point of the canvas.
    void press(QPoint onCanvas, Qt::MouseButton button)
    {
        const QPoint at = onCanvas + car->canvasRect().topLeft();
        QMouseEvent e(QEvent::MouseButtonPress, at, car->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(car.get(), &e);
    }

    uint32_t now = 0;
    std::vector<Frame> frames;
    std::function<void(int)> onFrame;
    QStringList played;
    ui::SoundPlayer previousPlayer;
    std::unique_ptr<RaceCar> car;
};

TEST_F(RaceCarTest, TheCarFollowsItsBouncingPath)
{
    ASSERT_EQ(car->canvasRect().width(), 738);
    struct Case {
        int count;
        QPoint position;
    } cases[] = {{65, {738, 71}}, {61, {654, 22}}, {50, {450, 41}}, {30, {182, 70}}, {7, {38, 71}}};
    for (const Case& c : cases) EXPECT_EQ(RaceCar::DrivePosition(c.count, 738), c.position) << c.count;
}

TEST_F(RaceCarTest, ARunDrivesFiftyNineFramesWithDustOnlyInBetween)
{
    runToEnd();
    ASSERT_EQ(frames.size(), 59u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[size_t(i)].dots, 0) << frames[size_t(i)].count;
    EXPECT_GT(frames[4].dots, 0);
    EXPECT_EQ(frames.back().count, 7);
    EXPECT_EQ(frames.back().dots, 0);
    EXPECT_EQ(frames.front().position, QPoint(738, 71));
    EXPECT_EQ(frames[4].position, QPoint(654, 22));
    EXPECT_EQ(car->position(), QPoint(38, 71));
    // At rest the car is drawn at its place and the canvas is on the control.
    const QImage& canvas = car->canvas();
    int carPixels = 0;
    for (int y = 71; y < 71 + 106; ++y)
        for (int x = 38; x < 38 + 221; ++x)
            if (canvas.pixelColor(x, y) == QColor(255, 0, 0)) ++carPixels;
    EXPECT_GT(carPixels, 1000);
    EXPECT_EQ(car->surface().pixelColor(car->canvasRect().topLeft() + QPoint(100, 140)),
              canvas.pixelColor(100, 140));
    kxtest::shot(car->surface(), QStringLiteral("propsheet-banner"));
}

TEST_F(RaceCarTest, OnlyClicksStrictlyInsideTheCarAct)
{
    runToEnd();
    const QPoint at = car->position();
    const QPoint edges[] = {at + QPoint(0, 50), at + QPoint(221, 50), at + QPoint(100, 0), at + QPoint(100, 106)};
    for (QPoint edge : edges) {
        press(edge, Qt::LeftButton);
        press(edge, Qt::RightButton);
    }
    EXPECT_TRUE(played.isEmpty());
    EXPECT_FALSE(timer()->isActive());
    // Inside: the left button waves with the sound beside the library.
    press(at + QPoint(1, 1), Qt::LeftButton);
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(played[0].endsWith(QStringLiteral("/KestrixBeep10.wav")));
    EXPECT_TRUE(QFile::exists(played[0]));
    // The right button replays the whole run.
    frames.clear();
    press(at + QPoint(220, 105), Qt::RightButton);
    EXPECT_TRUE(timer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!car->running() && !timer()->isActive(), 10000);
    EXPECT_EQ(frames.size(), 59u);
}

TEST_F(RaceCarTest, ClicksOnTheCarWhileItRunsAreIgnored)
{
    onFrame = [this](int count) {
        if (count == 40) {
            press(car->position() + QPoint(100, 50), Qt::LeftButton);
            press(car->position() + QPoint(100, 50), Qt::RightButton);
        }
    };
    runToEnd();
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(frames.size(), 59u);
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(RaceCarTest, HidingStopsARunAndShowingAgainLetsTheNextRunWait)
{
    onFrame = [this](int count) {
        if (count == 60) car->hide();
    };
    const uint32_t before = now;
    runToEnd();
    EXPECT_EQ(frames.back().count, 60);
    EXPECT_LT(now - before, 200u);  // no further waits
    onFrame = nullptr;
    frames.clear();
    car->show();
    EXPECT_FALSE(car->stopped());
    const uint32_t start = now;
    runToEnd();
    EXPECT_EQ(frames.size(), 59u);
    EXPECT_GE(now - start, 59u * 20 + 250 + 1000);  // drive frames, pause and wave all waited
}

TEST_F(RaceCarTest, BorderWidthInsetsTheCanvas)
{
    car->setBorderWidth(8);
    EXPECT_EQ(car->canvasRect(), QRect(10, 10, 750 - 20, 200 - 20));
    EXPECT_EQ(car->canvas().size(), QSize(730, 180));
    // The sunken line lies at the border width, the raised one at the edge.
    car->resize(760, 200);
    EXPECT_EQ(car->surface().pixel(8, 100), ui::sysColor(ui::COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(car->surface().pixel(0, 100), ui::sysColor(ui::COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(car->surface().pixel(759 - 8, 100), ui::sysColor(ui::COLOR_BTNHIGHLIGHT).rgb());
}

}  // namespace
