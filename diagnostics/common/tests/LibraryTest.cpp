// The shared entry class and the suites' base: built once, in order, keyed
// by name; positions checked.

#include <common/ClassTable.h>
#include <common/Library.h>
#include <common/Suite.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int g_loads = 0;

struct FakeTest : com::DispatchObject<FakeTest, kxcomd::ITest> {
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto t = com::InterfaceTable<kxcomd::ITest>(u"_FakeTest"_s).propget(u"Name"_s, 1, &kxcomd::ITest::Name);
        return t;
    }
    QString name;
    QString Name() override { return name; }
    QString Description() override { return {}; }
    com::ComPtr<kxcomd::IDataset> Dataset() override { return {}; }
    void Execute(com::ComPtr<com::IDispatch>, int32_t, com::ComPtr<com::IDispatch>) override {}
    com::ComPtr<kxcomd::_TestParameters> Parameters() override { return {}; }
    com::ComPtr<kxcomd::_TestResults> Results() override { return {}; }
};

com::ComPtr<kxcomd::ITest> fake(const QString& name)
{
    auto t = com::make<FakeTest>();
    t->name = name;
    return com::ComPtr<kxcomd::ITest>(t.get());
}

struct _LazySuite : kxcomd::ITestSuite {
    KXCOMD_IID("{0D3F1E8A-7C41-4B2E-9A55-3C1B7E0A9F11}")
};

template <bool OnGetTest>
class LazySuite : public diag::Suite<LazySuite<OnGetTest>, _LazySuite> {
public:
    static constexpr char16_t kClass[] = u"LazySuite";
    static constexpr bool kLoadOnGetTest = OnGetTest;
    QStringList names{u"b"_s, u"a"_s};
    QString Name() override { return OnGetTest ? u"Lazy"_s : u"Strict"_s; }
    QString Description() override { return {}; }
    void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests)
    {
        ++g_loads;
        for (const QString& n : names) tests.push_back(fake(n));
    }
};

TEST(SuiteTest, BuiltOnceInOrderAndPositionsChecked)
{
    g_loads = 0;
    auto suite = com::make<LazySuite<true>>();
    EXPECT_EQ(suite->GetTest(0)->Name(), u"b"_s);  // GetTest builds the list on demand
    EXPECT_EQ(suite->TestCount(), 2);
    EXPECT_EQ(suite->GetTest(1)->Name(), u"a"_s);
    EXPECT_EQ(suite->GetTest(1).get(), suite->GetTest(1).get());
    EXPECT_EQ(g_loads, 1);
    for (int32_t bad : {-1, 2}) {
        try {
            suite->GetTest(bad);
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(9));
            EXPECT_TRUE(e.description().contains(u"PROGRAM CONTEXT:"_s));
        }
    }
}

TEST(SuiteTest, StrictSuiteNeedsTestCountAndRefusesCaseVariantNames)
{
    auto strict = com::make<LazySuite<false>>();
    EXPECT_THROW(strict->GetTest(0), com::Error);  // object not set before TestCount
    EXPECT_EQ(strict->TestCount(), 2);
    EXPECT_EQ(strict->GetTest(0)->Name(), u"b"_s);
    auto twice = com::make<LazySuite<true>>();
    twice->names = {u"Same"_s, u"SAME"_s};
    EXPECT_THROW(twice->TestCount(), com::Error);
}

TEST(LibraryTest, SuitesInTheComponentsOrderSameObjectEachTime)
{
    auto lib = com::make<diag::Library>();
    EXPECT_EQ(lib->Name(), u"kxfake"_s);
    EXPECT_EQ(lib->SuiteCount(), 2);
    EXPECT_EQ(lib->GetSuite(0)->Name(), u"Lazy"_s);
    EXPECT_EQ(lib->GetSuite(1)->Name(), u"Strict"_s);
    EXPECT_EQ(lib->GetSuite(0).get(), lib->GetSuite(0).get());
    EXPECT_THROW(lib->GetSuite(2), com::Error);
    com::ComPtr<kxcomd::ITestLibrary> contract = com::ComPtr<com::IUnknown>(lib.get()).as<kxcomd::ITestLibrary>();
    ASSERT_TRUE(contract);
    EXPECT_EQ(contract->Description(), u"A fake library"_s);
}

}  // namespace

namespace diag {

const ComponentFacts& componentFacts()
{
    static const ComponentFacts facts{"kxfake", u"{6A1E54C2-2F0B-4C8E-8E61-0C5B1D0E7A21}", u"Fake", {}, nullptr};
    return facts;
}

const LibraryFacts& libraryFacts()
{
    static const LibraryFacts facts{u"kxfake"_s, u"A fake library"_s,
                                    {[] { return com::ComPtr<kxcomd::ITestSuite>(com::make<LazySuite<true>>().get()); },
                                     [] { return com::ComPtr<kxcomd::ITestSuite>(com::make<LazySuite<false>>().get()); }}};
    return facts;
}

const com::IID& _Library::iid()
{
    static const auto id = com::GUID::fromString(u"{6A1E54C2-2F0B-4C8E-8E61-0C5B1D0E7A22}"_s);
    return id;
}

const com::CLSID& Library::classId()
{
    static const auto id = com::GUID::fromString(u"{6A1E54C2-2F0B-4C8E-8E61-0C5B1D0E7A23}"_s);
    return id;
}

}  // namespace diag
