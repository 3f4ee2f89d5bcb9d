#include "SearchTest.h"

#include <common/ClassTable.h>

#include <com/LateBound.h>
#include <zkhandler.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace kxcomd {

QString boolText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

void checkNames(const QString& libraryName, const QString& name)
{
    if (libraryName.isEmpty()) diag::Raise(u"LibraryName property not set."_s);
    if (name.isEmpty()) diag::Raise(u"Name property not set."_s);
}

SearchRun runSearch(com::IDispatch* search, com::IDispatch* statusIndicator)
{
    com::call(search, u"Execute"_s, com::Variant(statusIndicator));
    bool cancel = false;
    com::Variant cancelRef(cancel);
    com::call(statusIndicator, u"Update"_s, QString(), 100.0f, com::Variant::byRef(&cancelRef));
    SearchRun run;
    run.referenceCount = com::vb::CLng(com::getProperty(search, u"ReferenceCount"_s));
    run.search = com::ComPtr<com::IDispatch>(search);
    return run;
}

const com::CLSID& SearchTest::classId()
{
    static const auto id = com::GUID::fromString(u"{2DB08A48-61DA-46F8-A3B6-5F6CF8D17F92}"_s);
    return id;
}

const com::InterfaceDescription& SearchTest::dispatchTable()
{
    using T = _SearchTest;
    static const auto table = [] {
        com::InterfaceTable<T> t(u"_SearchTest"_s);
        t.propget(u"LibraryName"_s, 1, &T::LibraryName).propput(u"LibraryName"_s, 1, &T::putLibraryName)
            .propget(u"Name"_s, 2, &T::Name).propput(u"Name"_s, 2, &T::putName)
            .propget(u"Description"_s, 3, &T::Description).propput(u"Description"_s, 3, &T::putDescription)
            .propget(u"Dataset"_s, 4, &T::Dataset).propputref(u"Dataset"_s, 4, &T::putDataset)
            .propget(u"Operation"_s, 5, &T::Operation).propput(u"Operation"_s, 5, &T::putOperation)
            .propget(u"IncludeReadonlyValues"_s, 6, &T::IncludeReadonlyValues)
            .propput(u"IncludeReadonlyValues"_s, 6, &T::putIncludeReadonlyValues);
        addCriteriaRows(t);
        t.propget(u"ReferenceCount"_s, 16, &T::ReferenceCount)
            .propput(u"ReferenceCount"_s, 16, &T::putReferenceCount)
            .propget(u"ObjectCount"_s, 17, &T::ObjectCount).propput(u"ObjectCount"_s, 17, &T::putObjectCount)
            .propget(u"ProjectCount"_s, 18, &T::ProjectCount).propput(u"ProjectCount"_s, 18, &T::putProjectCount)
            .propget(u"CollectionCount"_s, 19, &T::CollectionCount)
            .propput(u"CollectionCount"_s, 19, &T::putCollectionCount)
            .propget(u"PropertyCount"_s, 20, &T::PropertyCount)
            .propput(u"PropertyCount"_s, 20, &T::putPropertyCount)
            .method(u"Execute"_s, 21, &T::Execute, {"Workspace", "FinalStage", "StatusIndicator"})
            .propget(u"Parameters"_s, 22, &T::Parameters)
            .propget(u"Results"_s, 23, &T::Results);
        return t;
    }();
    return table;
}

QString SearchTest::Name()
{
    return zkhandler::guard(u"SearchTest", u"ITest_Name", [&] { return m_name; });
}

QString SearchTest::Description()
{
    return zkhandler::guard(u"SearchTest", u"ITest_Description", [&] { return m_description; });
}

com::ComPtr<IDataset> SearchTest::Dataset()
{
    return zkhandler::guard(u"SearchTest", u"ITest_Dataset", [&] { return m_dataset; });
}

com::ComPtr<_TestParameters> SearchTest::Parameters()
{
    return zkhandler::guard(u"SearchTest", u"ITest_Parameters", [&] {
        if (!m_parameters) {
            auto p = NewTestParameters();
            p->Add(u"Operation"_s, diag::OperationName(m_criteria.operation));
            p->Add(u"IncludeReadonlyValues"_s, boolText(m_includeReadonly));
            addCriteriaParameters(*p, m_criteria);
            m_parameters = p;
        }
        return m_parameters;
    });
}

com::ComPtr<_TestResults> SearchTest::Results()
{
    return zkhandler::guard(u"SearchTest", u"ITest_Results", [&] { return m_results; });
}

void SearchTest::Execute(com::ComPtr<com::IDispatch> Workspace, int32_t, com::ComPtr<com::IDispatch> StatusIndicator)
{
    checkNames(m_libraryName, m_name);
    com::IDispatch* ws = Workspace.get();
    auto searches = com::getProperty(ws, u"Searches"_s);
    com::ComPtr<com::IDispatch> search(com::call(searches.dispatchVal(), u"Add"_s, QString()).dispatchVal());
    auto criteria = com::getProperty(search.get(), u"Criteria"_s);
    com::IDispatch* spec = criteria.dispatchVal();
    com::putProperty(spec, u"Operation"_s, m_criteria.operation);
    com::putProperty(spec, u"IncludeReadOnlyValues"_s, m_includeReadonly);
    com::putProperty(spec, u"FindWhat"_s, m_criteria.findWhat);
    com::putProperty(spec, u"ReplaceWith"_s, m_criteria.replaceWith);
    putMatching(spec, m_criteria);
    const SearchRun run = runSearch(search.get(), StatusIndicator.get());
    m_actual[0] = run.referenceCount;

    // Distinct names, letter case ignored. The position counter is 32-bit:
    // any number of references is counted.
    QSet<QString> sets[4];
    auto refs = com::getProperty(search.get(), u"References"_s);
    com::IDispatch* references = refs.dispatchVal();
    const int32_t count = com::vb::CLng(com::getProperty(references, u"Count"_s));
    for (int32_t i = 0; i < count; ++i) {
        const QString p = com::vb::CStr(com::getProperty(references, u"ProjectName"_s, i));
        const QString c = p + u'.' + com::vb::CStr(com::getProperty(references, u"CollectionName"_s, i));
        const QString o = c + u'.' + com::vb::CStr(com::getProperty(references, u"ObjectName"_s, i));
        const QString n = o + u'.' + com::vb::CStr(com::getProperty(references, u"PropertyName"_s, i));
        sets[0].insert(p.toCaseFolded());
        sets[1].insert(c.toCaseFolded());
        sets[2].insert(o.toCaseFolded());
        sets[3].insert(n.toCaseFolded());
    }
    m_actual[1] = static_cast<int32_t>(sets[0].size());
    m_actual[2] = static_cast<int32_t>(sets[1].size());
    m_actual[3] = static_cast<int32_t>(sets[2].size());
    m_actual[4] = static_cast<int32_t>(sets[3].size());

    auto log = com::getProperty(ws, u"ProblemLog"_s);
    auto results = NewTestResults();
    results->putProblemLog(com::vb::CStr(com::getProperty(log.dispatchVal(), u"Text"_s)));
    static const QString names[5] = {u"ReferenceCount"_s, u"ProjectCount"_s, u"CollectionCount"_s,
                                     u"ObjectCount"_s, u"PropertyCount"_s};
    for (int i = 0; i < 5; ++i)
        results->Add(names[i], QString::number(m_expected[i]), QString::number(m_actual[i]));
    results->Add(u"ProblemList"_s, QString(), com::vb::CStr(com::getProperty(log.dispatchVal(), u"Summary"_s)));
    m_results = results;
}

com::ComPtr<_SearchTest> NewSearchTest()
{
    return com::ComPtr<_SearchTest>(com::make<SearchTest>().get());
}

KXDIAG_CLASS(SearchTest, true)

}  // namespace kxcomd
