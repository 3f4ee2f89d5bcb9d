#include "ReplaceTest.h"

#include <common/ClassTable.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

namespace {
constexpr int32_t kPending = 2;
constexpr int32_t kCompleted = 3;

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
}

int32_t statusCount(com::IDispatch* references, int32_t status)
{
    return com::vb::CLng(com::getProperty(references, u"StatusCount"_s, status));
}
}  // namespace

const com::CLSID& ReplaceTest::classId()
{
    static const auto id = com::GUID::fromString(u"{C470AAB8-CD96-4E3F-9B21-560D6A487DA8}"_s);
    return id;
}

const com::InterfaceDescription& ReplaceTest::dispatchTable()
{
    using T = _ReplaceTest;
    static const auto table = [] {
        com::InterfaceTable<T> t(u"_ReplaceTest"_s);
        t.propget(u"LibraryName"_s, 1, &T::LibraryName).propput(u"LibraryName"_s, 1, &T::putLibraryName)
            .propget(u"SuiteName"_s, 2, &T::SuiteName)
            .propget(u"Name"_s, 3, &T::Name).propput(u"Name"_s, 3, &T::putName)
            .propget(u"Description"_s, 4, &T::Description).propput(u"Description"_s, 4, &T::putDescription)
            .propget(u"Dataset"_s, 5, &T::DatasetProperty).propputref(u"Dataset"_s, 5, &T::putDataset)
            .propget(u"Operation"_s, 6, &T::Operation).propput(u"Operation"_s, 6, &T::putOperation);
        addCriteriaRows(t);
        t.propget(u"SourceHits1"_s, 16, &T::SourceHits1).propput(u"SourceHits1"_s, 16, &T::putSourceHits1)
            .propget(u"TargetHits1"_s, 17, &T::TargetHits1).propput(u"TargetHits1"_s, 17, &T::putTargetHits1)
            .propget(u"ReplacementsAttempted"_s, 18, &T::ReplacementsAttempted)
            .propput(u"ReplacementsAttempted"_s, 18, &T::putReplacementsAttempted)
            .propget(u"ReplacementsCompleted"_s, 19, &T::ReplacementsCompleted)
            .propput(u"ReplacementsCompleted"_s, 19, &T::putReplacementsCompleted)
            .propget(u"SourceHits2"_s, 20, &T::SourceHits2).propput(u"SourceHits2"_s, 20, &T::putSourceHits2)
            .propget(u"TargetHits2"_s, 21, &T::TargetHits2).propput(u"TargetHits2"_s, 21, &T::putTargetHits2)
            .method(u"Execute"_s, 22, &T::Execute, {"Workspace", "FinalStage", "StatusIndicator"})
            .propget(u"Parameters"_s, 23, &T::Parameters)
            .propget(u"Results"_s, 24, &T::Results);
        return t;
    }();
    return table;
}

QString ReplaceTest::Name()
{
    return zkhandler::guard(u"ReplaceTest", u"ITest_Name", [&] { return m_name; });
}

QString ReplaceTest::Description()
{
    return zkhandler::guard(u"ReplaceTest", u"ITest_Description", [&] { return m_description; });
}

com::ComPtr<IDataset> ReplaceTest::Dataset()
{
    return zkhandler::guard(u"ReplaceTest", u"ITest_Dataset", [&] { return m_dataset; });
}

com::ComPtr<IDataset> ReplaceTest::DatasetProperty()
{
    return zkhandler::guard(u"ReplaceTest", u"Dataset", [&] { return m_dataset; });
}

QString ReplaceTest::SuiteName()
{
    return zkhandler::guard(u"ReplaceTest", u"SuiteName", [&] { return u"Replace"_s; });
}

com::ComPtr<_TestParameters> ReplaceTest::Parameters()
{
    return zkhandler::guard(u"ReplaceTest", u"ITest_Parameters", [&] {
        if (!m_parameters) {
            auto p = NewTestParameters();
            p->Add(u"Operation"_s, diag::OperationName(m_criteria.operation));
            addCriteriaParameters(*p, m_criteria);
            m_parameters = p;
        }
        return m_parameters;
    });
}

com::ComPtr<_TestResults> ReplaceTest::Results()
{
    return zkhandler::guard(u"ReplaceTest", u"ITest_Results", [&] { return m_results; });
}

int32_t ReplaceTest::find(com::IDispatch* workspace, const QString& name, const QString& text,
                          com::IDispatch* indicator)
{
    auto searches = objectOf(com::getProperty(workspace, u"Searches"_s));
    auto search = objectOf(com::call(searches.get(), u"Add"_s, name));
    auto spec = objectOf(com::getProperty(search.get(), u"Criteria"_s));
    com::putProperty(spec.get(), u"Operation"_s, 0);
    com::putProperty(spec.get(), u"IncludeReadOnlyValues"_s, true);
    com::putProperty(spec.get(), u"FindWhat"_s, text);
    putMatching(spec.get(), m_criteria);
    return runSearch(search.get(), indicator).referenceCount;
}

void ReplaceTest::Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                          com::ComPtr<com::IDispatch> StatusIndicator)
{
    checkNames(m_libraryName, m_name);
    com::IDispatch* ws = Workspace.get();
    com::IDispatch* si = StatusIndicator.get();
    int32_t* a = m_actual;
    a[SourceHits1Q] = find(ws, u"Search1A"_s, m_criteria.findWhat, si);
    a[TargetHits1Q] = find(ws, u"Search1B"_s, m_criteria.replaceWith, si);
    com::ComPtr<com::IDispatch> references;
    if (FinalStage != 1) {
        auto searches = objectOf(com::getProperty(ws, u"Searches"_s));
        auto search = objectOf(com::call(searches.get(), u"Add"_s, u"Search5"_s));
        auto spec = objectOf(com::getProperty(search.get(), u"Criteria"_s));
        com::putProperty(spec.get(), u"Operation"_s, 1);
        com::putProperty(spec.get(), u"FindWhat"_s, m_criteria.findWhat);
        com::putProperty(spec.get(), u"ReplaceWith"_s, m_criteria.replaceWith);
        putMatching(spec.get(), m_criteria);
        runSearch(search.get(), si);
        references = objectOf(com::getProperty(search.get(), u"References"_s));
        a[ReplacementsAttemptedQ] = statusCount(references.get(), kPending);
        com::call(references.get(), u"SaveReplacements"_s, false, false, com::Variant::nothing());
        a[ReplacementsCompletedQ] = statusCount(references.get(), kCompleted);
        a[SourceHits2Q] = find(ws, u"Search2A"_s, m_criteria.findWhat, si);
        a[TargetHits2Q] = find(ws, u"Search2B"_s, m_criteria.replaceWith, si);
    }
    if (FinalStage != 1 && FinalStage != 2) {
        auto cache = objectOf(com::getProperty(ws, u"PropertyCache"_s));
        com::call(cache.get(), u"Clear"_s);
        a[SourceHits3Q] = find(ws, u"Search3A"_s, m_criteria.findWhat, si);
        a[TargetHits3Q] = find(ws, u"Search3B"_s, m_criteria.replaceWith, si);
    }
    if (FinalStage != 1 && FinalStage != 2 && FinalStage != 3) {
        const int32_t pendingBefore = statusCount(references.get(), kPending);
        a[ReversalsAttemptedQ] = statusCount(references.get(), kCompleted);
        com::call(references.get(), u"UndoReplacements"_s, false, false, com::Variant::nothing());
        const int64_t reversed = int64_t(statusCount(references.get(), kPending)) - pendingBefore;
        if (reversed < INT32_MIN || reversed > INT32_MAX) throw com::vbError(6);
        a[ReversalsCompletedQ] = static_cast<int32_t>(reversed);
        a[SourceHits4Q] = find(ws, u"Search4A"_s, m_criteria.findWhat, si);
        a[TargetHits4Q] = find(ws, u"Search4B"_s, m_criteria.replaceWith, si);
    }
    int32_t* e = m_expected;
    e[SourceHits3Q] = e[SourceHits2Q];
    e[TargetHits3Q] = e[TargetHits2Q];
    e[ReversalsAttemptedQ] = a[ReplacementsCompletedQ];
    e[ReversalsCompletedQ] = e[ReversalsAttemptedQ];
    e[SourceHits4Q] = a[SourceHits1Q];
    e[TargetHits4Q] = a[TargetHits1Q];

    auto log = objectOf(com::getProperty(ws, u"ProblemLog"_s));
    auto results = NewTestResults();
    results->putProblemLog(com::vb::CStr(com::getProperty(log.get(), u"Text"_s)));
    static const QString names[QuantityCount] = {
        u"SourceHits1"_s, u"TargetHits1"_s, u"ReplacementsAttempted"_s, u"ReplacementsCompleted"_s,
        u"SourceHits2"_s, u"TargetHits2"_s, u"SourceHits3"_s, u"TargetHits3"_s,
        u"ReversalsAttempted"_s, u"ReversalsCompleted"_s, u"SourceHits4"_s, u"TargetHits4"_s};
    for (int i = 0; i < QuantityCount; ++i)
        results->Add(names[i], QString::number(e[i]), QString::number(a[i]));
    results->Add(u"ProblemList"_s, m_expectedProblems, com::vb::CStr(com::getProperty(log.get(), u"Summary"_s)));
    m_results = results;
}

com::ComPtr<_ReplaceTest> NewReplaceTest()
{
    return com::ComPtr<_ReplaceTest>(com::make<ReplaceTest>().get());
}

KXDIAG_CLASS(ReplaceTest, true)

}  // namespace kxcomd
