// The error module against the object library's problem log: event
// handlers log into their own context, scoped contexts and suppressors,
// the roll-back form.

#include "ErrorsFixture.h"

#include <errors/ProblemWrapper.h>
#include <errors/Profiler.h>

using namespace Qt::StringLiterals;
using kxtest::ScriptedAlert;

namespace {
class ErrorModule : public kxtest::ErrorsTest {};

// A procedure and the event handler that calls it, as the convention writes them.
void Execute()
{
    zkhandler::guard(u"Search", u"Execute", [] { throw com::Error(-1000, u"Search failed."_s); });
}

int cmdStart_Click()
{
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmSearch"_s, u"cmdStart_Click"_s, true, true);
    zkhandler::guard(u"frmSearch", u"cmdStart_Click", [] { KX_CALL((Execute(), 0)); });
    return context ? context->ProblemCount() : -1;
}
}  // namespace

TEST_F(ErrorModule, AnEventHandlerLogsTheTrailUnderItsOwnContextAndPopsIt)
{
    EXPECT_EQ(cmdStart_Click(), 1);
    EXPECT_EQ(log->Depth(), 1);
    ASSERT_EQ(log->Count(), 1);
    auto entry = log->Item(com::Variant::i4(0));
    EXPECT_TRUE(entry->Task().startsWith(u"ExecuteStatement(kxlib.frmSearch.cmdStart_Click."_s));
    EXPECT_EQ(entry->OuterContext(), u"kxlib.frmSearch.cmdStart_Click"_s);
    const QString d = entry->Description();
    EXPECT_TRUE(d.startsWith(u"Run-time error -1000: Search failed.\r\n\r\nPROGRAM CONTEXT:\r\nkxlib.Search.Execute."_s));
    EXPECT_EQ(d.count(u"PROGRAM CONTEXT:"_s), 1);
    EXPECT_EQ(messages.size(), 1);  // the run-time error's message box
}

TEST_F(ErrorModule, SuppressorsNestAndRestoreInTurn)
{
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmA"_s, u"Form_Load"_s, true, true);
    {
        auto outer = zkhandler::SuppressAlerts();
        EXPECT_FALSE(log->Alerts());
        {
            auto inner = zkhandler::SuppressAlerts();
            EXPECT_FALSE(log->Alerts());
        }
        EXPECT_FALSE(log->Alerts());
    }
    EXPECT_TRUE(log->Alerts());
    {
        auto quiet = zkhandler::SuppressLogging();
        zkhandler::LogRuntimeError(1, u"unlogged"_s, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
    }
    EXPECT_TRUE(log->Logging());
    EXPECT_EQ(context->ProblemCount(), 0);
    EXPECT_EQ(log->Count(), 0);
    context = nullptr;
    EXPECT_EQ(log->Depth(), 1);
}

TEST_F(ErrorModule, AProblemCountsForTheInnermostContextOnly)
{
    auto outer = zkhandler::CreateContext(u"kxlib"_s, u"frmA"_s, u"Form_Load"_s, false, true);
    {
        auto inner = zkhandler::CreateContext(u"kxlib"_s, u"frmB"_s, u"cmd_Click"_s, false, true);
        zkhandler::LogRuntimeError(1, u"x"_s, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
        EXPECT_EQ(inner->ProblemCount(), 1);
    }
    EXPECT_EQ(outer->ProblemCount(), 0);
}

TEST_F(ErrorModule, SuppressorsOnAnEmptyStackChangeNothing)
{
    log->PopContext();
    EXPECT_NO_THROW({
        auto s = zkhandler::SuppressAlerts();
        auto l = zkhandler::SuppressLogging();
    });
    EXPECT_EQ(log->Depth(), 0);
    log->PushContext(u"?"_s, u"?"_s, u"?"_s, true, true);
    EXPECT_TRUE(log->Alerts());
}

TEST_F(ErrorModule, LogProblemSwallowsTheAbortOfAnAlert)
{
    alert->choice = ScriptedAlert::Abort;
    auto problem = kxlib::createObject(u"prbLogProblem"_s).as<kxlib::IprbLogProblem>();
    problem->Initialize(u"kxlib.A.B"_s, u"the reason."_s);
    bool retry = false;
    EXPECT_NO_THROW(zkhandler::LogProblem(problem.as<kxlib::IProblem>().get(), u"kxlib"_s, u"A"_s, u"B"_s, true, retry));
    EXPECT_FALSE(retry);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(ErrorModule, PromoteCapturedLogsForMainAndPassesAnAbortOn)
{
    zkhandler::CapturedError captured;
    zkhandler::CaptureError(com::Error(7, u"Start-up failed."_s), captured, u"Utility", u"Main", 12);
    zkhandler::PromoteCaptured(captured);
    ASSERT_EQ(log->Count(), 1);
    auto entry = log->Item(com::Variant::i4(0));
    EXPECT_EQ(entry->Task(), u"ExecuteStatement(kxlib.Utility.Main.12)"_s);
    EXPECT_EQ(entry->InnerContext(), u"kxlib.Utility.Main"_s);

    alert->choice = ScriptedAlert::Abort;
    zkhandler::CaptureError(com::Error(7, u"Again."_s), captured, u"Utility", u"Main", 13);
    EXPECT_THROW(zkhandler::PromoteCaptured(captured), com::Error);
}

TEST_F(ErrorModule, ProbesAreNamedAfterProjectClassAndMethod)
{
    kxlib::Utility::SetProfilingEnabled(true);
    zkhandler::guard(u"Billboard", u"Show", [] {});
    kxlib::Utility::SetProfilingEnabled(false);
    auto profiler = kxlib::Utility::Profiler();
    auto* p = dynamic_cast<kxlib::Profiler*>(profiler.get());
    ASSERT_NE(p, nullptr);
    auto profile = p->ProfileOf(u"kxlib.Billboard.Show"_s);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->InvocationCount(), 1);
    EXPECT_EQ(p->Depth(), 0);
}

TEST_F(ErrorModule, ProbesOpenOnlyWhileProfilingIsEnabled)
{
    // The library's binding, in this copy of the module and in the
    // library's own (QuoteHTML is guarded there): each follows the switch.
    auto profiler = kxlib::Utility::Profiler();
    auto* p = dynamic_cast<kxlib::Profiler*>(profiler.get());
    ASSERT_NE(p, nullptr);
    const auto count = [&](const QString& site) {
        const auto profile = p->ProfileOf(site);
        return profile ? profile->InvocationCount() : 0;
    };
    const auto run = [] {
        zkhandler::guard(u"Billboard", u"Hide", [] {});
        kxlib::Utility::QuoteHTML(u"a"_s);
    };
    // Other tests of this program may have profiled the library's procedure.
    const int32_t hidden = count(u"kxlib.Billboard.Hide"_s), quoted = count(u"kxlib.Utility.QuoteHTML"_s);
    run();
    EXPECT_EQ(count(u"kxlib.Billboard.Hide"_s), hidden);
    EXPECT_EQ(count(u"kxlib.Utility.QuoteHTML"_s), quoted);
    kxlib::Utility::SetProfilingEnabled(true);
    run();
    kxlib::Utility::SetProfilingEnabled(false);
    run();
    EXPECT_EQ(count(u"kxlib.Billboard.Hide"_s), hidden + 1);
    EXPECT_EQ(count(u"kxlib.Utility.QuoteHTML"_s), quoted + 1);
    EXPECT_EQ(p->Depth(), 0);
}
