// The status bar: layout of its children, the text area and its progress.

#include "ControlsTestSupport.h"

#include <controls/CommandButton.h>
#include <controls/StatusBar.h>

#include <ui/Drawing.h>
#include <ui/Metrics.h>

#include <QSignalSpy>

using namespace kxlib;

namespace {

QRgb sys(int index)
{
    return ui::sysColor(index).rgb();
}

class Bar : public kxtest::ControlTest {
protected:
    StatusBar* bar(int width = 400)
    {
        window = std::make_unique<QWidget>();
        window->resize(width + 20, 100);
        auto* b = new StatusBar(window.get());
        b->InitNew();
        b->setGeometry(0, 50, width, 30);
        return b;
    }
    CommandButton* button(StatusBar* b, const QString& name, const QString& caption, int x, int w = 53)
    {
        auto* c = new CommandButton(b);
        c->setObjectName(name);
        c->setCaption(caption);
        c->setGeometry(x, 3, w, 19);
        return c;
    }
    static QRgb at(StatusBar* b, int x, int y) { return b->surface().pixel(x, y) | 0xFF000000u; }
    static int px(double twips) { return int(std::lround(twips / ui::TwipsPerPixelX())); }
    std::unique_ptr<QWidget> window;
};

TEST_F(Bar, ItsHeightComesFromItsFontAndAnEmptyBarsTextAreaSpansItAll)
{
    StatusBar* b = bar(200);
    window->show();
    EXPECT_EQ(b->height(), ui::textHeight(b->font()) + 14);
    EXPECT_EQ(b->BarHeight(), b->height());
    // Text-area frame from x = 3 to x = W - 4.
    EXPECT_EQ(at(b, 3, 6), sys(ui::COLOR_BTNSHADOW));
    EXPECT_EQ(at(b, 196, 6), sys(ui::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(b, 2, 6), sys(ui::COLOR_BTNFACE));
    EXPECT_EQ(at(b, 197, 6), sys(ui::COLOR_BTNFACE));
    EXPECT_EQ(b->LastPaint().left, 5);
    EXPECT_EQ(b->LastPaint().right, 194);  // X + T - 3 with X = 3 and T = W - 6
    kxtest::shot(b->grab().toImage(), QStringLiteral("statusbar-empty"));
}

TEST_F(Bar, ChildrenGoToTheNearerEndInTheOrderOfTheirPositions)
{
    StatusBar* b = bar(400);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    auto* help = button(b, QStringLiteral("cmdHelp"), QString(), 2, 19);
    help->setPicture(picture);
    auto* other = new QWidget(b);
    other->setObjectName(QStringLiteral("Indicator"));
    other->setGeometry(30, 3, 18, 19);
    auto* cancel = button(b, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 340);
    auto* ok = button(b, QStringLiteral("cmdOK"), QStringLiteral("OK"), 280);
    // Exactly on the middle: the right group, and the farthest from the end.
    auto* middle = button(b, QStringLiteral("cmdMiddle"), QStringLiteral("Mid"), 200 - 26, 52);
    window->show();
    b->Refresh();

    const int six = ui::textWidth(b->font(), QStringLiteral("MMMMMM"));
    EXPECT_EQ(b->GetControlWidth(help), int(std::lround(24 * ui::TwipsPerPixelX())));
    EXPECT_EQ(px(b->GetControlWidth(ok)), six);
    EXPECT_EQ(b->GetControlWidth(other), int(std::lround(18 * ui::TwipsPerPixelX())));

    EXPECT_EQ(help->geometry(), QRect(3, 3, 24, b->BarHeight() - 6));
    EXPECT_EQ(other->geometry(), QRect(27, 3, 18, b->BarHeight() - 6));
    EXPECT_EQ(cancel->x(), 400 - 3 - cancel->width());
    EXPECT_EQ(ok->x(), cancel->x() - ok->width());
    EXPECT_EQ(middle->x(), ok->x() - middle->width());
    kxtest::shot(b->grab().toImage(), QStringLiteral("statusbar-children"));
}

TEST_F(Bar, EqualCentresAreOrderedByNameAndHiddenChildrenTakeNoRoomAtRunTime)
{
    StatusBar* b = bar(400);
    auto* second = button(b, QStringLiteral("bBtn"), QStringLiteral("B"), 10);
    auto* first = button(b, QStringLiteral("Abtn"), QStringLiteral("A"), 10);
    auto* hidden = button(b, QStringLiteral("aHidden"), QStringLiteral("H"), 5);
    hidden->hide();
    window->show();
    b->Refresh();
    EXPECT_EQ(first->x(), 3);
    EXPECT_EQ(second->x(), 3 + first->width());
    EXPECT_EQ(hidden->x(), 5);  // not moved
    // At design time every child is laid out.
    b->setAmbientUserMode(false);
    b->Refresh();
    EXPECT_EQ(hidden->x(), 3);
}

TEST_F(Bar, TheProgressShowsARoundedPercentageCentred)
{
    StatusBar* b = bar(300);
    window->show();
    const struct {
        float percent;
        const char* shown;
    } cases[] = {{42.5f, "42%"}, {43.5f, "44%"}, {0.4f, "0%"}, {0, ""}, {100, "100%"}};
    for (const auto& c : cases) {
        b->setPercentComplete(c.percent);
        EXPECT_EQ(b->LastPaint().text, QString::fromUtf8(c.shown)) << c.percent;
        const int iw = b->LastPaint().right - b->LastPaint().left;
        EXPECT_EQ(b->LastPaint().fill, ui::roundHalfEven(c.percent * 0.01 * iw));
        if (c.percent > 0) {
            EXPECT_EQ(b->LastPaint().alignment, kxAlignmentCenter);
        }
    }
    b->setPercentComplete(42);
    const int l = b->LastPaint().left;
    EXPECT_EQ(at(b, l, 8), sys(ui::COLOR_HIGHLIGHT));
    EXPECT_EQ(at(b, b->LastPaint().right - 1, 8), sys(ui::COLOR_BTNFACE));
    kxtest::shot(b->grab().toImage(), QStringLiteral("statusbar-42"));
}

TEST_F(Bar, PercentagesAreClampedWhenSetAndWhenRead)
{
    StatusBar* b = bar();
    const struct {
        float in, out;
    } cases[] = {{-5, 0}, {250, 100}, {50, 50}, {std::nanf(""), 100}};
    for (const auto& c : cases) {
        b->setPercentComplete(c.in);
        EXPECT_EQ(b->PercentComplete(), c.out) << c.in;
    }
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("percentcomplete"), 250.0f);
    StatusBar loaded;
    loaded.Load(bag);
    EXPECT_EQ(loaded.PercentComplete(), 100);
}

TEST_F(Bar, UpdateSetsLeftAlignmentQuietlyAndARepeatDrawsNothing)
{
    StatusBar* b = bar();
    window->show();
    b->setAlignment(kxAlignmentCenter);
    QSignalSpy changed(b, &ui::UserControl::propertyChanged);
    b->Update(QStringLiteral("Inspecting Form1"), 10);
    EXPECT_EQ(b->Alignment(), kxAlignmentLeft);
    EXPECT_EQ(changed.count(), 0);
    const int paints = b->textAreaPaints();
    b->Update(QStringLiteral("Inspecting Form1"), 10);
    b->setText(QStringLiteral("Inspecting Form1"));
    EXPECT_EQ(b->textAreaPaints(), paints);
    b->Update(QStringLiteral("Inspecting Form2"), 10);
    EXPECT_EQ(b->textAreaPaints(), paints + 1);
}

TEST_F(Bar, AnOverlongTextIsClippedAtTheAreaRightAlignedShowingItsEnd)
{
    StatusBar* b = bar(120);
    window->show();
    b->setText(QStringLiteral("A very long status text that does not fit at all"));
    b->setAlignment(kxAlignmentRight);
    // Nothing is drawn over the frame's right edge.
    const int frameRight = b->LastPaint().right + 2;
    EXPECT_EQ(at(b, frameRight, 8), sys(ui::COLOR_BTNHIGHLIGHT));
    kxtest::shot(b->grab().toImage(), QStringLiteral("statusbar-clipped-right"));
}

TEST_F(Bar, ANarrowBarShowsNoTextArea)
{
    StatusBar* b = bar(100);
    button(b, QStringLiteral("cmdA"), QStringLiteral("Apply"), 2);
    button(b, QStringLiteral("cmdB"), QStringLiteral("Cancel"), 60);
    window->show();
    b->Refresh();
    b->setText(QStringLiteral("x"));
    EXPECT_TRUE(b->LastPaint().text.isEmpty());
}

TEST_F(Bar, TheBagHoldsOnlyChangedValues)
{
    StatusBar b;
    b.InitNew();
    EXPECT_TRUE(b.Save().names().isEmpty());
    b.setText(QStringLiteral("Ready"));
    b.setRaisedBorder(false);
    EXPECT_EQ(b.Save().names(), (QStringList{QStringLiteral("raisedborder"), QStringLiteral("text")}));
}

}  // namespace
