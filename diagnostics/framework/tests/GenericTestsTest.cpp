// SearchTest and ReplaceTest over projects of the test driver.

#include "DiagTest.h"

#include <framework/Kxcomd.h>
#include <framework/ReplaceTest.h>
#include <framework/SearchTest.h>

#include <com/LateBound.h>

#include <functional>

using namespace Qt::StringLiterals;
namespace fx = kxtestdrv::fixture;

namespace {

// The test driver's objects offer their parts as an array of objects, whose
// read the object library's scan of read-only values reports as a problem
// ("GetValue(kxtest.TestObject.Parts)"); the rows before "ProblemList" are
// compared exactly, that row is checked apart.
const QString kTextOnly = u"{*.*.StringValue}"_s;
const QString kPartsProblem = u"ProblemList=/GetValue(kxtest.TestObject.Parts)"_s;

// An object with one part: the test driver's Parts of an object without
// parts is an empty array, which the object library's scan logs as a problem.
QJsonObject obj(const QString& name, const QJsonObject& values)
{
    QJsonObject o = fx::object(name, values);
    o.insert(u"parts"_s, QJsonArray{fx::object(u"p1"_s)});
    return o;
}

QJsonObject shop(const QJsonArray& forms, const QJsonArray& reports = {})
{
    return QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"Forms"_s, forms), fx::collection(u"Reports"_s, reports)}}};
}

// The rows of a result list as "Name=expected/actual".
QStringList rows(kxcomd::_TestResults* results)
{
    QStringList out;
    for (int32_t i = 0; i < results->Count(); ++i) {
        auto r = results->Item(com::Variant(i));
        out << r->Name() + u'=' + r->ExpectedValue() + u'/' + r->ActualValue();
    }
    return out;
}

class SearchTestTest : public diagtest::WorkspaceTest {
protected:
    com::ComPtr<kxcomd::_SearchTest> test(const QString& findWhat, int32_t operation = 0)
    {
        auto t = kxcomd::NewSearchTest();
        t->putLibraryName(u"kxlib"_s);
        t->putName(u"Case"_s);
        t->putOperation(operation);
        t->putFindWhat(findWhat);
        t->putIncludeReadonlyValues(true);
        t->putPropertyFilter(kTextOnly);
        return t;
    }
};

TEST_F(SearchTestTest, NothingFoundGivesZeroCountsThatMatch)
{
    start(shop({obj(u"frmA"_s, {{u"StringValue"_s, u"Hello"_s}})}));
    auto t = test(u"Customer"_s);
    t->Execute(workspace, 99999, sinkDispatch());
    EXPECT_EQ(rows(t->Results().get()),
              (QStringList{u"ReferenceCount=0/0"_s, u"ProjectCount=0/0"_s, u"CollectionCount=0/0"_s,
                           u"ObjectCount=0/0"_s, u"PropertyCount=0/0"_s, kPartsProblem}));
}

TEST_F(SearchTestTest, DistinctNamesIgnoreLetterCase)
{
    start(shop({obj(u"frmCustomer"_s, {{u"StringValue"_s, u"Customer"_s}}),
                obj(u"FRMCUSTOMER"_s, {{u"StringValue"_s, u"customer x"_s}}),
                obj(u"frmOther"_s, {{u"StringValue"_s, u"CUSTOMER"_s}})},
               {obj(u"rptA"_s, {{u"StringValue"_s, u"Customer"_s}})}));
    auto t = test(u"Customer"_s);
    t->putReferenceCount(7);
    t->putProjectCount(1);
    t->putCollectionCount(2);
    t->putObjectCount(3);
    t->putPropertyCount(4);
    t->Execute(workspace, 0, sinkDispatch());
    const QStringList r = rows(t->Results().get());
    // The names frmCustomer, FRMCUSTOMER count once among the objects and
    // among the properties; their StringValue properties too.
    EXPECT_EQ(r[1], u"ProjectCount=1/1"_s);
    EXPECT_EQ(r[2], u"CollectionCount=2/2"_s);
    EXPECT_EQ(r[3], u"ObjectCount=3/3"_s) << r.join(u' ').toStdString();
    EXPECT_EQ(t->ProjectCount(), 1) << "the getter gives the expected value";
    // Each property is counted once however often it is referenced.
    const int refs = r[0].section(u'/', 1).toInt();
    const int props = r[4].section(u'/', 1).toInt();
    EXPECT_GE(refs, props);
    EXPECT_GT(refs, 0);
}

TEST_F(SearchTestTest, MoreThan32767ReferencesAreCounted)
{
    // 32,770 objects that each hold the text once: more positions than a
    // 16-bit counter reaches.
    QJsonArray forms;
    for (int i = 0; i < 32770; ++i) forms.append(fx::object(u"frm"_s + QString::number(i), {{u"StringValue"_s, u"Customer"_s}}));
    start(shop(forms));
    auto t = test(u"Customer"_s);
    t->putIncludeReadonlyValues(false);
    t->Execute(workspace, 0, sinkDispatch());
    const QStringList r = rows(t->Results().get());
    EXPECT_EQ(r[0], u"ReferenceCount=0/32770"_s);
    EXPECT_EQ(r[3], u"ObjectCount=0/32770"_s);
    EXPECT_EQ(r[4], u"PropertyCount=0/32770"_s);
}

TEST_F(SearchTestTest, ParametersAreFixedAtTheFirstReadAndNamesAreChecked)
{
    start(shop({}));
    auto t = test(u"Customer"_s, 4);
    auto p = t->Parameters();
    ASSERT_EQ(p->Count(), 11);
    EXPECT_EQ(p->Item(com::Variant(u"Operation"_s))->Value(), u"Enumerate (list all values)"_s);
    EXPECT_EQ(p->Item(com::Variant(u"FindWhat"_s))->Value(), u"\"Customer\""_s);
    EXPECT_EQ(p->Item(com::Variant(u"IncludeReadonlyValues"_s))->Value(), u"True"_s);
    t->putFindWhat(u"Other"_s);
    EXPECT_EQ(t->Parameters()->Item(com::Variant(u"FindWhat"_s))->Value(), u"\"Customer\""_s);

    auto unnamed = kxcomd::NewSearchTest();
    unnamed->putName(u"x"_s);
    try {
        unnamed->Execute(workspace, 0, sinkDispatch());
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_EQ(e.description(), u"LibraryName property not set."_s);
    }
    EXPECT_FALSE(unnamed->Results());
}

// Both tests take the search criteria under the same names and ids and
// report them in the same rows, the search test with its
// IncludeReadonlyValues after Operation.
TEST(GenericTestCriteria, BothTestsTakeAndReportTheCriteriaAlike)
{
    struct Row {
        const char16_t* name;
        com::DISPID id;
        com::Variant value;
        const char16_t* shown;
    };
    const std::vector<Row> rows = {
        {u"FindWhat", 7, com::Variant(u"Customer"_s), u"\"Customer\""},
        {u"ReplaceWith", 8, com::Variant(u"Client"_s), u"\"Client\""},
        {u"TextMatching", 9, com::Variant::i4(2), nullptr},
        {u"MatchCase", 10, com::Variant(true), u"True"},
        {u"WordLetters", 11, com::Variant(false), u"False"},
        {u"WordDigits", 12, com::Variant(true), u"True"},
        {u"WordChars", 13, com::Variant(u"_"_s), u"\"_\""},
        {u"ObjectFilter", 14, com::Variant(u"{*.Forms.*}"_s), u"\"{*.Forms.*}\""},
        {u"PropertyFilter", 15, com::Variant(u"{*.*.Caption}"_s), u"\"{*.*.Caption}\""},
    };
    const auto search = kxcomd::NewSearchTest();
    const auto replace = kxcomd::NewReplaceTest();
    const struct {
        com::IDispatch* test;
        std::function<com::ComPtr<kxcomd::_TestParameters>()> parameters;
        QStringList before;
    } tests[] = {
        {search.get(), [&] { return search->Parameters(); }, {u"Operation"_s, u"IncludeReadonlyValues"_s}},
        {replace.get(), [&] { return replace->Parameters(); }, {u"Operation"_s}},
    };
    for (const auto& t : tests) {
        for (const Row& r : rows) {
            const QString name = QString::fromUtf16(r.name);
            com::DISPID id = 0;
            ASSERT_EQ(t.test->GetIDsOfNames(com::IID(), &name, 1, 0, &id), com::S_OK) << name.toStdString();
            EXPECT_EQ(id, r.id) << name.toStdString();
            com::putProperty(t.test, name, r.value);
            EXPECT_EQ(com::vb::CStr(com::getProperty(t.test, name)), com::vb::CStr(r.value)) << name.toStdString();
        }
        const auto p = t.parameters();
        ASSERT_EQ(p->Count(), int32_t(t.before.size() + rows.size()));
        for (int32_t i = 0; i < int32_t(t.before.size()); ++i)
            EXPECT_EQ(p->Item(com::Variant::i4(i))->Name(), t.before[i]);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto item = p->Item(com::Variant::i4(int32_t(t.before.size() + i)));
            EXPECT_EQ(item->Name(), QString::fromUtf16(rows[i].name));
            if (rows[i].shown) {
                EXPECT_EQ(item->Value(), QString::fromUtf16(rows[i].shown)) << item->Name().toStdString();
            }
        }
    }
}

class ReplaceTestTest : public diagtest::WorkspaceTest {
protected:
    com::ComPtr<kxcomd::_ReplaceTest> test()
    {
        auto t = kxcomd::NewReplaceTest();
        t->putLibraryName(u"kxlib"_s);
        t->putName(u"KeyTerm"_s);
        t->putFindWhat(u"Customer"_s);
        t->putReplaceWith(u"Client"_s);
        t->putPropertyFilter(kTextOnly);
        return t;
    }
    QJsonObject values(const QString& object)
    {
        for (const auto c : fx::read(path)[u"collections"_s].toArray())
            for (const auto o : c.toObject()[u"objects"_s].toArray())
                if (o.toObject()[u"name"_s].toString() == object) return o.toObject()[u"values"_s].toObject();
        return {};
    }
};

TEST_F(ReplaceTestTest, StageOneStillGivesThirteenRows)
{
    start(shop({obj(u"frmA"_s, {{u"StringValue"_s, u"Customer"_s}})}));
    auto t = test();
    t->putSourceHits1(1);
    t->Execute(workspace, 1, sinkDispatch());
    const QStringList r = rows(t->Results().get());
    ASSERT_EQ(r.size(), 13);
    EXPECT_EQ(r[0], u"SourceHits1=1/1"_s);
    EXPECT_EQ(r[2], u"ReplacementsAttempted=0/0"_s);
    EXPECT_EQ(r[10], u"SourceHits4=1/0"_s) << "stage 4 did not run";
    EXPECT_EQ(values(u"frmA"_s)[u"StringValue"_s].toString(), u"Customer"_s);
    EXPECT_EQ(t->SuiteName(), u"Replace"_s);
}

TEST_F(ReplaceTestTest, AFullRunRestoresTheValuesAndTargetHitsFourIsTheEarlierCount)
{
    start(shop({obj(u"frmA"_s, {{u"StringValue"_s, u"Customer"_s}}),
                obj(u"frmB"_s, {{u"StringValue"_s, u"Client and Customer"_s}})}));
    auto t = test();
    t->putSourceHits1(2);
    t->putTargetHits1(1);
    t->putReplacementsAttempted(2);
    t->putReplacementsCompleted(2);
    t->putSourceHits2(0);
    t->putTargetHits2(2);
    t->Execute(workspace, 99999, sinkDispatch());
    const QStringList r = rows(t->Results().get());
    EXPECT_EQ(r, (QStringList{u"SourceHits1=2/2"_s, u"TargetHits1=1/1"_s, u"ReplacementsAttempted=2/2"_s,
                              u"ReplacementsCompleted=2/2"_s, u"SourceHits2=0/0"_s, u"TargetHits2=2/2"_s,
                              u"SourceHits3=0/0"_s, u"TargetHits3=2/2"_s, u"ReversalsAttempted=2/2"_s,
                              u"ReversalsCompleted=2/2"_s, u"SourceHits4=2/2"_s, u"TargetHits4=1/1"_s,
                              kPartsProblem}));
    EXPECT_EQ(values(u"frmB"_s)[u"StringValue"_s].toString(), u"Client and Customer"_s);
}

TEST_F(ReplaceTestTest, AFailedWriteLowersCompletedAndTheReversalRowsFollowIt)
{
    QJsonObject fixture = shop({obj(u"frmA"_s, {{u"StringValue"_s, u"Customer"_s}}),
                                obj(u"frmB"_s, {{u"StringValue"_s, u"Customer"_s}})});
    QJsonObject always = fx::failure(u"PropertyPut"_s, -2147467259, u"Locked by the host."_s);
    always[u"object"_s] = u"frmB"_s;
    fixture[u"failures"_s] = QJsonArray{always};
    start(fixture);
    auto t = test();
    t->putSourceHits1(2);
    t->putReplacementsAttempted(2);
    t->putReplacementsCompleted(2);
    t->putSourceHits2(0);
    t->putTargetHits2(2);
    t->Execute(workspace, 99999, sinkDispatch());
    const QStringList r = rows(t->Results().get());
    EXPECT_EQ(r[3], u"ReplacementsCompleted=2/1"_s);
    EXPECT_EQ(r[4], u"SourceHits2=0/1"_s);
    EXPECT_EQ(r[8], u"ReversalsAttempted=1/1"_s);
    EXPECT_EQ(r[9], u"ReversalsCompleted=1/1"_s);
    EXPECT_EQ(values(u"frmA"_s)[u"StringValue"_s].toString(), u"Customer"_s);
}

}  // namespace
