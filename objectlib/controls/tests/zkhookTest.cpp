// Message sinks: registration table, dispatch, errors and the full table.

#include "ControlsTestSupport.h"

#include <controls/zkhook.h>

#include <com/VbErrors.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

using namespace kxlib;

namespace {

struct Received {
    int32_t hWnd, msg, wParam, lParam;
};

class Sink : public com::DispatchObject<Sink, _IWindowProc> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    std::function<int32_t(int32_t, int32_t, int32_t, int32_t&, bool&)> handler;
    std::vector<Received> received;
    int32_t WindowProc(int32_t h, int32_t m, int32_t w, int32_t& l, bool& processed) override
    {
        received.push_back({h, m, w, l});
        return handler ? handler(h, m, w, l, processed) : 0;
    }
};

// The procedure a window had before: records what reaches it.
std::vector<Received> g_previous;
ui::LRESULT previousProc(ui::HWND h, ui::UINT m, ui::WPARAM w, ui::LPARAM l)
{
    g_previous.push_back({int32_t(h), int32_t(m), int32_t(w), int32_t(l)});
    return 77;
}

class Hook : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_previous.clear();
    }
    void TearDown() override
    {
        for (ui::HWND h : zkhook::Registrations()) zkhook::DisableWindowProc(h);
        ControlTest::TearDown();
    }
    // A widget whose procedure before registration records its messages.
    ui::HWND window(QWidget& w)
    {
        const ui::HWND h = ui::handleOf(&w);
        ui::SetWindowProc(h, &previousProc);
        return h;
    }
    com::ComPtr<Sink> sink() { return com::make<Sink>(); }
};

TEST_F(Hook, AProcessedMessageGivesTheSinksResultAndSkipsThePreviousProcedure)
{
    QWidget w;
    const ui::HWND h = window(w);
    auto s = sink();
    s->handler = [](int32_t, int32_t, int32_t, int32_t&, bool& processed) {
        processed = true;
        return 1;
    };
    zkhook::EnableWindowProc(h, s);
    EXPECT_EQ(ui::SendMessage(h, ui::WM_ACTIVATE, 1, 0), 1);
    EXPECT_TRUE(g_previous.empty());
    ASSERT_EQ(s->received.size(), 1u);
    EXPECT_EQ(s->received[0].msg, int32_t(ui::WM_ACTIVATE));
}

TEST_F(Hook, AChangedLParamReachesThePreviousProcedure)
{
    QWidget w;
    const ui::HWND h = window(w);
    auto s = sink();
    s->handler = [](int32_t, int32_t, int32_t, int32_t& l, bool&) {
        l = 4242;
        return 9;
    };
    zkhook::EnableWindowProc(h, s);
    EXPECT_EQ(ui::SendMessage(h, ui::WM_SIZING, 2, 1), 77);
    ASSERT_EQ(g_previous.size(), 1u);
    EXPECT_EQ(g_previous[0].lParam, 4242);
}

TEST_F(Hook, ASinkRemovingItselfAtDestructionStillPassesTheMessageOn)
{
    QWidget a, b;
    const ui::HWND ha = window(a), hb = window(b);
    auto s = sink();
    s->handler = [](int32_t h, int32_t m, int32_t, int32_t&, bool&) {
        if (m == int32_t(ui::WM_NCDESTROY)) zkhook::DisableWindowProc(ui::HWND(h));
        return 0;
    };
    zkhook::EnableWindowProc(ha, s);
    zkhook::EnableWindowProc(hb, s);
    ui::SendMessage(ha, ui::WM_NCDESTROY, 0, 0);
    ASSERT_EQ(g_previous.size(), 1u);
    EXPECT_EQ(g_previous[0].msg, int32_t(ui::WM_NCDESTROY));
    EXPECT_EQ(zkhook::Registrations(), std::vector<ui::HWND>{hb});
    EXPECT_EQ(ui::GetWindowProc(ha), &previousProc);
}

TEST_F(Hook, RemovingTheMiddleRegistrationKeepsTheOthersInOrder)
{
    QWidget w1, w2, w3;
    const ui::HWND h1 = window(w1), h2 = window(w2), h3 = window(w3);
    auto s1 = sink(), s2 = sink(), s3 = sink();
    zkhook::EnableWindowProc(h1, s1);
    zkhook::EnableWindowProc(h2, s2);
    zkhook::EnableWindowProc(h3, s3);
    zkhook::DisableWindowProc(h2);
    EXPECT_EQ(zkhook::Registrations(), (std::vector<ui::HWND>{h1, h3}));
    ui::SendMessage(h1, ui::WM_ACTIVATE, 1, 0);
    ui::SendMessage(h3, ui::WM_ACTIVATE, 1, 0);
    EXPECT_EQ(s1->received.size(), 1u);
    EXPECT_EQ(s3->received.size(), 1u);
    EXPECT_TRUE(s2->received.empty());
    // A window that was never registered changes nothing.
    QWidget other;
    zkhook::DisableWindowProc(ui::handleOf(&other));
    EXPECT_EQ(zkhook::Registrations(), (std::vector<ui::HWND>{h1, h3}));
}

TEST_F(Hook, ASinksErrorIsLoggedWithoutAlertAndTheMessagePassesOn)
{
    QWidget w;
    const ui::HWND h = window(w);
    auto s = sink();
    s->handler = [](int32_t, int32_t, int32_t, int32_t&, bool& processed) -> int32_t {
        processed = true;
        throw com::vbError(5);
    };
    zkhook::EnableWindowProc(h, s);
    EXPECT_EQ(ui::SendMessage(h, ui::WM_ACTIVATE, 1, 0), 77);
    EXPECT_EQ(g_previous.size(), 1u);
    EXPECT_EQ(logged(), 1);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(Hook, TheTwoHundredFiftySeventhRegistrationIsLoggedAndLeavesTheWindowAlone)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    auto s = sink();
    for (int i = 0; i < zkhook::kMaxRegistrations; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        zkhook::EnableWindowProc(ui::handleOf(windows.back().get()), s);
    }
    QWidget extra;
    const ui::HWND h = window(extra);
    zkhook::EnableWindowProc(h, s);
    EXPECT_EQ(zkhook::Registrations().size(), size_t(zkhook::kMaxRegistrations));
    EXPECT_EQ(ui::GetWindowProc(h), &previousProc);
    EXPECT_EQ(logged(), 1);
    EXPECT_TRUE(alerts.isEmpty());
    zkhook::DisableWindowProc(h);
    EXPECT_EQ(zkhook::Registrations().size(), size_t(zkhook::kMaxRegistrations));
    EXPECT_EQ(ui::GetWindowProc(h), &previousProc);
}

TEST_F(Hook, QtEventsArriveAsMessagesAndAProcessedPressIsConsumed)
{
    struct Pressable : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } w;
    w.resize(50, 30);
    const ui::HWND h = ui::handleOf(&w);
    auto s = sink();
    s->handler = [](int32_t, int32_t m, int32_t, int32_t&, bool& processed) {
        processed = m == int32_t(ui::WM_LBUTTONDOWN);
        return 0;
    };
    zkhook::EnableWindowProc(h, s);
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(7, 9));
    EXPECT_EQ(w.presses, 1);  // only the right press
    ASSERT_GE(s->received.size(), 2u);
    EXPECT_EQ(s->received[0].msg, int32_t(ui::WM_LBUTTONDOWN));
    EXPECT_EQ(s->received[0].lParam, 7 | (9 << 16));
    EXPECT_EQ(s->received[1].msg, int32_t(ui::WM_LBUTTONUP));
}

TEST_F(Hook, AResizeBecomesSizingWithTheMovedEdgeAndAChangedRectangleIsApplied)
{
    QWidget w;
    w.setGeometry(100, 100, 400, 300);
    w.show();
    const ui::HWND h = ui::handleOf(&w);
    auto s = sink();
    int32_t edge = 0;
    s->handler = [&](int32_t, int32_t m, int32_t wParam, int32_t& l, bool& processed) {
        if (m != int32_t(ui::WM_SIZING)) return 0;
        edge = wParam;
        QRect* r = ui::SizingRect(l);
        if (r && r->width() < 300) r->setWidth(300);
        processed = true;
        return 1;
    };
    zkhook::EnableWindowProc(h, s);
    w.resize(200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(edge, ui::WMSZ_RIGHT);
    EXPECT_EQ(w.width(), 300);
}

}  // namespace
