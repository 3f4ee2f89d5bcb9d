// The search document and the Searches collection: names and renames,
// the file facts without a file, unloading with and without a window,
// the dirty flag and its notices, the criteria a new search takes from the
// options, and the collection's naming, listing and removal.

#include "SearchFixture.h"

#include <basics/WorkspaceServices.h>
#include <projects/Project.h>
#include <search/References.h>
#include <search/SearchSpec.h>
#include <documents/Lifecycle.h>
#include <TypeLibrary.h>

#include <com/LateBound.h>
#include <support/File.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

using kxtest::search::SearchTest;

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST_F(SearchTest, AddNamesSearchesOnTheirOwnCounterAndWritesThemAtOnce)
{
    auto project = WorkspaceProjects()->Add(u"Test"_s);
    auto first = add();
    auto second = add();
    EXPECT_EQ(first->Name(), u"Search1"_s);
    EXPECT_EQ(second->Name(), u"Search2"_s);
    EXPECT_EQ(project->Name(), u"Project1"_s) << "the projects count apart";
    EXPECT_TRUE(QFile::exists(searchPath(u"Search1"_s)));
    EXPECT_TRUE(first->IsNew());
    EXPECT_FALSE(first->IsDirty());
    // The save of a new search tells of a change, then the collection of
    // the addition; taking the options' criteria tells nothing.
    EXPECT_EQ(board->notices,
              (QStringList{u"Search1>Search1"_s, u">Search1"_s, u"Search2>Search2"_s, u">Search2"_s}));
}

TEST_F(SearchTest, AddWithAPreferredNameMakesItAnIdentifierAndSkipsTakenNames)
{
    EXPECT_EQ(add(u"Where used"_s)->Name(), u"Where_used"_s);
    EXPECT_EQ(add(u"where_used"_s)->Name(), u"where_used1"_s) << "names compare without case";
}

TEST_F(SearchTest, AFileWhoseHeaderDoesNotLoadStillTakesItsName)
{
    QFile junk(searchPath(u"Search1"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a search");
    junk.close();
    EXPECT_EQ(searches()->Count(), 0);
    EXPECT_EQ(problems(), QStringList{u"prbVerifyFileType"_s});
    EXPECT_EQ(add()->Name(), u"Search2"_s);
}

TEST_F(SearchTest, AFileNameThatIsNoIdentifierIsNamedAndSkipped)
{
    QFile bad(searchPath(u"2020"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.close();
    add(u"Kept"_s);
    relist();
    messages.clear();
    EXPECT_EQ(searches()->Count(), 1);
    EXPECT_EQ(messages, QStringList{u"Search name '2020' is not a valid identifier."_s});
}

TEST_F(SearchTest, ANewSearchTakesTheCriteriaOfTheOptions)
{
    options()->putOperation(kxOperationEnumerate);
    options()->putTextMatching(kxMatchTypeStartOfWord);
    options()->putMatchCase(true);
    options()->putIncludeReadOnlyValues(true);
    options()->putWordChars(u"_$"_s);
    options()->putObjectFilter(u"{P.*.*}"_s);
    auto criteria = add()->GetCriteria();
    EXPECT_EQ(criteria->Operation(), kxOperationEnumerate);
    EXPECT_EQ(criteria->TextMatching(), kxMatchTypeStartOfWord);
    EXPECT_TRUE(criteria->MatchCase());
    EXPECT_TRUE(criteria->IncludeReadOnlyValues());
    EXPECT_TRUE(criteria->WordLetters()) << "the option's default";
    EXPECT_EQ(criteria->WordChars(), u"_$"_s);
    EXPECT_EQ(criteria->ObjectFilter(), u"{P.*.*}"_s);
    relist();
    EXPECT_EQ(searches()->ItemSearch(com::Variant(u"search1"_s))->GetCriteria()->TextMatching(),
              kxMatchTypeStartOfWord)
        << "written with the new search";
}

TEST_F(SearchTest, ItemFindsByNameOrPositionInNameOrder)
{
    add(u"Beta"_s);
    add(u"alpha"_s);
    relist();
    EXPECT_EQ(searches()->ItemSearch(com::Variant(0))->Name(), u"alpha"_s);
    EXPECT_EQ(searches()->ItemSearch(com::Variant(1))->Name(), u"Beta"_s);
    EXPECT_EQ(searches()->ItemSearch(com::Variant(u"BETA"_s))->Name(), u"Beta"_s);
    EXPECT_FALSE(searches()->ItemSearch(com::Variant(2)));
    EXPECT_FALSE(searches()->ItemSearch(com::Variant(u"Gamma"_s)));
    EXPECT_FALSE(searches()->ItemSearch(com::Variant(0))->isDataLoaded()) << "listing reads headers only";
}

TEST_F(SearchTest, RenameMovesTheFileAndTheSearchsPlace)
{
    auto alpha = add(u"Alpha"_s);
    add(u"Beta"_s);
    board->notices.clear();
    alpha->putName(u"Zeta"_s);
    EXPECT_EQ(filesIn(store.path() + u"/Searches"_s), (QStringList{u"Beta.kxs"_s, u"Zeta.kxs"_s}));
    EXPECT_EQ(alpha->Path(), searchPath(u"Zeta"_s));
    EXPECT_EQ(searches()->ItemSearch(com::Variant(1))->Name(), u"Zeta"_s);
    EXPECT_EQ(board->notices, QStringList{u"Alpha>Zeta"_s});
}

TEST_F(SearchTest, ARenameOfLetterCaseOnlyRenamesTheFileWithoutALookUp)
{
    auto search = add(u"Alpha"_s);
    search->putName(u"ALPHA"_s);
    EXPECT_EQ(search->Name(), u"ALPHA"_s);
    EXPECT_EQ(filesIn(store.path() + u"/Searches"_s), QStringList{u"ALPHA.kxs"_s});
}

TEST_F(SearchTest, ARenameToATakenNameFailsAndChangesNothing)
{
    auto alpha = add(u"Alpha"_s);
    add(u"Beta"_s);
    board->notices.clear();
    try {
        alpha->putName(u"beta"_s);
        FAIL() << "a taken name was accepted";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::kErrProblemLog);
        EXPECT_TRUE(e.description().startsWith(u"Name already in use."_s)) << e.description().toStdString();
    }
    EXPECT_EQ(alpha->Name(), u"Alpha"_s);
    EXPECT_TRUE(QFile::exists(searchPath(u"Alpha"_s)));
    alpha->putName(u"Alpha"_s);
    EXPECT_TRUE(board->notices.isEmpty()) << "the same name changes nothing";
}

TEST_F(SearchTest, NamesThatAreNoIdentifiersAreRefused)
{
    auto search = add(u"Alpha"_s);
    EXPECT_EQ(kxtest::errorOf([&] { search->putName(u"9lives"_s); }), zkhandler::kErrInvalidArgument);
    auto bare = make<Search>();
    EXPECT_EQ(kxtest::errorOf([&] { bare->InitializeNew(u"a b"_s); }), zkhandler::kErrInvalidArgument);
    bare->TearDown();
    EXPECT_EQ(search->Name(), u"Alpha"_s);
}

TEST_F(SearchTest, ASearchWhoseFirstSaveFailsIsNotListedAndIsFreed)
{
    // The searches' folder is a file, so a new search's first save fails.
    const QString folder = store.path() + u"/Searches"_s;
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto refuse = [&] { EXPECT_NE(kxtest::errorOf([&] { add(u"Blocked"_s); }), 0); };
    refuse();
    const long before = com::Object::liveObjects();
    refuse();
    EXPECT_EQ(com::Object::liveObjects(), before) << "the refused search and its parts are freed";
    EXPECT_EQ(searches()->Count(), 0);
}

TEST_F(SearchTest, ASearchWithoutFileAnswersEmptyFacts)
{
    auto bare = make<Search>();
    EXPECT_EQ(bare->Path(), QString());
    EXPECT_EQ(bare->Format(), QString());
    EXPECT_EQ(bare->Size(), 0);
    EXPECT_EQ(bare->Checksum(), 0);
    EXPECT_TRUE(bare->IsUpdatable());
    bare->putName(u"not an identifier"_s);
    EXPECT_EQ(bare->Name(), u"not an identifier"_s) << "only stored";
    bare->TearDown();
}

TEST_F(SearchTest, TheFormatOfASearchWhoseFileIsGoneIsTheCurrentOne)
{
    auto search = add();
    ASSERT_TRUE(QFile::remove(search->Path()));
    EXPECT_EQ(search->Format(), u"4.0"_s);
}

TEST_F(SearchTest, IsDirtyChangesAndNotifiesOnlyWhenItDiffers)
{
    auto search = add();
    board->notices.clear();
    search->putIsDirty(false);
    EXPECT_TRUE(board->notices.isEmpty());
    search->putIsDirty(true);
    EXPECT_TRUE(search->IsDirty());
    EXPECT_EQ(board->notices, QStringList{u"Search1>Search1"_s});
}

TEST_F(SearchTest, ACriteriaChangeMarksTheHeaderAndNotifies)
{
    auto search = add();
    board->notices.clear();
    search->GetCriteria()->putFindWhat(u"x"_s);
    EXPECT_TRUE(search->IsDirty());
    EXPECT_EQ(board->notices, QStringList{u"Search1>Search1"_s});
}

TEST_F(SearchTest, UnloadWithoutWindowDropsWhatIsUnsavedAndReadsTheFileAgain)
{
    auto search = add();
    search->GetCriteria()->putFindWhat(u"unsaved"_s);
    EXPECT_TRUE(search->Unload(kxUnloadSaveYes)) << "no window: the save mode has no effect";
    EXPECT_FALSE(search->isHeaderLoaded());
    EXPECT_FALSE(search->isDataLoaded());
    EXPECT_EQ(search->GetCriteria()->FindWhat(), QString()) << "read again from the file";
}

TEST_F(SearchTest, UnloadRefusedByTheWindowKeepsEverythingLoaded)
{
    auto search = add();
    search->Interact(0);
    EXPECT_TRUE(search->IsVisible());
    window->unload = false;
    EXPECT_FALSE(search->Unload(kxUnloadSavePrompt));
    EXPECT_TRUE(search->isHeaderLoaded());
    EXPECT_TRUE(search->isDataLoaded());
    EXPECT_TRUE(search->IsVisible());
    window->unload = true;
    EXPECT_TRUE(search->Unload(kxUnloadSavePrompt));
    EXPECT_FALSE(search->IsVisible());
    EXPECT_EQ(window->calls, (QStringList{u"Interact"_s, u"CommitChanges"_s, u"UnloadForm(2)"_s,
                                          u"CommitChanges"_s, u"UnloadForm(2)"_s}));
}

TEST_F(SearchTest, InteractAgainRestoresAndFocusesTheOpenWindow)
{
    auto search = add();
    search->Interact(0);
    window->minimized = true;
    search->Interact(0);
    EXPECT_EQ(window->calls, (QStringList{u"Interact"_s, u"Restore"_s, u"SetFocus"_s}));
}

TEST_F(SearchTest, WithoutWindowOrReportFactoryTheCallsFailCleanly)
{
    auto search = add();
    root().set<kxlib::Search::WindowSlot>({});
    root().set<kxlib::Search::ReportSlot>({});
    EXPECT_EQ(kxtest::errorOf([&] { search->Interact(0); }), zkhandler::kErrInvalidState);
    EXPECT_FALSE(search->IsVisible());
    EXPECT_EQ(kxtest::errorOf([&] { search->CreateReport(); }), zkhandler::kErrInvalidState);
    root().set<kxlib::Search::ReportSlot>([](_Search* s) { return com::ComPtr<com::IDispatch>(s); });
    EXPECT_EQ(search->CreateReport().get(), static_cast<com::IDispatch*>(static_cast<_Search*>(search.get())));
}

TEST_F(SearchTest, RemoveDeletesTheFileAndTouchesNoProject)
{
    WorkspaceProjects()->Add(u"Test"_s);
    add(u"Gone"_s);
    add(u"Kept"_s);
    const QStringList before = script->calls;
    board->notices.clear();
    searches()->Remove(com::Variant(u"gone"_s), false);
    EXPECT_FALSE(QFile::exists(searchPath(u"Gone"_s)));
    EXPECT_EQ(searches()->Count(), 1);
    EXPECT_EQ(script->calls, before) << "no driver call";
    EXPECT_EQ(board->notices, QStringList{u"Gone>"_s});
    searches()->Remove(com::Variant(5), false);
    EXPECT_EQ(searches()->Count(), 1) << "an index that matches nothing does nothing";
}

TEST_F(SearchTest, ATornDownSearchRefusesWhatNeedsItsCriteriaOrResults)
{
    auto search = add(u"Torn"_s);
    ASSERT_TRUE(search->Unload(kxUnloadSaveNo));
    search->TearDown();
    EXPECT_EQ(kxtest::errorOf([&] { search->ObjectCount(); }), zkhandler::kErrInvalidState);
    EXPECT_EQ(kxtest::errorOf([&] { search->ExecuteWith(nullptr); }), zkhandler::kErrInvalidState);
    search->putIsDirty(true);
    EXPECT_EQ(kxtest::errorOf([&] { search->Save(); }), zkhandler::kErrInvalidState);
    QString title;
    com::ComPtr<_SheetProperties> rows;
    EXPECT_EQ(kxtest::errorOf([&] { search->Format(title, rows); }), zkhandler::kErrInvalidState);
    EXPECT_TRUE(search->Unload(kxUnloadSaveNo));
    EXPECT_EQ(kxtest::errorOf([&] { search->GetReferences(); }), zkhandler::kErrInvalidState)
        << "unloading makes no new result list";
}

TEST_F(SearchTest, TheCollectionAndTheSearchAnswerLateBoundCalls)
{
    com::ComPtr<com::IDispatch> collection(static_cast<_Searches*>(searches().get()));
    com::Variant made = com::call(collection.get(), u"Add"_s, com::Variant(u"Late"_s));
    ASSERT_EQ(made.vt(), com::VT_DISPATCH);
    EXPECT_EQ(com::getProperty(collection.get(), u"Count"_s).converted(com::VT_I4).i4Val(), 1);
    com::IDispatch* search = made.dispatchVal();
    EXPECT_EQ(com::getProperty(search, u"Name"_s).bstrVal(), u"Late"_s);
    EXPECT_EQ(com::getProperty(search, u"Format"_s).bstrVal(), u"4.0"_s);
    EXPECT_FALSE(com::getProperty(search, u"WasCompleted"_s).boolVal());
    com::Variant criteria = com::getProperty(search, u"Criteria"_s);
    ASSERT_EQ(criteria.vt(), com::VT_DISPATCH);
    com::putProperty(criteria.dispatchVal(), u"FindWhat"_s, com::Variant(u"abc"_s));
    EXPECT_TRUE(com::getProperty(search, u"IsDirty"_s).boolVal());
    EXPECT_EQ(com::getProperty(search, u"OrigCriteria"_s).vt(), com::VT_DISPATCH);
    EXPECT_FALSE(com::getProperty(search, u"OrigCriteria"_s).dispatchVal()) << "never ran";

    // Both classes stand in the library's type library with their interfaces.
    com::ComPtr<com::ITypeLib> lib = kxlib::typeLibrary();
    ASSERT_TRUE(lib);
    for (const com::GUID& id : {Search::classId(), _Search::iid(), Searches::classId(), _Searches::iid()}) {
        com::ComPtr<com::ITypeInfo> info;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(id, info.put()), com::S_OK) << id.toString().toStdString();
    }
}

#ifndef NDEBUG
// A pointer back to a search that the search never cleared (a list and
// criteria it does not own) is caught at its first use after the search
// went, instead of reading freed memory.
TEST_F(SearchTest, AStalePointerBackToASearchEndsADebugBuildAtItsUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto search = make<Search>();
    auto list = make<References>();
    list->Initialize(static_cast<_Search*>(search.get()), &search->lender());
    auto criteria = make<SearchSpec>();
    criteria->Initialize(static_cast<_Search*>(search.get()), &search->lender());
    EXPECT_TRUE(list->Parent());
    search->TearDown();
    search = nullptr;
    EXPECT_DEATH(list->Parent(), "References::Parent: borrowed pointer used after its pointee went");
    EXPECT_DEATH(criteria->putFindWhat(u"after"_s), "SearchSpec::Owner: borrowed pointer used after its pointee went");
    list->TearDown();
    criteria->TearDown();
}
#endif

}  // namespace
