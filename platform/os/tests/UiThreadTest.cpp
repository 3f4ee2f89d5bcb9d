#include "os/UiThread.h"

#include <gtest/gtest.h>

#include <thread>

using namespace os;

namespace {

TEST(UiThreadTest, TheTestsThreadIsTheUserInterfaceThreadAndAWorkerIsNot)
{
    EXPECT_TRUE(OnUiThread());
    bool onWorker = true;
    std::thread([&] { onWorker = OnUiThread(); }).join();
    EXPECT_FALSE(onWorker);
}

#ifndef NDEBUG
TEST(UiThreadDeathTest, AssertUiThreadEndsTheProcessOnAWorkerInADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AssertUiThread("UiThreadTest");  // passes here
    EXPECT_DEATH(std::thread([] { AssertUiThread("Table::add"); }).join(),
                 "Table::add: called outside the user-interface thread");
}
#endif

}  // namespace
