// Window owners: owned windows stay above their owner and outlive it.

#include "UiTestSupport.h"

#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(WindowOwner, AnOwnedWindowNamesItsOwnerAndSurvivesIt)
{
    kxtest::app();
    auto* owner = new QWidget;
    owner->show();
    QPointer<QWidget> owned = new QWidget;
    owned->show();
    EXPECT_TRUE(ui::SetWindowOwner(ui::handleOf(owned), ui::handleOf(owner)));
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(owned)), ui::handleOf(owner));
    EXPECT_EQ(owned->windowHandle()->transientParent(), owner->windowHandle());
    delete owner;
    ASSERT_FALSE(owned.isNull());
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(owned)), ui::HWND(0));
    EXPECT_TRUE(ui::SetWindowOwner(ui::handleOf(owned), 0));
    EXPECT_FALSE(ui::SetWindowOwner(ui::handleOf(owned), ui::HWND(987654)));
    delete owned.data();
}

}  // namespace
