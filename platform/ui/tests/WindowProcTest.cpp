// Window procedures: what a hooked widget leaves behind when it dies.

#include "UiTestSupport.h"

#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QTest>
#include <QWidget>

#include <vector>

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

ui::LRESULT countingProc(ui::HWND h, ui::UINT m, ui::WPARAM w, ui::LPARAM l)
{
    return ui::CallWindowProc(&ui::DefWidgetProc, h, m, w, l) + 1;
}

// A widget made where a hooked widget died (the same address, as a stack
// widget of the next function gets) is a live widget with its own handle
// and procedure, not the dead one's.
TEST(WindowProc, AWidgetBornWhereAHookedOneDiedIsLiveAndUnhooked)
{
    kxtest::app();
    alignas(QWidget) std::byte storage[sizeof(QWidget)];
    auto* first = new (storage) QWidget;
    const ui::HWND dead = ui::handleOf(first);
    ASSERT_EQ(ui::SetWindowProc(dead, &countingProc), &ui::DefWidgetProc);
    first->resize(40, 30);
    first->show();  // events pass the message filter while it lives
    first->~QWidget();
    EXPECT_EQ(ui::widgetOf(dead), nullptr);

    auto* second = new (storage) QWidget;
    const ui::HWND h = ui::handleOf(second);
    EXPECT_NE(h, dead);
    EXPECT_EQ(ui::widgetOf(h), second);
    EXPECT_EQ(ui::GetWindowProc(h), &ui::DefWidgetProc);
    EXPECT_EQ(ui::SetWindowProc(h, &countingProc), &ui::DefWidgetProc);
    EXPECT_EQ(ui::SendMessage(h, ui::WM_ACTIVATE, 1, 0), 1);
    second->~QWidget();
}

std::vector<ui::WPARAM> g_pressKeys;

ui::LRESULT recordingProc(ui::HWND h, ui::UINT m, ui::WPARAM w, ui::LPARAM l)
{
    if (m == ui::WM_LBUTTONDOWN || m == ui::WM_LBUTTONDBLCLK) g_pressKeys.push_back(w);
    return ui::CallWindowProc(&ui::DefWidgetProc, h, m, w, l);
}

// A left press says which of Shift and Ctrl were held, as the platform's
// MK_ flags do, so that a list can tell a plain click from an extending one.
TEST(WindowProc, LeftPressesCarryTheShiftAndCtrlFlags)
{
    kxtest::app();
    QWidget w;
    w.resize(40, 30);
    w.show();
    ASSERT_EQ(ui::SetWindowProc(ui::handleOf(&w), &recordingProc), &ui::DefWidgetProc);
    g_pressKeys.clear();
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(&w, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mousePress(&w, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(g_pressKeys, (std::vector<ui::WPARAM>{ui::MK_LBUTTON, ui::MK_LBUTTON | ui::MK_SHIFT,
                                                     ui::MK_LBUTTON | ui::MK_SHIFT | ui::MK_CONTROL}));
    ui::SetWindowProc(ui::handleOf(&w), &ui::DefWidgetProc);
}

}  // namespace
