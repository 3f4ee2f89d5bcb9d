#include "TestSupport.h"
#include "os/HostInstance.h"
#include "os/InstanceLocal.h"
#include "os/Process.h"

using namespace os;

namespace {

const QString kProgram = QStringLiteral("C:\\Program Files\\Fixture\\LOCAL.EXE");

// Counts its living values and says which instance made each.
struct Counted {
    static inline int alive = 0;
    static inline std::function<void()> onDestroy;
    DWORD madeIn = currentHostInstance();
    int uses = 0;
    Counted() { ++alive; }
    ~Counted()
    {
        --alive;
        if (onDestroy) onDestroy();
    }
};

struct FailsOnce {
    static inline int tries = 0;
    FailsOnce()
    {
        if (++tries == 1) throw std::runtime_error("first");
    }
};

class InstanceLocalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        StandInProgram p;
        p.name = QStringLiteral("LocalFixture");
        p.path = kProgram;
        p.plugin = QStringLiteral(KX_FIXTURE_HOST);
        ASSERT_EQ(registerStandInProgram(p), 0);
        Counted::alive = 0;
        Counted::onDestroy = nullptr;
    }
    void TearDown() override
    {
        for (DWORD pid : runningHostInstances())
            if (auto inst = findHostInstance(pid)) inst->exit(0);
        Counted::onDestroy = nullptr;
    }
    DWORD start()
    {
        PROCESS_INFORMATION pi;
        EXPECT_TRUE(CreateProcess(QStringLiteral("\"%1\" doc.txt").arg(kProgram), SW_SHOWNORMAL, &pi));
        if (pi.hThread) CloseHandle(pi.hThread);
        if (pi.hProcess) CloseHandle(pi.hProcess);
        return pi.dwProcessId;
    }
};

TEST_F(InstanceLocalTest, EachInstanceHasItsOwnValueMadeAtFirstUseInsideIt)
{
    InstanceLocal<Counted> local;
    const DWORD a = start();
    const DWORD b = start();
    local.current().uses++;
    {
        HostInstanceScope scope(a);
        local.current().uses += 10;
        EXPECT_EQ(local.current().madeIn, a);
    }
    {
        HostInstanceScope scope(b);
        EXPECT_EQ(local.current().uses, 0);
        EXPECT_EQ(local.current().madeIn, b);
    }
    EXPECT_EQ(local.current().uses, 1);
    EXPECT_EQ(local.valueOf(a)->uses, 10);
    EXPECT_EQ(Counted::alive, 3);
}

TEST_F(InstanceLocalTest, AnEndedInstanceDropsItsValueAndNoOther)
{
    InstanceLocal<Counted> local;
    const DWORD a = start();
    const DWORD b = start();
    const std::shared_ptr<Counted> keptByCaller = local.valueOf(a);
    local.valueOf(b);
    local.current();
    findHostInstance(a)->exit(0);
    EXPECT_EQ(local.find(a), nullptr);
    EXPECT_NE(local.find(b), nullptr);
    EXPECT_NE(local.find(0), nullptr);
    // The caller's reference outlives the dropping.
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(keptByCaller->madeIn, 0u);  // made by valueOf outside any scope
}

TEST_F(InstanceLocalTest, AValueDroppedAtTheEndMayUseTheTableInItsDestructor)
{
    InstanceLocal<Counted> local;
    const DWORD a = start();
    local.valueOf(a);
    local.current();
    int seen = -1;
    Counted::onDestroy = [&] {
        Counted::onDestroy = nullptr;
        seen = local.find(0) ? 1 : 0;  // would deadlock if the lock were held
    };
    findHostInstance(a)->exit(0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Counted::alive, 1);
}

TEST_F(InstanceLocalTest, AThrowingConstructorLeavesNoValue)
{
    InstanceLocal<FailsOnce> local;
    EXPECT_THROW(local.current(), std::runtime_error);
    EXPECT_EQ(local.find(0), nullptr);
    EXPECT_NO_THROW(local.current());
    EXPECT_EQ(FailsOnce::tries, 2);
}

}  // namespace
