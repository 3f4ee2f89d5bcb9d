// The owner-drawn command button: layout, looks, clicks, hover, access key
// and its design-time properties.

#include "ControlsTestSupport.h"

#include <controls/CommandButton.h>

#include <ui/Drawing.h>
#include <ui/Metrics.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace kxlib;

namespace {

class Button : public kxtest::ControlTest {
protected:
    // A shown button in a window of its own.
    CommandButton* place(const QString& caption, QSize size = {53, 19})
    {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        auto* b = new CommandButton(window.get());
        b->setObjectName(QStringLiteral("Command1"));
        b->InitNew();
        b->setCaption(caption);
        b->setGeometry(QRect(QPoint(20, 20), size));
        window->show();
        return b;
    }
    static QRgb at(const CommandButton* b, int x, int y) { return b->surface().pixel(x, y) | 0xFF000000u; }
    static QRgb sys(int index) { return ui::sysColor(index).rgb(); }
    // The leftmost column holding a pixel of the colour.
    static int leftmost(const QImage& img, const QColor& c)
    {
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y).rgb() == c.rgb()) return x;
        return -1;
    }
    std::unique_ptr<QWidget> window;
};

struct LayoutCase {
    const char* what;
    int W, H;
    bool caption;
    int tw, th;
    bool picture;
    int pw, ph;
    int32_t align;
    ButtonLayout expected;
};

TEST_F(Button, LayoutFollowsTheAlignmentTable)
{
    const LayoutCase cases[] = {
        {"caption only ignores the alignment", 53, 19, true, 21, 13, false, 0, 0, kxCaptionAlignLeft, {16, 3, 0, 0}},
        {"picture only ignores the alignment", 19, 19, false, 0, 0, true, 16, 16, kxCaptionAlignTop, {0, 0, 1, 1}},
        {"left: picture 6 from the right edge", 80, 30, true, 20, 13, true, 16, 16, kxCaptionAlignLeft,
         {(58 - 20) / 2, 8, 58, 7}},
        {"top: caption above, 3 apart", 40, 40, true, 20, 13, true, 16, 16, kxCaptionAlignTop, {10, 4, 12, 20}},
        {"right: picture 6 from the left edge", 80, 30, true, 20, 13, true, 16, 16, kxCaptionAlignRight,
         {6 + 16 + 22, 8, 6, 7}},
        {"bottom: caption below, 3 apart", 40, 40, true, 20, 13, true, 16, 16, kxCaptionAlignBottom, {10, 23, 12, 4}},
        {"an unknown alignment puts both at 0", 40, 40, true, 20, 13, true, 16, 16, 7, {0, 0, 0, 0}},
        {"neither: by the alignment, from zero sizes", 40, 40, false, 0, 0, false, 0, 0, kxCaptionAlignBottom,
         {20, 21, 20, 18}},
        {"negative differences halve toward zero", 10, 10, true, 13, 13, false, 0, 0, kxCaptionAlignBottom,
         {-1, -1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ButtonLayout got =
            CommandButton::layout(c.W, c.H, c.caption, c.tw, c.th, c.picture, c.pw, c.ph, c.align);
        EXPECT_EQ(got.textX, c.expected.textX);
        EXPECT_EQ(got.textY, c.expected.textY);
        EXPECT_EQ(got.picX, c.expected.picX);
        EXPECT_EQ(got.picY, c.expected.picY);
    }
}

TEST_F(Button, TheAccessKeyIsTheLowerCasedCharacterAfterTheFirstAmpersand)
{
    const struct {
        const char* caption;
        const char* key;
    } cases[] = {{"Cl&ear", "e"}, {"&Next >", "n"}, {"&&x", "&"}, {"abc&", ""}, {"abc", ""}, {"&A&b", "a"}};
    auto* b = place(QString());
    for (const auto& c : cases) {
        b->setCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(b->AccessKeys(), QString::fromUtf8(c.key)) << c.caption;
    }
}

TEST_F(Button, ACaptionIsCentredByItsWidthWithoutTheAmpersand)
{
    auto* b = place(QStringLiteral("&Save"));
    const QImage withMark = b->surface();
    b->setCaption(QStringLiteral("Save"));
    const QImage plain = b->surface();
    // The two differ only in the underline's rows, below the letters.
    const QRgb face = sys(ui::COLOR_BTNFACE);
    int sameTextRows = 0;
    for (int y = 2; y < plain.height() - 2; ++y) {
        bool rowHasText = false, rowSame = true;
        for (int x = 0; x < plain.width(); ++x) {
            rowHasText |= x > 1 && x < plain.width() - 2 && (plain.pixel(x, y) | 0xFF000000u) != face;
            rowSame &= plain.pixel(x, y) == withMark.pixel(x, y);
        }
        if (rowHasText) {
            EXPECT_TRUE(rowSame) << "row " << y;
            sameTextRows += rowSame;
        }
    }
    EXPECT_GT(sameTextRows, 3);
}

TEST_F(Button, FramesFollowThePressedRaisedHotAndDesignLooks)
{
    auto* b = place(QString(), {30, 20});
    const QRgb light = sys(ui::COLOR_BTNHIGHLIGHT), shadow = sys(ui::COLOR_BTNSHADOW), face = sys(ui::COLOR_BTNFACE);
    // Raised: corners top-right and bottom-left take the right and left edges.
    EXPECT_EQ(at(b, 0, 0), light);
    EXPECT_EQ(at(b, 29, 0), shadow);
    EXPECT_EQ(at(b, 0, 19), light);
    EXPECT_EQ(at(b, 29, 19), shadow);
    // Flat at run time: nothing.
    b->setRaisedBorder(false);
    EXPECT_EQ(at(b, 0, 0), face);
    EXPECT_EQ(at(b, 29, 19), face);
    // Flat at design time: an outline in shadow.
    b->setAmbientUserMode(false);
    EXPECT_EQ(at(b, 0, 0), shadow);
    EXPECT_EQ(at(b, 29, 19), shadow);
    b->setAmbientUserMode(true);
    // Pressed: sunken.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Pressed());
    EXPECT_EQ(at(b, 0, 0), shadow);
    EXPECT_EQ(at(b, 29, 0), light);
    EXPECT_EQ(at(b, 0, 19), shadow);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(Button, AZeroSizedButtonStillPaints)
{
    auto* b = place(QStringLiteral("OK"), {0, 0});
    b->Refresh();
    EXPECT_EQ(b->surface().size(), QSize(1, 1));
}

TEST_F(Button, FocusDrawsADottedRectangleThreePixelsInside)
{
    auto* b = place(QString(), {30, 20});
    const QImage before = b->surface();
    window->activateWindow();
    b->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(b->Focused());
    const QImage focused = b->surface();
    EXPECT_NE(focused.pixelColor(3, 3), before.pixelColor(3, 3));
    EXPECT_EQ(focused.pixelColor(2, 2), before.pixelColor(2, 2));
    EXPECT_EQ(focused.pixelColor(4, 4), before.pixelColor(4, 4));
    // right and bottom exclusive at x2 - 2: the last dotted column is 26.
    EXPECT_EQ(focused.pixelColor(27, 10), before.pixelColor(27, 10));
}

TEST_F(Button, AReleaseInsideClicksBoundsIncludedOutsideCancels)
{
    auto* b = place(QStringLiteral("OK"));
    QSignalSpy clicks(b, &CommandButton::Click);
    const struct {
        QPoint release;
        int clicks;
    } cases[] = {{{5, 5}, 1}, {{53, 19}, 1}, {{0, 0}, 1}, {{54, 5}, 0}, {{5, 20}, 0}};
    for (const auto& c : cases) {
        clicks.clear();
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(b, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicks.count(), c.clicks) << c.release.x() << "," << c.release.y();
        EXPECT_FALSE(b->Pressed());
    }
}

TEST_F(Button, RightOrModifiedPressesAndDisabledButtonsAreInert)
{
    auto* b = place(QStringLiteral("OK"));
    QSignalSpy clicks(b, &CommandButton::Click);
    QTest::mousePress(b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b->Pressed());
    QTest::mouseRelease(b, Qt::RightButton, {}, QPoint(5, 5));
    for (auto mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::mousePress(b, Qt::LeftButton, mod, QPoint(5, 5));
        EXPECT_FALSE(b->Pressed());
        QTest::mouseRelease(b, Qt::LeftButton, mod, QPoint(5, 5));
    }
    b->setEnabledFlag(false);
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(Button, ADoubleClickClicksTwice)
{
    auto* b = place(QStringLiteral("OK"));
    QSignalSpy clicks(b, &CommandButton::Click);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(Button, HoverLightsTheFlatButtonAndGoesOffOnceThePointerLeaves)
{
    auto* b = place(QStringLiteral("OK"));
    b->setRaisedBorder(false);
    const QPoint inside = b->mapToGlobal(QPoint(5, 5));
    QCursor::setPos(inside);
    QTest::mouseMove(b, QPoint(5, 5));
    ASSERT_TRUE(b->Hot());
    EXPECT_EQ(b->hoverInterval(), 100);
    EXPECT_EQ(at(b, 0, 0), sys(ui::COLOR_BTNHIGHLIGHT));
    QTest::qWait(150);
    EXPECT_TRUE(b->Hot());  // still inside
    QCursor::setPos(b->mapToGlobal(QPoint(200, 200)));
    // The next hover tick (every 100 ms, checked above) sees the pointer
    // outside; the bound only ends the wait for a tick that never comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->Hot(); }, 10000));
    EXPECT_EQ(b->hoverInterval(), 0);
    EXPECT_EQ(at(b, 0, 0), sys(ui::COLOR_BTNFACE));
}

TEST_F(Button, TheAccessKeyFlashesSunkenForAQuarterSecondThenClicks)
{
    auto* b = place(QStringLiteral("Cl&ear"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy clicks(b, &CommandButton::Click);
    // The first pass of the event loop during the flash: it must find the
    // button sunken and not yet clicked, however late that pass comes.
    bool pressedDuring = false;
    QTimer::singleShot(0, b, [&] { pressedDuring = b->Pressed() && clicks.isEmpty(); });
    // The flash is timed on the platform's tick count, so it is measured on
    // that clock: another clock's whole milliseconds may read one less.
    const ui::DWORD before = ui::GetTickCount();
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_GE(ui::GetTickCount() - before, 250u);
    EXPECT_TRUE(pressedDuring);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Button, TheBagHoldsOnlyValuesThatDifferFromTheirDefaults)
{
    CommandButton b;
    b.setObjectName(QStringLiteral("Command1"));
    b.InitNew();
    EXPECT_EQ(b.Caption(), QStringLiteral("Command1"));
    EXPECT_EQ(b.Save().names(), QStringList{QStringLiteral("caption")});

    b.setRaisedBorder(false);
    b.setMaskColor(16711935);
    b.setUseMaskColor(true);
    b.setCaptionAlignment(kxCaptionAlignRight);
    b.setEnabledFlag(false);
    const ui::PropertyBag bag = b.Save();
    EXPECT_EQ(bag.names(), (QStringList{QStringLiteral("caption"), QStringLiteral("captionalignment"),
                                        QStringLiteral("enabled"), QStringLiteral("maskcolor"),
                                        QStringLiteral("raisedborder"), QStringLiteral("usemaskcolor")}));

    CommandButton loaded;
    loaded.Load(bag);
    EXPECT_FALSE(loaded.RaisedBorder());
    EXPECT_EQ(loaded.MaskColor(), 16711935);
    EXPECT_TRUE(loaded.UseMaskColor());
    EXPECT_EQ(loaded.CaptionAlignment(), kxCaptionAlignRight);
    EXPECT_FALSE(loaded.Enabled());

    ui::PropertyBag onlyCaption;
    onlyCaption.WriteProperty(QStringLiteral("caption"), QStringLiteral("OK"));
    CommandButton plain;
    plain.Load(onlyCaption);
    EXPECT_EQ(plain.Caption(), QStringLiteral("OK"));
    EXPECT_TRUE(plain.RaisedBorder());
    EXPECT_TRUE(plain.Enabled());
    EXPECT_EQ(plain.CaptionAlignment(), kxCaptionAlignBottom);
}

TEST_F(Button, SettersTellTheHostUnderTheBagName)
{
    CommandButton b;
    QSignalSpy changed(&b, &ui::UserControl::propertyChanged);
    b.setCaption(QStringLiteral("x"));
    b.setRaisedBorder(false);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("Caption"));
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("RaisedBorder"));
}

TEST_F(Button, APictureDrawsWithItsMaskColourTransparentAndEmbossedWhenDisabled)
{
    QImage pic(16, 16, QImage::Format_RGB32);
    pic.fill(QColor(255, 0, 255));
    for (int i = 4; i < 12; ++i)
        for (int j = 4; j < 12; ++j) pic.setPixelColor(i, j, QColor(0, 0, 128));
    auto* b = place(QString(), {19, 19});
    b->setMaskColor(16711935);
    b->setUseMaskColor(true);
    b->setPicture(pic);
    // Picture only: centred at (1, 1).
    EXPECT_EQ(at(b, 1 + 5, 1 + 5), qRgb(0, 0, 128));
    EXPECT_EQ(at(b, 1 + 1, 1 + 1), sys(ui::COLOR_BTNFACE));  // magenta undrawn
    kxtest::shot(b->surface(), QStringLiteral("button-picture"));
    b->setEnabledFlag(false);
    EXPECT_EQ(at(b, 1 + 5, 1 + 5), sys(ui::COLOR_BTNSHADOW));
    EXPECT_EQ(at(b, 1 + 12, 1 + 12), sys(ui::COLOR_BTNHIGHLIGHT));
    kxtest::shot(b->surface(), QStringLiteral("button-picture-disabled"));
}

TEST_F(Button, Looks)
{
    auto* b = place(QStringLiteral("&Next >"), {80, 24});
    kxtest::shot(b->surface(), QStringLiteral("button-raised"));
    b->setRaisedBorder(false);
    kxtest::shot(b->surface(), QStringLiteral("button-flat"));
    QTest::mouseMove(b, QPoint(5, 5));
    kxtest::shot(b->surface(), QStringLiteral("button-hot"));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    kxtest::shot(b->surface(), QStringLiteral("button-pressed"));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(500, 5));
    b->setEnabledFlag(false);
    kxtest::shot(b->surface(), QStringLiteral("button-disabled"));
    b->setEnabledFlag(true);
    b->setAmbientDisplayAsDefault(true);
    window->activateWindow();
    b->setFocus();
    QCoreApplication::processEvents();
    kxtest::shot(b->surface(), QStringLiteral("button-focused-default"));
    // Disabled captions are embossed: highlight pixels appear.
    b->setEnabledFlag(false);
    const QImage img = b->surface();
    EXPECT_GE(leftmost(img, ui::sysColor(ui::COLOR_BTNHIGHLIGHT)), 0);
}

struct KeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enabled;
    int clicksOnPress, clicksAfterRelease;
};

TEST_F(Button, AFocusedButtonClicksWithSpaceAndEnter)
{
    const KeyCase cases[] = {
        {"Space clicks on its release", Qt::Key_Space, Qt::NoModifier, true, 0, 1},
        {"Enter clicks at once", Qt::Key_Return, Qt::NoModifier, true, 1, 1},
        {"the keypad's Enter too", Qt::Key_Enter, Qt::KeypadModifier, true, 1, 1},
        {"Shift+Space does nothing", Qt::Key_Space, Qt::ShiftModifier, true, 0, 0},
        {"Ctrl+Enter does nothing", Qt::Key_Return, Qt::ControlModifier, true, 0, 0},
        {"another key does nothing", Qt::Key_A, Qt::NoModifier, true, 0, 0},
        {"a disabled button ignores Space", Qt::Key_Space, Qt::NoModifier, false, 0, 0},
        {"a disabled button ignores Enter", Qt::Key_Return, Qt::NoModifier, false, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandButton* b = place(QStringLiteral("OK"));
        b->setEnabledFlag(c.enabled);
        int clicks = 0;
        QObject::connect(b, &CommandButton::Click, [&] { ++clicks; });
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(b, &press);
        EXPECT_EQ(clicks, c.clicksOnPress);
        if (c.key == Qt::Key_Space && c.clicksAfterRelease > 0) {
            EXPECT_TRUE(b->Pressed());  // drawn sunken meanwhile
        }
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QApplication::sendEvent(b, &release);
        EXPECT_EQ(clicks, c.clicksAfterRelease);
        EXPECT_FALSE(b->Pressed());
    }
}

}  // namespace
