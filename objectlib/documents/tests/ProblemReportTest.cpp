// The problem report over a scripted problem log: its layout, its rows in
// the order of the tasks, the problem text with or without its program
// context, the numbered solutions, and Render's tear-down.

#include <errors/tests/FakeProblemLog.h>

#include <basics/ProductInfo.h>
#include <basics/WorkspaceServices.h>
#include <documents/ProblemReport.h>
#include <errors/Utility.h>
#include <reports/Report.h>

#include <testsupport/Raised.h>
#include <testsupport/ReportRows.h>

#include <os/tests/TestSupport.h>
#include <zkhandler.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kxlib;
using namespace kxtest::problemlog;

namespace {

class ProblemReportTest : public ::testing::Test {
protected:
    WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();  // a report reads the current printer
        zkhandler::BindComponent(Utility::ErrorModuleBinding());
        log = com::make<FakeLog>();
        Utility::SetProblemLog(com::ComPtr<IProblemLog>(log.get()));
        Utility::SetDiagnosticMode(false);
    }
    void TearDown() override
    {
        Utility::SetDiagnosticMode(false);
        Utility::SetProblemLog(nullptr);
    }
    std::vector<QStringList> rows()
    {
        auto r = ProblemReport::Create();
        auto result = kxtest::sectionRows(*r->DataSource(), 0, 3);
        r->TearDown();
        return result;
    }
    com::ComPtr<FakeLog> log;
};

TEST_F(ProblemReportTest, OneSectionOfTasksProblemsAndSolutions)
{
    auto r = ProblemReport::Create();
    const QString heading = Utility::ProductInfo()->Name() + u" Problem Log"_s;
    EXPECT_EQ(r->Name(), u"Problem Report"_s);
    EXPECT_EQ(r->Heading(), heading);
    EXPECT_EQ(kxtest::reportLayout(*r),
              (QStringList{heading + u"|Problems|Task(Task)< .(>|Problem(Problem)|Solutions(Solutions)"_s}));
    r->TearDown();
}

TEST_F(ProblemReportTest, AnEmptyLogHasNoRows)
{
    EXPECT_TRUE(rows().empty());
}

TEST_F(ProblemReportTest, RowsComeInTheOrderOfTheirTasksCaseIgnored)
{
    log->add(u"beta(2)"_s, u"Second"_s);
    log->add(u"Gamma(3)"_s, u"Third"_s);
    log->add(u"alpha(1)"_s, u"First"_s);
    const auto listed = rows();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(kxtest::namesOf(listed), (QStringList{u"alpha(1)"_s, u"beta(2)"_s, u"Gamma(3)"_s}));
    EXPECT_EQ(listed[1][1], u"Second"_s) << "each task with its own problem";
}

TEST_F(ProblemReportTest, SolutionsAreNumberedWithABlankLineBetween)
{
    log->add(u"Three(1)"_s, u"Has three"_s, 3);
    log->add(u"None(1)"_s, u"Has none"_s);
    const auto listed = rows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0][2], QString()) << "None(1) sorts first and has no solution";
    EXPECT_EQ(listed[1][2], u"(1) Fix 0\r\nAbout Fix 0\r\n\r\n(2) Fix 1\r\nAbout Fix 1\r\n\r\n(3) Fix 2\r\nAbout Fix 2"_s);
}

TEST_F(ProblemReportTest, TheProgramContextShowsInDiagnosticModeOnly)
{
    const QString description = u"It failed."_s + zkhandler::ContextMarker() + u"kxlib.Search.Execute.12  (4.0)"_s;
    log->add(u"Run(1)"_s, description);
    EXPECT_EQ(rows()[0][1], u"It failed."_s);
    EXPECT_FALSE(rows()[0][1].contains(u"PROGRAM CONTEXT:"_s));
    Utility::SetDiagnosticMode(true);
    EXPECT_EQ(rows()[0][1], description);
}

TEST_F(ProblemReportTest, RenderTearsTheReportDownAlsoWhenTheDialogFails)
{
    log->add(u"Run(1)"_s, u"A problem"_s);
    int shown = 0;
    com::ComPtr<com::IDispatch> seen;
    ProblemReport::Render([&](com::IDispatch* report) {
        ++shown;
        seen = com::ComPtr<com::IDispatch>(report);
        auto r = seen.as<_Report>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Name(), u"Problem Report"_s);
        EXPECT_EQ(kxtest::sectionRows(*r->DataSource(), 0, 3).size(), 1u);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_NE(kxtest::errorOf([&] { ProblemReport::Render([](com::IDispatch*) { throw com::vbError(5); }); }), 0);
    EXPECT_EQ(kxtest::errorOf([&] { ProblemReport::Render({}); }), zkhandler::kErrInvalidState);
}

}  // namespace
