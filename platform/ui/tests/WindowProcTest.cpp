// Window procedures: what a hooked widget leaves behind when it dies.

#include "UiTestSupport.h"

#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QWidget>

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

}  // namespace
