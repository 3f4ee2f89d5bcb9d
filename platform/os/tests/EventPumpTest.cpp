#include "TestSupport.h"
#include "os/EventPump.h"

#include <QTimer>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace os;

TEST(EventPump, SleepRunsDueWorkInOrderOfTimeThenPosting)
{
    const int before = pendingWork();
    std::vector<int> ran;
    postDelayed(0, 30, [&] { ran.push_back(3); });
    postDelayed(0, 0, [&] { ran.push_back(1); });
    postDelayed(0, 0, [&] { ran.push_back(2); });
    postDelayed(0x40000999, 10000, [&] { ran.push_back(99); });
    EXPECT_TRUE(ran.empty());  // nothing runs before the pump does
    os::Sleep(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    os::Sleep(60);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "the sleep lasted past the work due in 30 ms";
    EXPECT_EQ(pendingWork(), before + 1);
    cancelWork(0x40000999);
    EXPECT_EQ(pendingWork(), before);
}

TEST(EventPump, WorkOfAnInstanceIsDroppedByCancelWork)
{
    int a = 0, b = 0;
    postDelayed(0x40001234, 0, [&] { ++a; });
    postDelayed(0, 0, [&] { ++b; });
    cancelWork(0x40001234);
    os::Sleep(0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(EventPump, DroppedWorkMayPostFromItsDestructor)
{
    // What a dropped closure holds is released by cancelWork; its release
    // posts new work (as an object of a host instance may when it dies).
    struct PostsWhenReleased {
        explicit PostsWhenReleased(bool* flag) : ran(flag) {}
        bool* ran;
        ~PostsWhenReleased()
        {
            bool* flag = ran;
            postDelayed(0, 0, [flag] { *flag = true; });
        }
    };
    bool ran = false;
    auto held = std::make_shared<PostsWhenReleased>(&ran);
    postDelayed(0x40001235, 60000, [held] {});
    held.reset();

    // On a thread of its own, so that a lock-up fails the test rather than
    // hanging it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread canceller([done] {
        cancelWork(0x40001235);
        done->set_value();
    });
    if (finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        canceller.detach();
        FAIL() << "cancelWork locked up while a dropped closure posted work";
    }
    canceller.join();
    os::Sleep(0);
    EXPECT_TRUE(ran);
}

TEST(EventPump, AFailingItemDoesNotStopTheOthers)
{
    int ran = 0;
    postDelayed(0, 0, [] { throw std::runtime_error("boom"); });
    postDelayed(0, 0, [&] { ++ran; });
    EXPECT_EQ(runDueWork(), 2);
    EXPECT_EQ(ran, 1);
}

TEST(EventPump, WorkPostedFromAnotherThreadRunsOnThePump)
{
    kxtest::app();
    std::thread::id where;
    std::thread poster([&] { postDelayed(0, 0, [&] { where = std::this_thread::get_id(); }); });
    poster.join();
    os::Sleep(20);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(EventPump, TheQtEventLoopRunsDueWorkToo)
{
    kxtest::app();
    bool ran = false;
    postDelayed(0, 10, [&] { ran = true; });
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { if (ran) loop.quit(); });
    poll.start(5);
    loop.exec();
    EXPECT_TRUE(ran);
}

TEST(EventPump, SleepLetsQtTimersFire)
{
    kxtest::app();
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    os::Sleep(50);
    EXPECT_TRUE(fired);
}
