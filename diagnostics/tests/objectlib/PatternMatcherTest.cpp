#include "PatternMatcherTest.h"

#include <common/ClassTable.h>
#include <framework/SearchTest.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlibd {

const com::CLSID& PatternMatcherTest::classId()
{
    static const auto id = com::GUID::fromString(u"{54B65487-F9D5-49D3-A10A-06D8A3E6EAD2}"_s);
    return id;
}

const com::InterfaceDescription& PatternMatcherTest::dispatchTable()
{
    using T = _PatternMatcherTest;
    static const auto table = com::InterfaceTable<T>(u"_PatternMatcherTest"_s)
        .propget(u"Name"_s, 1, &T::Name).propput(u"Name"_s, 1, &T::putName)
        .propget(u"InputPattern"_s, 2, &T::InputPattern).propput(u"InputPattern"_s, 2, &T::putInputPattern)
        .propget(u"OutputPattern"_s, 3, &T::OutputPattern).propput(u"OutputPattern"_s, 3, &T::putOutputPattern)
        .propget(u"MatchCase"_s, 4, &T::MatchCase).propput(u"MatchCase"_s, 4, &T::putMatchCase)
        .propget(u"WordLetters"_s, 5, &T::WordLetters).propput(u"WordLetters"_s, 5, &T::putWordLetters)
        .propget(u"WordDigits"_s, 6, &T::WordDigits).propput(u"WordDigits"_s, 6, &T::putWordDigits)
        .propget(u"WordChars"_s, 7, &T::WordChars).propput(u"WordChars"_s, 7, &T::putWordChars)
        .propget(u"Value"_s, 8, &T::Value).propput(u"Value"_s, 8, &T::putValue)
        .propget(u"Result"_s, 9, &T::Result)
        .propget(u"ValueMask"_s, 10, &T::ValueMask)
        .propget(u"NewValue"_s, 11, &T::NewValue)
        .propget(u"NewValueMask"_s, 12, &T::NewValueMask)
        .propget(u"ExpectedResult"_s, 13, &T::ExpectedResult).propput(u"ExpectedResult"_s, 13, &T::putExpectedResult)
        .propget(u"ExpectedValueMask"_s, 14, &T::ExpectedValueMask)
        .propput(u"ExpectedValueMask"_s, 14, &T::putExpectedValueMask)
        .propget(u"ExpectedNewValue"_s, 15, &T::ExpectedNewValue)
        .propput(u"ExpectedNewValue"_s, 15, &T::putExpectedNewValue)
        .propget(u"ExpectedNewValueMask"_s, 16, &T::ExpectedNewValueMask)
        .propput(u"ExpectedNewValueMask"_s, 16, &T::putExpectedNewValueMask)
        .propget(u"ExpectedProblemList"_s, 17, &T::ExpectedProblemList)
        .propput(u"ExpectedProblemList"_s, 17, &T::putExpectedProblemList)
        .propget(u"Description"_s, 18, &T::Description).propput(u"Description"_s, 18, &T::putDescription)
        .propget(u"Dataset"_s, 19, &T::Dataset)
        .method(u"Execute"_s, 20, &T::Execute, {"Workspace", "FinalStage", "StatusIndicator"})
        .propget(u"Parameters"_s, 21, &T::Parameters)
        .propget(u"Results"_s, 22, &T::Results);
    return table;
}

bool PatternMatcherTest::MatchCase()
{
    return com::vb::CBool(com::Variant(m_matchCase));
}

QString PatternMatcherTest::Name()
{
    return zkhandler::guard(u"PatternMatcherTest", u"ITest_Name", [&] { return m_name; });
}

QString PatternMatcherTest::Description()
{
    return zkhandler::guard(u"PatternMatcherTest", u"ITest_Description", [&] { return m_description; });
}

com::ComPtr<kxcomd::IDataset> PatternMatcherTest::Dataset()
{
    return zkhandler::guard(u"PatternMatcherTest", u"ITest_Dataset", [&] { return com::ComPtr<kxcomd::IDataset>(); });
}

com::ComPtr<kxcomd::_TestParameters> PatternMatcherTest::Parameters()
{
    return zkhandler::guard(u"PatternMatcherTest", u"ITest_Parameters", [&] {
        if (!m_parameters) {
            auto p = kxcomd::NewTestParameters();
            p->Add(u"InputPattern"_s, diag::Quote(m_input));
            p->Add(u"OutputPattern"_s, diag::Quote(m_output));
            p->Add(u"MatchCase"_s, m_matchCase);
            p->Add(u"WordLetters"_s, kxcomd::boolText(m_wordLetters));
            p->Add(u"WordDigits"_s, kxcomd::boolText(m_wordDigits));
            p->Add(u"WordChars"_s, diag::Quote(m_wordChars));
            p->Add(u"Value"_s, diag::Quote(m_value));
            m_parameters = p;
        }
        return m_parameters;
    });
}

com::ComPtr<kxcomd::_TestResults> PatternMatcherTest::Results()
{
    return zkhandler::guard(u"PatternMatcherTest", u"ITest_Results", [&] { return m_results; });
}

void PatternMatcherTest::Execute(com::ComPtr<com::IDispatch> Workspace, int32_t, com::ComPtr<com::IDispatch>)
{
    zkhandler::guard(u"PatternMatcherTest", u"ITest_Execute", [&] {
        com::IDispatch* ws = Workspace.get();
        auto matcher = com::createObject(u"kxlib.StringMatcher"_s);
        com::call(matcher.get(), u"Initialize"_s, true);
        const bool matchCase = com::vb::CBool(com::Variant(m_matchCase));
        com::call(matcher.get(), u"AddSpecification"_s, m_input, matchCase, m_wordLetters, m_wordDigits, m_wordChars,
                  m_output);
        com::Variant logValue = com::getProperty(ws, u"ProblemLog"_s);
        com::IDispatch* log = logValue.deref().dispatchVal();
        if (com::vb::CLng(com::getProperty(log, u"Count"_s)) == 0) {
            com::Variant v(m_value);
            com::Variant n;
            m_result = com::vb::CBool(
                com::call(matcher.get(), u"Match"_s, true, com::Variant::byRef(&v), com::Variant::byRef(&n)));
            if (m_result) {
                const QString text = com::vb::CStr(v);
                const qsizetype half = text.size() / 2;
                m_value = text.left(half);
                m_valueMask = text.mid(half);
                if (n.isNull()) {
                    m_newValue.clear();
                    m_newValueMask.clear();
                } else {
                    const QString replaced = com::vb::CStr(n);
                    const qsizetype h = replaced.size() / 2;
                    m_newValue = replaced.left(h);
                    m_newValueMask = replaced.mid(h);
                }
            }
        }
        matcher = nullptr;
        auto results = kxcomd::NewTestResults();
        results->putProblemLog(com::vb::CStr(com::getProperty(log, u"Text"_s)));
        results->Add(u"StringMatcher.Match"_s, kxcomd::boolText(m_expectedResult), kxcomd::boolText(m_result));
        results->Add(u"ValueMask"_s, diag::Quote(m_expectedValueMask), diag::Quote(m_valueMask));
        results->Add(u"NewValue"_s, diag::Quote(m_expectedNewValue), diag::Quote(m_newValue));
        results->Add(u"NewValueMask"_s, diag::Quote(m_expectedNewValueMask), diag::Quote(m_newValueMask));
        results->Add(u"ProblemList"_s, m_expectedProblems, com::vb::CStr(com::getProperty(log, u"Summary"_s)));
        m_results = results;
    });
}

KXDIAG_CLASS(PatternMatcherTest, false)

}  // namespace kxlibd
