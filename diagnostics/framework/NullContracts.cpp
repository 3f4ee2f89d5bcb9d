// The creatable classes ITest, ITestSuite, ITestLibrary and IDataset of
// kxcom40d: each offers its contract (_ITest, ...) and does nothing, so
// that the contracts are described and registered like the other classes.
// Texts are empty, counts 0, objects none; nothing creates them.

#include "Kxcomd.h"

#include <common/ClassTable.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

const com::InterfaceDescription& testTable()
{
    static const auto table = com::InterfaceTable<ITest>(u"_ITest"_s)
                                  .propget(u"Name"_s, 1, &ITest::Name)
                                  .propget(u"Description"_s, 2, &ITest::Description)
                                  .propget(u"Dataset"_s, 3, &ITest::Dataset)
                                  .method(u"Execute"_s, 4, &ITest::Execute,
                                          {"Workspace", "FinalStage", "StatusIndicator"})
                                  .propget(u"Parameters"_s, 5, &ITest::Parameters)
                                  .propget(u"Results"_s, 6, &ITest::Results);
    return table;
}

const com::InterfaceDescription& testSuiteTable()
{
    static const auto table = com::InterfaceTable<ITestSuite>(u"_ITestSuite"_s)
                                  .propget(u"Name"_s, 1, &ITestSuite::Name)
                                  .propget(u"Description"_s, 2, &ITestSuite::Description)
                                  .propget(u"TestCount"_s, 3, &ITestSuite::TestCount)
                                  .method(u"GetTest"_s, 4, &ITestSuite::GetTest, {"Index"});
    return table;
}

const com::InterfaceDescription& testLibraryTable()
{
    static const auto table = com::InterfaceTable<ITestLibrary>(u"_ITestLibrary"_s)
                                  .propget(u"Name"_s, 1, &ITestLibrary::Name)
                                  .propget(u"Description"_s, 2, &ITestLibrary::Description)
                                  .propget(u"SuiteCount"_s, 3, &ITestLibrary::SuiteCount)
                                  .method(u"GetSuite"_s, 4, &ITestLibrary::GetSuite, {"Index"});
    return table;
}

const com::InterfaceDescription& datasetTable()
{
    static const auto table =
        com::InterfaceTable<IDataset>(u"_IDataset"_s)
            .method(u"Create"_s, 1, &IDataset::Create, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Save"_s, 2, &IDataset::Save, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Delete"_s, 3, &IDataset::Delete, {"LibraryName", "SuiteName", "TestName"});
    return table;
}

namespace {

class NullTest : public com::DispatchObject<NullTest, ITest> {
public:
    static const com::CLSID& classId()
    {
        static const auto id = com::GUID::fromString(u"{4D1016DC-824D-4693-9EB2-68470F9EF033}"_s);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable() { return testTable(); }
    QString Name() override { return {}; }
    QString Description() override { return {}; }
    com::ComPtr<IDataset> Dataset() override { return {}; }
    void Execute(com::ComPtr<com::IDispatch>, int32_t, com::ComPtr<com::IDispatch>) override {}
    com::ComPtr<_TestParameters> Parameters() override { return {}; }
    com::ComPtr<_TestResults> Results() override { return {}; }
};

class NullTestSuite : public com::DispatchObject<NullTestSuite, ITestSuite> {
public:
    static const com::CLSID& classId()
    {
        static const auto id = com::GUID::fromString(u"{4065EEA6-D2A2-41E2-BE12-F8C26D6017B1}"_s);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable() { return testSuiteTable(); }
    QString Name() override { return {}; }
    QString Description() override { return {}; }
    int32_t TestCount() override { return 0; }
    com::ComPtr<ITest> GetTest(int32_t) override { return {}; }
};

class NullTestLibrary : public com::DispatchObject<NullTestLibrary, ITestLibrary> {
public:
    static const com::CLSID& classId()
    {
        static const auto id = com::GUID::fromString(u"{B820C809-6167-4495-A342-D506823D4C18}"_s);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable() { return testLibraryTable(); }
    QString Name() override { return {}; }
    QString Description() override { return {}; }
    int32_t SuiteCount() override { return 0; }
    com::ComPtr<ITestSuite> GetSuite(int32_t) override { return {}; }
};

class NullDataset : public com::DispatchObject<NullDataset, IDataset> {
public:
    static const com::CLSID& classId()
    {
        static const auto id = com::GUID::fromString(u"{BB2059AD-815C-46D7-B59E-07F1EA79C1CB}"_s);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable() { return datasetTable(); }
    void Create(const QString&, const QString&, const QString&, com::ComPtr<com::IDispatch>) override {}
    void Save(const QString&, const QString&, const QString&, com::ComPtr<com::IDispatch>) override {}
    void Delete(const QString&, const QString&, const QString&) override {}
};

template <class C>
com::ClassRecord record(const char* name)
{
    return {.name = name,
            .threadingModel = "Apartment",
            .creatable = true,
            .clsid = &C::classId,
            .create = &com::createCounted<C>,
            .table = &diag::tableOf<C>,
            .extraInterfaces = {},
            .extraTypeFlags = 0};
}

[[maybe_unused]] const bool added = diag::classRegistry().add(record<NullTest>("ITest")) &&
                                    diag::classRegistry().add(record<NullTestSuite>("ITestSuite")) &&
                                    diag::classRegistry().add(record<NullTestLibrary>("ITestLibrary")) &&
                                    diag::classRegistry().add(record<NullDataset>("IDataset"));

}  // namespace

}  // namespace kxcomd
