#include "ObjectFilterTest.h"

#include <common/ClassTable.h>
#include <framework/SearchTest.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlibd {

const com::CLSID& ObjectFilterTest::classId()
{
    static const auto id = com::GUID::fromString(u"{B5AED007-4178-453F-9AFC-060B6FFF20A1}"_s);
    return id;
}

const com::InterfaceDescription& ObjectFilterTest::dispatchTable()
{
    using T = _ObjectFilterTest;
    static const auto table = com::InterfaceTable<T>(u"_ObjectFilterTest"_s)
        .propget(u"Name"_s, 1, &T::Name).propput(u"Name"_s, 1, &T::putName)
        .propget(u"Description"_s, 2, &T::Description).propput(u"Description"_s, 2, &T::putDescription)
        .propget(u"Text"_s, 3, &T::Text).propput(u"Text"_s, 3, &T::putText)
        .propget(u"ProjectName"_s, 4, &T::ProjectName).propput(u"ProjectName"_s, 4, &T::putProjectName)
        .propget(u"CollectionName"_s, 5, &T::CollectionName).propput(u"CollectionName"_s, 5, &T::putCollectionName)
        .propget(u"ObjectName"_s, 6, &T::ObjectName).propput(u"ObjectName"_s, 6, &T::putObjectName)
        .propget(u"CanCompile"_s, 7, &T::CanCompile).propput(u"CanCompile"_s, 7, &T::putCanCompile)
        .propget(u"IncludesProject"_s, 8, &T::IncludesProject).propput(u"IncludesProject"_s, 8, &T::putIncludesProject)
        .propget(u"IncludesCollection"_s, 9, &T::IncludesCollection)
        .propput(u"IncludesCollection"_s, 9, &T::putIncludesCollection)
        .propget(u"IncludesObject"_s, 10, &T::IncludesObject).propput(u"IncludesObject"_s, 10, &T::putIncludesObject)
        .propget(u"ProblemList"_s, 11, &T::ProblemList).propput(u"ProblemList"_s, 11, &T::putProblemList)
        .propget(u"Dataset"_s, 12, &T::Dataset)
        .method(u"Execute"_s, 13, &T::Execute, {"Workspace", "FinalStage", "StatusIndicator"})
        .propget(u"Parameters"_s, 14, &T::Parameters)
        .propget(u"Results"_s, 15, &T::Results);
    return table;
}

#define KXLIBD_QUANTITY(Name, index)                                                                   \
    bool ObjectFilterTest::Name()                                                                      \
    {                                                                                                  \
        return zkhandler::guard(u"ObjectFilterTest", u"" #Name, [&] { return m_expected[index]; });    \
    }                                                                                                  \
    void ObjectFilterTest::put##Name(bool v)                                                           \
    {                                                                                                  \
        zkhandler::guard(u"ObjectFilterTest", u"" #Name, [&] { m_expected[index] = v; });              \
    }
KXLIBD_QUANTITY(CanCompile, 0)
KXLIBD_QUANTITY(IncludesProject, 1)
KXLIBD_QUANTITY(IncludesCollection, 2)
KXLIBD_QUANTITY(IncludesObject, 3)
#undef KXLIBD_QUANTITY

QString ObjectFilterTest::ProblemList()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ProblemList", [&] { return m_expectedProblems; });
}

void ObjectFilterTest::putProblemList(const QString& v)
{
    zkhandler::guard(u"ObjectFilterTest", u"ProblemList", [&] { m_expectedProblems = v; });
}

QString ObjectFilterTest::Name()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ITest_Name", [&] { return m_name; });
}

QString ObjectFilterTest::Description()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ITest_Description", [&] { return m_description; });
}

com::ComPtr<kxcomd::IDataset> ObjectFilterTest::Dataset()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ITest_Dataset", [&] { return com::ComPtr<kxcomd::IDataset>(); });
}

com::ComPtr<kxcomd::_TestParameters> ObjectFilterTest::Parameters()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ITest_Parameters", [&] {
        if (!m_parameters) {
            auto p = kxcomd::NewTestParameters();
            p->Add(u"Text"_s, diag::Quote(m_text));
            p->Add(u"ProjectName"_s, diag::Quote(m_project));
            p->Add(u"CollectionName"_s, diag::Quote(m_collection));
            p->Add(u"ObjectName"_s, diag::Quote(m_object));
            m_parameters = p;
        }
        return m_parameters;
    });
}

com::ComPtr<kxcomd::_TestResults> ObjectFilterTest::Results()
{
    return zkhandler::guard(u"ObjectFilterTest", u"ITest_Results", [&] { return m_results; });
}

void ObjectFilterTest::Execute(com::ComPtr<com::IDispatch> Workspace, int32_t, com::ComPtr<com::IDispatch>)
{
    zkhandler::guard(u"ObjectFilterTest", u"ITest_Execute", [&] {
        com::IDispatch* ws = Workspace.get();
        com::Variant filters = com::getProperty(ws, u"ObjectFilters"_s);
        com::Variant made = com::call(filters.deref().dispatchVal(), u"Add"_s, QString());
        com::ComPtr<com::IDispatch> filter(made.deref().dispatchVal());
        com::putProperty(filter.get(), u"Text"_s, m_text);
        m_actual[0] = com::vb::CBool(com::call(filter.get(), u"Compile"_s));
        if (m_actual[0]) {
            m_actual[1] = com::vb::CBool(com::call(filter.get(), u"IncludesProject"_s, m_project));
            m_actual[2] = com::vb::CBool(com::call(filter.get(), u"IncludesCollection"_s, m_project, m_collection));
            m_actual[3] =
                com::vb::CBool(com::call(filter.get(), u"IncludesObject"_s, m_project, m_collection, m_object));
        } else {
            m_actual[1] = m_actual[2] = m_actual[3] = false;
        }
        com::Variant logValue = com::getProperty(ws, u"ProblemLog"_s);
        com::IDispatch* log = logValue.deref().dispatchVal();
        m_actualProblems = com::vb::CStr(com::getProperty(log, u"Summary"_s));
        auto results = kxcomd::NewTestResults();
        results->putProblemLog(com::vb::CStr(com::getProperty(log, u"Text"_s)));
        static const QString names[4] = {u"CanCompile"_s, u"IncludesProject"_s, u"IncludesCollection"_s,
                                         u"IncludesObject"_s};
        for (int i = 0; i < 4; ++i)
            results->Add(names[i], kxcomd::boolText(m_expected[i]), kxcomd::boolText(m_actual[i]));
        results->Add(u"ProblemList"_s, m_expectedProblems, m_actualProblems);
        m_results = results;
    });
}

KXDIAG_CLASS(ObjectFilterTest, true)

}  // namespace kxlibd
