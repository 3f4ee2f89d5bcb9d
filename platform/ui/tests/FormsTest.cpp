// The list of loaded windows: creation order, leaving on destruction.

#include <ui/Forms.h>

#include "UiTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(Forms, KeepsCreationOrderAndDropsDestroyedWindows)
{
    kxtest::app();
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    auto c = std::make_unique<QWidget>();
    ui::Forms::join(a.get());
    ui::Forms::join(b.get());
    ui::Forms::join(c.get());
    ui::Forms::join(a.get());  // a second join keeps its place
    ui::Forms::join(nullptr);
    EXPECT_EQ(ui::Forms::all(), (QList<QWidget*>{a.get(), b.get(), c.get()}));

    b->show();
    b->close();  // closed but not destroyed: still loaded
    EXPECT_EQ(ui::Forms::count(), 3);

    b.reset();
    EXPECT_EQ(ui::Forms::all(), (QList<QWidget*>{a.get(), c.get()}));
    ui::Forms::leave(a.get());
    EXPECT_EQ(ui::Forms::all(), QList<QWidget*>{c.get()});
    c.reset();
    EXPECT_EQ(ui::Forms::count(), 0);
}
