// The mouse-pointer keeper and the pointer layer under it.

#include <MousePtr.h>

#include <os/tests/TestSupport.h>
#include <ui/Cursor.h>

#include <com/Error.h>

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class MousePointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        ui::SetMousePointer(ui::vbDefault);
    }
    void TearDown() override { ui::SetMousePointer(ui::vbDefault); }
};

TEST_F(MousePointer, AKeeperReleasedUntouchedShowsItsInitialPointer)
{
    ui::SetMousePointer(ui::vbIbeam);
    {
        kxshared::MousePtr keeper;
        EXPECT_EQ(keeper.InitialStyle(), ui::vbIbeam);
        ui::SetMousePointer(ui::vbCrosshair);
    }
    EXPECT_EQ(ui::MousePointer(), ui::vbIbeam);
}

TEST_F(MousePointer, NestedKeepersGiveBackInTurn)
{
    {
        kxshared::MousePtr outer;
        outer.putStyle(ui::vbHourglass);
        {
            kxshared::MousePtr inner;
            inner.putStyle(ui::vbDefault);
            EXPECT_EQ(inner.InitialStyle(), ui::vbHourglass);
            EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
        }
        EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
    }
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(MousePointer, TheKeeperGivesBackOnAnException)
{
    try {
        kxshared::MousePtr keeper(ui::vbHourglass);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MousePointer, OneOverrideCursorShowsTheCode)
{
    ui::SetMousePointer(ui::vbHourglass);
    ui::SetMousePointer(ui::vbSizeWE);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    ui::SetMousePointer(ui::vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MousePointer, AnUnknownCodeIsAnInvalidPropertyValueAndChangesNothing)
{
    ui::SetMousePointer(ui::vbHourglass);
    for (int code : {-1, 16, 99}) {
        try {
            kxshared::MousePtr keeper;
            keeper.putStyle(code);
            FAIL() << code;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), static_cast<com::HRESULT>(0x800A017C)) << code;
        }
        EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
    }
}

}  // namespace
