// Search criteria: the patterns they make of find texts, the matcher they
// build, what tells their owner of a change, the record they write, and
// their one-line description.

#include <errors/tests/ErrorsFixture.h>
#include <search/SearchSpec.h>
#include <substitution/SubstitutionLists.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <com/LateBound.h>
#include <com/NoDispatch.h>
#include <support/File.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kxlib;

namespace {

struct FakeSearch : com::Object, com::NoDispatch<com::IDispatch>, ISearchSpecOwner {
    int changes = 0;
    void OnSearchSpecChanged() override { ++changes; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == ISearchSpecOwner::iid()) return static_cast<ISearchSpecOwner*>(this);
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

class SearchSpecTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        Utility::SetAlternateDataStore(store.path());
        QDir(store.path()).mkpath(QStringLiteral("Substitution Lists"));
        Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
        Utility::CreateSingleton(Utility::Singleton::SubstitutionLists);
        owner = com::make<FakeSearch>();
        spec = make<SearchSpec>();
        spec->Initialize(owner.get());
    }
    void TearDown() override
    {
        spec->TearDown();
        spec = nullptr;
        SubstitutionLists::Global()->TearDown();
        Utility::ReleaseSingleton(Utility::Singleton::SubstitutionLists);
        Utility::ReleaseSingleton(Utility::Singleton::ValueDictionary);
        Utility::SetAlternateDataStore(QString());
        ErrorsTest::TearDown();
    }
    com::ComPtr<StringMatcher> build()
    {
        com::ComPtr<_StringMatcher> m = spec->BuildStringMatcher();
        return com::ComPtr<StringMatcher>(static_cast<StringMatcher*>(m.get()));
    }
    QTemporaryDir store;
    com::ComPtr<FakeSearch> owner;
    com::ComPtr<SearchSpec> spec;
};

}  // namespace

TEST_F(SearchSpecTest, FindTextsBecomePatternsByTheMatchingMode)
{
    struct Case {
        QString find;
        MatchTypeConstants mode;
        QString pattern;
    } cases[] = {
        {"Total(2)", kxMatchTypeWholeWord, "<Total\\(2\\)>"},
        {"Total(2)", kxMatchTypeAnyPartOfText, "Total\\(2\\)"},
        {"Total(2)", kxMatchTypePattern, "Total(2)"},
        {"Order Date 2", kxMatchTypeWholeLine, "^Order Date 2$"},
        {"a", kxMatchTypeStartOfWord, "<a"},
        {"a", kxMatchTypeStartOfLine, "^a"},
        {"a", kxMatchTypeEndOfWord, "a>"},
        {"a", kxMatchTypeEndOfLine, "a$"},
        {"", kxMatchTypeWholeWord, ""},
        {"a", static_cast<MatchTypeConstants>(9), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchSpec::InputPattern(c.find, c.mode), c.pattern) << c.find.toStdString() << " " << c.mode;
}

TEST_F(SearchSpecTest, TheMatcherHasOneSpecificationPerPair)
{
    spec->putFindWhat(QStringLiteral(""));
    spec->putReplaceWith(QStringLiteral("x"));
    auto m = build();
    ASSERT_EQ(m->SpecificationCount(), 1) << "an empty find text still makes its entry";
    EXPECT_EQ(m->Specification(0).inputPattern, "");
    EXPECT_EQ(m->Specification(0).outputPattern, "") << "Find keeps an empty output";

    // A multiple replace whose second pair has an empty find text.
    auto list = SubstitutionLists::Global()->Add(QStringLiteral("Terms"));
    QString f1 = "Cust(1)", r1 = "Client(1)", f2 = "", r2 = "Second";
    list->Add(f1, r1);
    list->Add(f2, r2);
    spec->putOperation(kxOperationMultipleReplace);
    spec->putFindWhat(QStringLiteral("terms"));
    spec->putTextMatching(kxMatchTypeWholeWord);
    spec->putMatchCase(true);
    m = build();
    ASSERT_EQ(m->SpecificationCount(), 2);
    EXPECT_EQ(m->Specification(0).inputPattern, "<Cust\\(1\\)>");
    EXPECT_EQ(m->Specification(0).outputPattern, "Client\\(1\\)");
    EXPECT_TRUE(m->Specification(0).matchCase);
    EXPECT_EQ(m->Specification(1).inputPattern, "");
    EXPECT_EQ(m->Specification(1).outputPattern, "Second");

    // A list that does not exist: one problem, no entries.
    spec->putOperation(kxOperationMultipleFind);
    spec->putFindWhat(QStringLiteral("Nope"));
    EXPECT_EQ(build()->SpecificationCount(), 0);
    EXPECT_EQ(log->Count(), 1);
    spec->putOperation(kxOperationEnumerate);
    EXPECT_EQ(build()->SpecificationCount(), 0);
}

TEST_F(SearchSpecTest, OnlyRealChangesTellTheOwner)
{
    spec->putFindWhat(QStringLiteral("Orders"));
    EXPECT_EQ(owner->changes, 1);
    spec->putFindWhat(QStringLiteral("Orders"));
    EXPECT_EQ(owner->changes, 1);
    spec->putFindWhat(QStringLiteral("orders"));
    EXPECT_EQ(owner->changes, 2) << "a change of case is a change";
    spec->putMatchCase(true);
    spec->putMatchCase(true);
    EXPECT_EQ(owner->changes, 3);
    spec->putOperation(static_cast<OperationConstants>(42));
    EXPECT_EQ(spec->Operation(), 42) << "ranges are not checked";
}

TEST_F(SearchSpecTest, CopiesCompareAndTheRecordKeepsUnknownFlagBits)
{
    spec->putOperation(kxOperationReplace);
    spec->putFindWhat(QStringLiteral("a"));
    spec->putReplaceWith(QStringLiteral("b"));
    spec->putTextMatching(kxMatchTypeWholeWord);
    spec->putWordLetters(true);
    spec->putObjectFilter(QStringLiteral("{Shop.*.*}"));
    auto copy = make<SearchSpec>();
    auto other = make<FakeSearch>();
    copy->Initialize(other.get());
    com::ComPtr<_SearchSpec> target(copy.get());
    spec->CopyTo(target);
    EXPECT_EQ(other->changes, 6);
    EXPECT_TRUE(spec->Identical(target));
    copy->putObjectFilter(QStringLiteral("{SHOP.*.*}"));
    EXPECT_TRUE(spec->Identical(target)) << "filters compare without case";
    copy->putFindWhat(QStringLiteral("A"));
    EXPECT_FALSE(spec->Identical(target));

    // A record with bits that mean nothing loads and saves back unchanged.
    QTemporaryDir dir;
    auto file = com::make<zkcom::File>();
    file->putPath(dir.filePath("spec.bin"));
    file->putMode(zkcom::zkFileModeWrite);
    int32_t flags = 0x1F2, op = kxOperationReplace, tm = kxMatchTypeWholeLine;
    QString find = "f", replace = "r", chars = "_", objects = "o", properties = "p";
    file->PutLong(flags);
    file->PutPackedLong(op);
    file->PutString(find);
    file->PutString(replace);
    file->PutPackedLong(tm);
    file->PutString(chars);
    file->PutString(objects);
    file->PutString(properties);
    file->Commit();
    file->putMode(zkcom::zkFileModeRead);
    const int before = owner->changes;
    spec->Load(file.get());
    file->putMode(zkcom::zkFileModeIdle);
    EXPECT_EQ(owner->changes, before) << "loading tells nobody";
    EXPECT_EQ(spec->flags(), 0x1F2);
    EXPECT_TRUE(spec->MatchCase());
    EXPECT_FALSE(spec->IncludeReadOnlyValues());
    EXPECT_EQ(spec->TextMatching(), kxMatchTypeWholeLine);
    EXPECT_EQ(spec->PropertyFilter(), "p");
    file->putPath(dir.filePath("again.bin"));
    file->putMode(zkcom::zkFileModeWrite);
    spec->Save(file.get());
    file->Commit();
    file->putMode(zkcom::zkFileModeRead);
    EXPECT_EQ(file->GetLong(), 0x1F2);
    file->putMode(zkcom::zkFileModeIdle);
}

TEST_F(SearchSpecTest, CopyToAndIdenticalRefuseNothingAndEmptyByName)
{
    const struct {
        const char* member;
        const char* argument;
    } members[] = {{"CopyTo", "Criteria"}, {"Identical", "ReferenceCriteria"}};
    for (const auto& m : members) {
        for (const com::Variant& value : {com::Variant::nothing(), com::Variant()}) {
            try {
                com::call(spec.get(), QString::fromUtf8(m.member), value);
                ADD_FAILURE() << m.member << " accepted " << (value.isEmpty() ? "Empty" : "Nothing");
            } catch (const com::Error& e) {
                EXPECT_EQ(e.number(), zkhandler::kErrInvalidArgument) << m.member;
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Invalid argument (") + QString::fromUtf8(m.argument) +
                                                        QStringLiteral(" = Nothing).")))
                    << e.description().toStdString();
            }
        }
    }
}

TEST_F(SearchSpecTest, DescriptionsNameTheOperation)
{
    struct Case {
        OperationConstants op;
        QString objects, properties, text;
    } cases[] = {
        {kxOperationFind, "", "", "Find 'Cust'"},
        {kxOperationReplace, "", "", "Replace 'Cust' with 'Client'"},
        {kxOperationMultipleFind, "", "", "Multiple Find: Cust"},
        {kxOperationMultipleReplace, "", "", "Multiple Replace: Cust"},
        {kxOperationEnumerate, "", "", "Enumerate all properties of all objects"},
        {kxOperationEnumerate, "{Shop.*.*}", "{*.*.Caption}", "Enumerate '{*.*.Caption}' of '{Shop.*.*}'"},
        {static_cast<OperationConstants>(7), "", "", ""},
    };
    spec->putFindWhat(QStringLiteral("Cust"));
    spec->putReplaceWith(QStringLiteral("Client"));
    for (const Case& c : cases) {
        spec->putOperation(c.op);
        spec->putObjectFilter(c.objects);
        spec->putPropertyFilter(c.properties);
        EXPECT_EQ(spec->Description(), c.text);
    }
}
