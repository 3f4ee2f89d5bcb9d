// The library's message box and the per-user window placement.

#include <errors/Utility.h>

#include <os/tests/TestSupport.h>
#include <support/RegistryKey.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class UtilityWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        ui::SetMousePointer(ui::vbDefault);
    }
    void TearDown() override
    {
        ui::SetMousePointer(ui::vbDefault);
        kxlib::Utility::SetProblemLog(nullptr);
    }

    QString key(const QString& window) { return kxlib::Utility::ProductInfo()->PerUserSettingsKey() + u'\\' + window; }

    void store(const QString& window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
               std::optional<int> height)
    {
        auto k = com::make<zkcom::RegistryKey>();
        k->putName(key(window));
        k->putMode(zkcom::zkKeyModeWrite);
        if (left) k->WriteLong(u"WindowLeft"_s, *left, -99999);
        if (top) k->WriteLong(u"WindowTop"_s, *top, -99999);
        if (width) k->WriteLong(u"WindowWidth"_s, *width, -99999);
        if (height) k->WriteLong(u"WindowHeight"_s, *height, -99999);
    }

    kxtest::RegistryRoot registry;
};

TEST_F(UtilityWindows, MessageBoxTitlesWithTheProductAndShowsTheDefaultPointerMeanwhile)
{
    ui::SetMousePointer(ui::vbHourglass);
    ui::ModalQuestion seen;
    int pointerMeanwhile = -1;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        seen = q;
        pointerMeanwhile = ui::MousePointer();
        return ui::ModalAnswer{ui::vbNo, {}, 0};
    });
    EXPECT_EQ(kxlib::Utility::MessageBox(u"Stay?"_s, ui::vbYesNoCancel | ui::vbExclamation), ui::vbNo);
    EXPECT_EQ(seen.title, u"Kestrix 4.0 (SR-1)"_s);
    EXPECT_EQ(seen.text, u"Stay?"_s);
    EXPECT_EQ(seen.style, 51);
    EXPECT_EQ(pointerMeanwhile, ui::vbDefault);
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
}

TEST_F(UtilityWindows, MessageBoxPassesTitleAndHelpThrough)
{
    ui::ModalQuestion seen;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        seen = q;
        return ui::ModalAnswer{ui::vbOK, {}, 0};
    });
    EXPECT_EQ(kxlib::Utility::MessageBox(u"p"_s, 16448, u"Mine"_s, u"guide.chm"_s, 42), ui::vbOK);
    EXPECT_EQ(seen.title, u"Mine"_s);
    EXPECT_EQ(seen.helpFile, u"guide.chm"_s);
    EXPECT_EQ(seen.helpContext, 42);
}

TEST_F(UtilityWindows, MessageBoxGivesThePointerBackWhenTheBoxFails)
{
    ui::SetMousePointer(ui::vbArrowHourglass);
    // An answer that no button gives makes the box fail.
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion&) { return ui::ModalAnswer{999, {}, 0}; });
    EXPECT_ANY_THROW(kxlib::Utility::MessageBox(u"p"_s));
    EXPECT_EQ(ui::MousePointer(), ui::vbArrowHourglass);
}

struct PlacementCase {
    const char* what;
    std::optional<int> left, top, width, height;
    int defaultWidth, defaultHeight;
    QRect expected;  // in work-area coordinates, resolved by the test
};

TEST_F(UtilityWindows, RestoreAppWindowKeepsTheWindowInsideTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int W = area.width(), H = area.height(), L = area.left(), T = area.top();
    const PlacementCase cases[] = {
        {"nothing stored: centred at the default size", {}, {}, {}, {}, 400, 500,
         QRect(L + (W - 400) / 2, T + (H - 500) / 2, 400, 500)},
        {"0 x 0 and nothing stored fills the work area", {}, {}, {}, {}, 0, 0, QRect(L, T, W, H)},
        {"stored and inside: kept", L + 10, T + 20, 300, 200, 400, 500, QRect(L + 10, T + 20, 300, 200)},
        {"partly off to the right and bottom: moved back", L + W - 100, T + H - 50, 300, 200, 400, 500,
         QRect(L + W - 300, T + H - 200, 300, 200)},
        {"off to the left and top: moved back", L - 500, T - 500, 300, 200, 400, 500, QRect(L, T, 300, 200)},
        {"larger than the work area: shrunk", L + 5, T + 5, W + 400, H + 300, 400, 500, QRect(L, T, W, H)},
        {"only a position: default size there", L + 30, T + 40, {}, {}, 200, 100, QRect(L + 30, T + 40, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kxlib::Utility::ProductInfo();  // the key needs the product's settings key
        store(u"Case"_s, c.left, c.top, c.width, c.height);
        QWidget window;
        kxlib::Utility::RestoreAppWindow(u"Case"_s, c.defaultWidth, c.defaultHeight, ui::handleOf(&window));
        EXPECT_EQ(QRect(window.pos(), window.size()), c.expected);
        auto k = com::make<zkcom::RegistryKey>();
        k->putName(key(u"Case"_s));
        k->Delete();
    }
}

TEST_F(UtilityWindows, SavedPlacementComesBackAndAZeroWidthIsNotStored)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.move(area.left() + 12, area.top() + 34);
    window.resize(250, 150);
    kxlib::Utility::SaveAppWindow(u"Problem Log"_s, ui::handleOf(&window));

    QWidget again;
    kxlib::Utility::RestoreAppWindow(u"Problem Log"_s, 400, 500, ui::handleOf(&again));
    EXPECT_EQ(QRect(again.pos(), again.size()), QRect(area.left() + 12, area.top() + 34, 250, 150));

    auto k = com::make<zkcom::RegistryKey>();
    k->putName(key(u"Problem Log"_s));
    k->putMode(zkcom::zkKeyModeRead);
    EXPECT_EQ(k->ReadLong(u"WindowWidth"_s, -1), 250);
    k->putMode(zkcom::zkKeyModeIdle);

    // A window that left with no width reopens at its default width.
    window.setMinimumSize(0, 0);
    window.resize(0, 150);
    kxlib::Utility::SaveAppWindow(u"Problem Log"_s, ui::handleOf(&window));
    k->putMode(zkcom::zkKeyModeRead);
    EXPECT_EQ(k->ReadLong(u"WindowWidth"_s, -1), -1);
    k->putMode(zkcom::zkKeyModeIdle);
    kxlib::Utility::RestoreAppWindow(u"Problem Log"_s, 400, 500, ui::handleOf(&again));
    EXPECT_EQ(again.width(), 400);
}

TEST_F(UtilityWindows, PlacementOfNoWindowIsAnInvalidArgument)
{
    try {
        kxlib::Utility::RestoreAppWindow(u"X"_s, 1, 1, 0);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32751);
        EXPECT_TRUE(e.description().contains(u"kxlib.Utility.RestoreAppWindow."_s));
    }
}

}  // namespace
