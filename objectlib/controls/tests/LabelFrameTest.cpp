// The etched label and the bevelled frame.

#include "ControlsTestSupport.h"

#include <controls/Frame.h>
#include <controls/Label.h>

#include <ui/Metrics.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kxlib;

namespace {

QRgb sys(int index)
{
    return ui::sysColor(index).rgb();
}

class LabelTest : public kxtest::ControlTest {};
class FrameTest : public kxtest::ControlTest {
protected:
    Frame* frame(int style, QSize size = {100, 50})
    {
        window = std::make_unique<QWidget>();
        auto* f = new Frame(window.get());
        f->resize(size);
        ui::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("borderstyle"), style);
        f->Load(bag);
        f->Refresh();
        window->show();
        return f;
    }
    static QRgb at(Frame* f, int x, int y) { return f->surface().pixel(x, y) | 0xFF000000u; }
    std::unique_ptr<QWidget> window;
};

TEST_F(LabelTest, ADisabledLabelShowsAHighlightCopyOnePixelLowerRight)
{
    QWidget window;
    auto* l = new Label(&window);
    l->resize(80, 20);
    l->setCaption(QStringLiteral("Fi&nd What:"));
    l->setVerticalOffset(5);
    window.show();
    EXPECT_EQ(l->face()->geometry(), QRect(0, 5, 80, 15));
    EXPECT_FALSE(l->highlight()->isVisible());
    EXPECT_EQ(l->face()->palette().color(QPalette::WindowText).rgb(), sys(ui::COLOR_WINDOWTEXT));

    l->setEnabledLook(false);
    EXPECT_EQ(l->highlight()->geometry(), QRect(1, 6, 78, 13));
    EXPECT_TRUE(l->highlight()->isVisible());
    EXPECT_EQ(l->face()->palette().color(QPalette::WindowText).rgb(), sys(ui::COLOR_BTNSHADOW));
    EXPECT_EQ(l->highlight()->palette().color(QPalette::WindowText).rgb(), sys(ui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(l->highlight()->text(), l->face()->text());
    // The face lies above the copy.
    EXPECT_GT(window.findChildren<QLabel*>().indexOf(l->face()), window.findChildren<QLabel*>().indexOf(l->highlight()));
    kxtest::shot(l->grab().toImage(), QStringLiteral("label-disabled"));

    l->setEnabledLook(true);
    EXPECT_FALSE(l->highlight()->isVisible());
    EXPECT_EQ(l->face()->palette().color(QPalette::WindowText).rgb(), sys(ui::COLOR_WINDOWTEXT));
    kxtest::shot(l->grab().toImage(), QStringLiteral("label-enabled"));
}

TEST_F(LabelTest, SizesNeverGoNegative)
{
    QWidget window;
    auto* l = new Label(&window);
    l->resize(1, 10);
    l->setVerticalOffset(20);
    EXPECT_EQ(l->face()->height(), 0);
    EXPECT_EQ(l->highlight()->width(), 0);
    EXPECT_EQ(l->highlight()->height(), 0);
}

TEST_F(LabelTest, ADesignWithOnlyACaptionReadsTheDefaultsAndWritesOnlyTheCaption)
{
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("caption"), QStringLiteral("Oper&ation:"));
    Label l;
    l.Load(bag);
    EXPECT_EQ(l.Caption(), QStringLiteral("Oper&ation:"));
    EXPECT_TRUE(l.Enabled());
    EXPECT_EQ(l.VerticalOffset(), 0);
    EXPECT_EQ(l.Save().names(), QStringList{QStringLiteral("caption")});

    Label placed;
    placed.setObjectName(QStringLiteral("Label1"));
    QSignalSpy changed(&placed, &ui::UserControl::propertyChanged);
    placed.InitNew();
    EXPECT_EQ(placed.Caption(), QStringLiteral("Label1"));
    EXPECT_EQ(changed.count(), 0);
}

struct Expect {
    int x, y;
    int colour;  // system colour index
};

TEST_F(FrameTest, BorderStylesDrawTheirRings)
{
    const int L = ui::COLOR_BTNHIGHLIGHT, S = ui::COLOR_BTNSHADOW, F = ui::COLOR_BTNFACE;
    const struct {
        int style;
        std::vector<Expect> pixels;
    } cases[] = {
        // Raised: left column rows 1..49 and top row 0..98 highlight; right
        // column rows 0..48 and bottom row 1..99 shadow.
        {2, {{0, 1, L}, {0, 49, L}, {0, 0, L}, {98, 0, L}, {99, 0, S}, {99, 48, S}, {1, 49, S}, {99, 49, S}, {1, 1, F}}},
        {1, {{0, 0, S}, {99, 49, S}, {0, 49, S}, {1, 1, F}}},
        {3, {{0, 0, S}, {0, 49, S}, {99, 0, L}, {99, 49, L}}},
        // Bump: the inner ring sunken.
        {4, {{0, 0, L}, {1, 2, S}, {1, 48, S}, {1, 1, S}, {97, 1, S}, {98, 1, L}, {98, 47, L}, {2, 48, L}, {98, 48, L},
             {2, 2, F}}},
        {5, {{0, 0, S}, {1, 1, L}, {98, 48, S}, {99, 49, L}}},
        {0, {{0, 0, F}, {99, 49, F}}},
        {6, {{0, 0, F}, {99, 49, F}}},
        {-1, {{0, 0, F}, {99, 49, F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        Frame* f = frame(c.style);
        for (const Expect& e : c.pixels)
            EXPECT_EQ(at(f, e.x, e.y), sys(e.colour)) << e.x << "," << e.y << " of style " << c.style;
        kxtest::shot(f->surface(), QStringLiteral("frame-style-%1").arg(c.style));
        EXPECT_EQ(com::vb::CLng(f->Save().ReadProperty(QStringLiteral("BorderStyle"))), c.style);
    }
}

TEST_F(FrameTest, AMissingBorderStyleReadsAsNoBorderAndBothValuesAreAlwaysWritten)
{
    Frame f;
    f.Load(ui::PropertyBag());
    EXPECT_EQ(f.BorderStyle(), 0);
    EXPECT_EQ(f.Save().names(), (QStringList{QStringLiteral("borderstyle"), QStringLiteral("caption")}));
}

TEST_F(FrameTest, ThePictureMovesTheCaptionTwentyPixelsRightAndNothingRemovesIt)
{
    Frame* f = frame(0, {200, 40});
    f->setCaption(QStringLiteral("Did you know?"));
    const QImage plain = f->surface();
    QImage masked(16, 16, QImage::Format_RGB32);
    masked.fill(QColor(255, 0, 255));
    f->setMaskColor(16711935);
    f->setUseMaskColor(true);
    f->setPicture(masked);
    EXPECT_EQ(f->PictureWidth(), 16);
    const QImage shifted = f->surface();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ(shifted.pixel(x + 20, y), plain.pixel(x, y)) << x << "," << y;

    f->setPicture(QImage());
    EXPECT_EQ(f->PictureWidth(), 0);
    EXPECT_EQ(f->surface(), plain);

    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    f->setPicture(red);
    EXPECT_EQ(at(f, 4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(at(f, 19, 19), qRgb(255, 0, 0));
    EXPECT_NE(at(f, 20, 4), qRgb(255, 0, 0));
    kxtest::shot(f->surface(), QStringLiteral("frame-picture-caption"));
}

TEST_F(FrameTest, TheCaptionGoesInactiveWhileHiddenAtRunTime)
{
    Frame* f = frame(2, {200, 40});
    f->setCaption(QStringLiteral("Tips"));
    auto captionHas = [&](int colour) {
        const QImage img = f->surface();
        for (int y = 2; y < 25; ++y)
            for (int x = 2; x < 60; ++x)
                if ((img.pixel(x, y) | 0xFF000000u) == sys(colour)) return true;
        return false;
    };
    EXPECT_TRUE(captionHas(ui::COLOR_ACTIVECAPTION));
    f->hide();
    f->Refresh();
    EXPECT_FALSE(f->IsShown());
    EXPECT_TRUE(captionHas(ui::COLOR_INACTIVECAPTION));
    f->show();
    f->Refresh();
    EXPECT_TRUE(captionHas(ui::COLOR_ACTIVECAPTION));
    // At design time the caption stays active.
    f->setAmbientUserMode(false);
    f->hide();
    f->Refresh();
    EXPECT_TRUE(f->IsShown());
}

TEST_F(FrameTest, FontChangesWaitForTheNextPaint)
{
    Frame* f = frame(2, {200, 40});
    f->setCaption(QStringLiteral("Tips"));
    const QImage before = f->surface();
    f->setFontBold(false);
    EXPECT_EQ(f->surface(), before);
    f->Refresh();
    EXPECT_NE(f->surface(), before);
}

TEST_F(FrameTest, MouseNotificationsAreRaisedInTwips)
{
    Frame* f = frame(2);
    QSignalSpy downs(f, &Frame::MouseDown);
    QTest::mousePress(f, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 15));
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].value<int16_t>(), 1);
    EXPECT_EQ(downs[0][1].value<int16_t>(), 1);
    EXPECT_FLOAT_EQ(downs[0][2].toFloat(), float(15 * ui::TwipsPerPixelX()));
    EXPECT_FLOAT_EQ(downs[0][3].toFloat(), float(15 * ui::TwipsPerPixelY()));
    EXPECT_DOUBLE_EQ(ui::TwipsPerPixelX(), 15.0);  // the offscreen screen: (15, 15) is 225 twips
}

}  // namespace
