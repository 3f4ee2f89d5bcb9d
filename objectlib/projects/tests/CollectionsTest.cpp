// Collection lists and wrappers: merging the driver's NameString by name,
// the names it refuses, the driver collection and its commands.
#include "BridgeFixture.h"

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Command.h>
#include <projects/Commands.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>

using namespace Qt::StringLiterals;
using kxtest::BridgeTest;

namespace {

class CollectionsTest : public BridgeTest {
protected:
    com::ComPtr<kxlib::Project> project() { return kxlib::WorkspaceProjects()->Add(u"Test"_s); }

    static QStringList names(kxlib::Collections* list)
    {
        QStringList result;
        for (int32_t i = 0; i < list->Count(); ++i) result << list->Item(com::Variant(i))->Name();
        return result;
    }
};

TEST_F(CollectionsTest, NamesDifferingInCaseMakeOneCollectionInNameOrder)
{
    script->nameString = u"Reports\tForms\tforms"_s;
    auto list = project()->GetCollections();
    EXPECT_EQ(names(list.get()), QStringList({u"Forms"_s, u"Reports"_s}));
    EXPECT_EQ(list->Item(com::Variant(u"FORMS"_s))->Name(), u"Forms"_s);
    EXPECT_FALSE(list->Item(com::Variant(u"Macros"_s)));
    EXPECT_FALSE(list->Item(com::Variant(2)));
    EXPECT_TRUE(problems().isEmpty());
}

TEST_F(CollectionsTest, NamesThatBreakTheRuleAreLoggedAndSkipped)
{
    const QString longest(32, u'A');
    script->nameString = longest + u'\t' + QString(33, u'B') + u"\t2000Sales\t\tTables"_s;
    auto list = project()->GetCollections();
    EXPECT_EQ(names(list.get()), QStringList({longest, u"Tables"_s}));
    EXPECT_EQ(problems(), QStringList(3, u"prbVerifyCollectionName"_s));
}

TEST_F(CollectionsTest, TheDriverIsAskedOncePerStaleMark)
{
    script->nameString = u"Forms"_s;
    auto p = project();
    auto list = p->GetCollections();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(script->count(u"EnumCollections"_s), 1);
    script->nameString = u"Forms\tTables"_s;
    p->RefreshCache();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(script->count(u"EnumCollections"_s), 2);
}

TEST_F(CollectionsTest, AFailedEnumerationLeavesAnEmptyFreshList)
{
    script->nameString = u"Forms"_s;
    script->failures[u"EnumCollections"_s] = 1;
    auto list = project()->GetCollections();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(script->count(u"EnumCollections"_s), 1);
    EXPECT_EQ(problems(), QStringList({u"prbEnumCollections"_s}));
}

TEST_F(CollectionsTest, WithoutADriverTheListIsEmptyUntilARefreshFindsOne)
{
    script->nameString = u"Forms"_s;
    script->noProject = true;
    auto p = project();
    auto list = p->GetCollections();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(problems().isEmpty());
    script->noProject = false;
    EXPECT_EQ(list->Count(), 0);
    list->Refresh();
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(CollectionsTest, AMergeKeepsListedWrappersAndTearsDownTheRest)
{
    script->nameString = u"A\tB"_s;
    script->objectInfo[u"B"_s] = u"b1\t1\tv1\t1\t1\t0\t0"_s;
    auto list = project()->GetCollections();
    auto a = list->Item(com::Variant(u"A"_s));
    auto b = list->Item(com::Variant(u"B"_s));
    ASSERT_EQ(b->GetObjects()->Count(), 1);
    auto b1 = b->GetObjects()->Item(com::Variant(0));
    script->nameString = u"B\tC"_s;
    list->Refresh();
    EXPECT_EQ(names(list.get()), QStringList({u"B"_s, u"C"_s}));
    EXPECT_EQ(list->Item(com::Variant(u"B"_s)).get(), b.get());
    EXPECT_EQ(b->GetObjects()->Item(com::Variant(0)).get(), b1.get());
    // The dropped wrapper let go of its project.
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(CollectionsTest, AMissingDriverCollectionIsLoggedAtEveryRequest)
{
    script->nameString = u"Forms"_s;
    script->missingCollections = {u"Forms"_s};
    auto forms = project()->GetCollections()->Item(com::Variant(u"Forms"_s));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(forms->InnerCollection());
    EXPECT_EQ(script->count(u"GetCollection"_s), 3);
    EXPECT_EQ(problems(), QStringList(3, u"prbGetCollection"_s));
    EXPECT_TRUE(descriptions().join(u' ').contains(u"Collection 'Forms' was not found."_s));
}

TEST_F(CollectionsTest, TheDriverCollectionIsFetchedOnceAndKept)
{
    script->nameString = u"Forms"_s;
    auto forms = project()->GetCollections()->Item(com::Variant(u"Forms"_s));
    auto first = forms->InnerCollection();
    EXPECT_TRUE(first);
    EXPECT_EQ(forms->InnerCollection().get(), first.get());
    EXPECT_EQ(script->count(u"GetCollection"_s), 1);
}

TEST_F(CollectionsTest, AFailedCommandListStaysEmptyForTheWrappersLife)
{
    script->nameString = u"Forms"_s;
    script->collectionCommands[u"Forms"_s] = u"New\t0\tFalse\tNew form."_s;
    script->failures[u"ICollection.EnumCommands"_s] = 1;
    auto forms = project()->GetCollections()->Item(com::Variant(u"Forms"_s));
    EXPECT_EQ(forms->GetCommands()->Count(), 0);
    EXPECT_EQ(forms->GetCommands()->Count(), 0);
    EXPECT_EQ(script->count(u"ICollection.EnumCommands"_s), 1);
    EXPECT_EQ(log->Count(), 1);
}

TEST_F(CollectionsTest, CollectionCommandsRunWithTheirIndex)
{
    script->nameString = u"Forms"_s;
    script->collectionCommands[u"Forms"_s] = u"New\t0\tFalse\tNew form.\r\nImport\t3\tTrue\tImport."_s;
    auto forms = project()->GetCollections()->Item(com::Variant(u"Forms"_s));
    auto commands = forms->GetCommands();
    ASSERT_EQ(commands->Count(), 2);
    EXPECT_TRUE(commands->Item(1)->Execute());
    EXPECT_EQ(script->calls.last(), u"ICollection.ExecuteCommand(1)"_s);
}

TEST_F(CollectionsTest, AWrapperNeedsItsProject)
{
    auto wrapper = kxlib::make<kxlib::Collection>();
    try {
        wrapper->Initialize(nullptr, u"Forms"_s);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::kErrInvalidArgument);
        EXPECT_TRUE(e.description().startsWith(u"Invalid argument (Parent = "_s));
    }
}

}  // namespace
