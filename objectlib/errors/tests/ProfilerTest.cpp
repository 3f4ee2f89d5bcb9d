// The profiler with a counter the test drives, its profile file and switch,
// and the stopwatch.

#include "ErrorsFixture.h"

#include <errors/Profiler.h>
#include <errors/StopWatch.h>

#include <registry/Registry.h>

#include <QFile>
#include <QLocale>


using namespace Qt::StringLiterals;

namespace {

// A counter in microseconds that moves only when the test says so.
int64_t g_now = 0;

class ProfilerTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        g_now = 0;
        root().set<kxlib::Utility::CounterSourceSlot>({[] { return g_now; }, [] { return int64_t(1000000); }});
        profiler = kxlib::make<kxlib::Profiler>();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ErrorsTest::TearDown();
    }
    void writeFile(const QByteArray& text)
    {
        QFile f(profiler->OutputPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString readFile()
    {
        QFile f(profiler->OutputPath());
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromLatin1(f.readAll());
    }
    // A runs 0.4 s in all; B, called by A, 0.1 s of it.
    void runAWithB()
    {
        profiler->OnEnterProc(u"kxlib.A.Run"_s);
        g_now += 100000;
        profiler->OnEnterProc(u"kxlib.B.Run"_s);
        g_now += 100000;
        profiler->OnExitProc();
        g_now += 200000;
        profiler->OnExitProc();
    }

    com::ComPtr<kxlib::Profiler> profiler;
};

}  // namespace

TEST_F(ProfilerTest, OwnTimeExcludesProfiledCallees)
{
    runAWithB();
    auto a = profiler->ProfileOf(u"KXLIB.a.run"_s);
    auto b = profiler->ProfileOf(u"kxlib.B.Run"_s);
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->TotalExecutionTime(), 0.3);
    EXPECT_DOUBLE_EQ(a->TotalActivationTime(), 0.4);
    EXPECT_DOUBLE_EQ(a->MaximumExecutionTime(), 0.3);
    EXPECT_DOUBLE_EQ(b->TotalExecutionTime(), 0.1);
    EXPECT_DOUBLE_EQ(b->TotalActivationTime(), 0.1);
    EXPECT_EQ(profiler->Depth(), 0);
}

TEST_F(ProfilerTest, SaveMergesTheFileAndWritesSitesInNameOrder)
{
    EXPECT_EQ(profiler->OutputPath(), home.path() + u"/KXProfile.txt"_s);
    writeFile("kxlib.A.Run\t3\t0.500000\t0.200000\t0.800000\r\nkxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n");
    runAWithB();
    profiler->Save();
    EXPECT_EQ(readFile(), u"kxlib.A.Run\t4\t0.800000\t0.300000\t1.200000\r\n"
                          "kxlib.B.Run\t1\t0.100000\t0.100000\t0.100000\r\n"
                          "kxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n"_s);
}

TEST_F(ProfilerTest, NumbersAreWrittenTheSameUnderEveryLocaleAndBadLinesAreSkipped)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    writeFile("kxlib.A.Run\t1\t0,5\t0,5\t0,5\r\nbroken line\r\nkxlib.C.Run\tx\t1.0\t1.0\t1.0\r\n"
              "kxlib.D.Run\t2\t1.500000\t1.000000\t2.000000\textra\r\n");
    runAWithB();
    profiler->Save();
    EXPECT_EQ(readFile(), u"kxlib.A.Run\t1\t0.300000\t0.300000\t0.400000\r\n"
                          "kxlib.B.Run\t1\t0.100000\t0.100000\t0.100000\r\n"
                          "kxlib.D.Run\t2\t1.500000\t1.000000\t2.000000\r\n"_s);
}

TEST_F(ProfilerTest, ASecondSaveOfTheSameRunAddsOnlyWhatCameSince)
{
    // A process that creates workspaces again saves more than once.
    writeFile("kxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n");
    runAWithB();
    profiler->Save();
    // Another component saves its figures in between.
    writeFile(readFile().toLatin1() + "kxlib.Driver.Run\t5\t0.500000\t0.100000\t0.500000\r\n");
    runAWithB();
    profiler->Save();
    EXPECT_EQ(readFile(), u"kxlib.A.Run\t2\t0.600000\t0.300000\t0.800000\r\n"
                          "kxlib.B.Run\t2\t0.200000\t0.100000\t0.200000\r\n"
                          "kxlib.Driver.Run\t5\t0.500000\t0.100000\t0.500000\r\n"
                          "kxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n"_s);

    // Nothing new since: the file is left as it is.
    writeFile("changed by another component\r\n");
    profiler->Save();
    EXPECT_EQ(readFile(), u"changed by another component\r\n"_s);
}

TEST_F(ProfilerTest, ASaveAfterAFailedSaveCountsTheFileOnce)
{
    const QByteArray old = "kxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n";
    writeFile(old);
    runAWithB();
    {
        kxtest::FileSizeLimit full(0);
        EXPECT_THROW(profiler->Save(), com::Error);
    }
    EXPECT_EQ(readFile(), QString::fromLatin1(old));
    profiler->Save();
    EXPECT_EQ(readFile(), u"kxlib.A.Run\t1\t0.300000\t0.300000\t0.400000\r\n"
                          "kxlib.B.Run\t1\t0.100000\t0.100000\t0.100000\r\n"
                          "kxlib.Old.Site\t2\t1.000000\t0.600000\t2.000000\r\n"_s);
}

TEST_F(ProfilerTest, ARunWithoutProbesLeavesTheFileAlone)
{
    profiler->Save();
    EXPECT_FALSE(QFile::exists(profiler->OutputPath()));
    writeFile("keep\r\n");
    profiler->Save();
    EXPECT_EQ(readFile(), u"keep\r\n"_s);
}

TEST_F(ProfilerTest, ActivationsBeyondTheLimitAreNotMeasured)
{
    for (int i = 0; i < kxlib::Profiler::kMaxDepth + 5; ++i) profiler->OnEnterProc(u"kxlib.R.Deep"_s);
    EXPECT_EQ(profiler->Depth(), kxlib::Profiler::kMaxDepth);
    for (int i = 0; i < kxlib::Profiler::kMaxDepth + 5; ++i) profiler->OnExitProc();
    EXPECT_EQ(profiler->Depth(), 0);
    EXPECT_EQ(profiler->ProfileOf(u"kxlib.R.Deep"_s)->InvocationCount(), kxlib::Profiler::kMaxDepth);
}

TEST_F(ProfilerTest, ProfileModeSwitch)
{
    const QString key = u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0"_s;
    EXPECT_FALSE(profiler->IsEnabled());
    profiler->putIsEnabled(true);
    EXPECT_TRUE(profiler->IsEnabled());
    reg::DWORD stored = 0;
    ASSERT_TRUE(reg::readDword(key, u"ProfileMode"_s, &stored));  // the per-user key, fixed
    EXPECT_NE(stored, 0u);
    profiler->putIsEnabled(false);
    EXPECT_FALSE(profiler->IsEnabled());
    EXPECT_FALSE(reg::readDword(key, u"ProfileMode"_s, &stored));  // the default is not stored

    // Any non-zero number switches it on.
    ASSERT_EQ(reg::writeDword(key, u"ProfileMode"_s, 0xFFFFFFFFu), reg::ERROR_SUCCESS);
    EXPECT_TRUE(profiler->IsEnabled());
}

TEST_F(ProfilerTest, InvocationCountOverflowRaises)
{
    auto p = profiler;
    p->OnEnterProc(u"kxlib.X.Y"_s);
    p->OnExitProc();
    EXPECT_THROW(p->ProfileOf(u"kxlib.X.Y"_s)->Merge(2147483647, 0, 0, 0), com::Error);
}

TEST_F(ProfilerTest, StopWatchAccumulatesCorrectedStretches)
{
    auto w = kxlib::make<kxlib::StopWatch>();
    try {
        w->Start();
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_EQ(e.description(), u"StopWatch not initialized. Call StopWatch.Reset prior to your initial call to "
                                   "StopWatch.StartTimer."_s);
    }
    w->Reset();
    EXPECT_EQ(w->ElapsedTime(), 0.0);
    g_now = 5000000;
    w->Stopp();  // no stretch was started: nothing is added
    EXPECT_EQ(w->ElapsedTime(), 0.0);
    w->Start();
    g_now += 10000;
    w->Stopp();
    w->Start();
    g_now += 10000;
    w->Stopp();
    EXPECT_NEAR(w->ElapsedTime(), 0.02, 1e-12);
    w->Reset();
    EXPECT_EQ(w->ElapsedTime(), 0.0);
}

TEST_F(ProfilerTest, StopWatchCalibratesOnACoarseCounterWithoutDividingByZero)
{
    // The counter ticks once every 50 readings: one calibration loop is
    // invisible to it.
    int64_t reads = 0;
    root().set<kxlib::Utility::CounterSourceSlot>({[&reads] { return (reads++ / 50) * 1000; }, [] { return int64_t(1000000); }});
    auto w = kxlib::make<kxlib::StopWatch>();
    w->Reset();
    w->Start();
    for (int i = 0; i < 200; ++i) (void)zkwin32::QueryPerformanceCounter();
    reads += 200;
    w->Stopp();
    const double v = w->VirtualCpuCycles();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(v, 0.0);

    // A counter that never moves gives 0, not a failure.
    root().set<kxlib::Utility::CounterSourceSlot>({[] { return int64_t(5); }, [] { return int64_t(1000000); }});
    EXPECT_EQ(w->VirtualCpuCycles(), 0.0);
}
