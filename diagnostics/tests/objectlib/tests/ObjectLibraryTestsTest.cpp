// kxlib40d over the object library: every case passes as the runner runs
// it (a fresh workspace each, problems logged without alerts), the suites'
// order and positions, and the records the cases leave.

#include "../../../framework/tests/DiagTest.h"

#include <Suites.h>

#include <common/Library.h>
#include <framework/Kxcomd.h>

#include <com/ClassFactory.h>

using namespace Qt::StringLiterals;

namespace {

class KxlibdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty());
        library = com::make<diag::Library>();
        sink = com::make<diag::StatusSink>();
    }
    void TearDown() override
    {
        library = nullptr;
        platform.reset();
    }
    // Runs one test as the runner does; answers its failing rows.
    QStringList run(kxcomd::ITest* test)
    {
        auto ws = com::createObject(u"kxlib.Workspace"_s);
        auto log = diagtest::objectOf(com::getProperty(ws.get(), u"ProblemLog"_s));
        com::call(log.get(), u"PushContext"_s, u"kxdiag"_s, u"frmMain"_s, u"cmdExecute_Click"_s, false, true);
        test->Execute(ws, 99999, com::ComPtr<com::IDispatch>(sink.get()));
        QStringList failing;
        auto results = test->Results();
        for (int32_t i = 0; i < results->Count(); ++i) {
            auto r = results->Item(com::Variant(i));
            if (r->ExpectedValue() != r->ActualValue())
                failing << r->Name() + u": "_s + r->ExpectedValue() + u" / "_s + r->ActualValue();
        }
        return failing;
    }
    com::ComPtr<kxcomd::_TestResults> resultsOf(kxcomd::ITestSuite* suite, int32_t index)
    {
        auto t = suite->GetTest(index);
        run(t.get());
        return t->Results();
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    com::ComPtr<diag::Library> library;
    com::ComPtr<diag::StatusSink> sink;
};

TEST_F(KxlibdTest, TheLibraryAndItsSuites)
{
    EXPECT_EQ(library->Name(), u"kxlib"_s);
    EXPECT_EQ(library->Description(), u"Main Test Library"_s);
    ASSERT_EQ(library->SuiteCount(), 2);
    EXPECT_EQ(library->GetSuite(0)->Name(), u"ObjectFilter"_s);
    EXPECT_EQ(library->GetSuite(0)->Description(), u"Object Filter Test Suite"_s);
    auto patterns = library->GetSuite(1);
    EXPECT_EQ(patterns->Name(), u"PatternMatcher"_s);
    EXPECT_EQ(patterns->GetTest(0)->Name(), u"001"_s) << "GetTest builds the list on demand";
    EXPECT_EQ(patterns->TestCount(), 85);
    EXPECT_EQ(patterns->GetTest(21)->Name(), u"022"_s);
    EXPECT_EQ(patterns->GetTest(22)->Name(), u"024"_s);
    EXPECT_EQ(patterns->GetTest(84)->Name(), u"086"_s);
    EXPECT_THROW(patterns->GetTest(85), com::Error);
    EXPECT_FALSE(patterns->GetTest(0)->Dataset());
    auto filters = library->GetSuite(0);
    ASSERT_EQ(filters->TestCount(), 5);
    EXPECT_EQ(filters->GetTest(4)->Name(), u"ExcludeObject"_s);
    EXPECT_EQ(filters->GetTest(0)->Parameters()->Item(com::Variant(u"Text"_s))->Value(), u"\"\""_s);
    EXPECT_EQ(filters->GetTest(2)->Parameters()->Item(com::Variant(u"Text"_s))->Value(), u"\"{a.b.c}\""_s);
}

TEST_F(KxlibdTest, EveryCasePasses)
{
    for (int32_t s = 0; s < library->SuiteCount(); ++s) {
        auto suite = library->GetSuite(s);
        for (int32_t i = 0; i < suite->TestCount(); ++i) {
            auto t = suite->GetTest(i);
            EXPECT_EQ(run(t.get()), QStringList()) << suite->Name().toStdString() << "." << t->Name().toStdString();
        }
    }
}

QStringList rows(kxcomd::_TestResults* results)
{
    QStringList out;
    for (int32_t i = 0; i < results->Count(); ++i) {
        auto r = results->Item(com::Variant(i));
        out << r->Name() + u'=' + r->ExpectedValue() + u'/' + r->ActualValue();
    }
    return out;
}

TEST_F(KxlibdTest, WhatTheCasesRecord)
{
    auto patterns = library->GetSuite(1);
    // 022: the input pattern does not tokenize, so nothing is matched.
    EXPECT_EQ(rows(resultsOf(patterns.get(), 21).get()),
              (QStringList{u"StringMatcher.Match=False/False"_s, u"ValueMask=\"\"/\"\""_s, u"NewValue=\"\"/\"\""_s,
                           u"NewValueMask=\"\"/\"\""_s,
                           u"ProblemList=TokenizeInputPattern(EEV_(*)_(*)())/TokenizeInputPattern(EEV_(*)_(*)())"_s}));
    // 054: both patterns, the input pattern's first.
    const QString both = u"TokenizeInputPattern((*) (*) (*) (*) (*) (*) (*) (*) (*) (*))\r\n"
                         u"TokenizeOutputPattern((10) (9) (8) (7) (6) (5) (4) (3) (2) (1))"_s;
    EXPECT_EQ(rows(resultsOf(patterns.get(), 52).get()).last(), u"ProblemList="_s + both + u'/' + both);
    // 024: two hits lettered A and B.
    const QString mask = u"\"   AAAAAAAAAAAAAAAA    BBBBBBBBBBBBB                 \""_s;
    EXPECT_EQ(rows(resultsOf(patterns.get(), 22).get())[1], u"ValueMask="_s + mask + u'/' + mask);
    // 086: an empty value's hit.
    EXPECT_EQ(rows(resultsOf(patterns.get(), 84).get())[2], u"NewValue=\"tblCustomer\"/\"tblCustomer\""_s);
    auto filters = library->GetSuite(0);
    EXPECT_EQ(rows(resultsOf(filters.get(), 1).get()),
              (QStringList{u"CanCompile=False/False"_s, u"IncludesProject=False/False"_s,
                           u"IncludesCollection=False/False"_s, u"IncludesObject=False/False"_s,
                           u"ProblemList=CompileObjectFilter({})/CompileObjectFilter({})"_s}));
    auto parameters = patterns->GetTest(0)->Parameters();
    ASSERT_EQ(parameters->Count(), 7);
    EXPECT_EQ(parameters->Item(com::Variant(u"MatchCase"_s))->Value(), u"False"_s);
    EXPECT_EQ(parameters->Item(com::Variant(u"WordChars"_s))->Value(), u"\"_\""_s);
}

}  // namespace
