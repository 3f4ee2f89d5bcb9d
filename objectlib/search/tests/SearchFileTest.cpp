// The search file: its layout (the data offset, the header section, the
// string table and the references section), the two loading stages, what
// a save keeps, the checks of type and format, and files whose counts do
// not fit their bytes.

#include "SearchFixture.h"

#include <projects/ObjectCache.h>
#include <support/File.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

using kxtest::search::SearchTest;

using SearchFileTest = SearchTest;
using kxtest::search::Header;

TEST_F(SearchFileTest, ASavedSearchReadsBackWithItsCriteriaAndResults)
{
    auto search = add(u"Kept"_s);
    auto criteria = search->GetCriteria();
    criteria->putOperation(kxOperationReplace);
    criteria->putFindWhat(u"Orders"_s);
    criteria->putReplaceWith(u"Sales"_s);
    criteria->putMatchCase(true);
    criteria->putPropertyFilter(u"{*.*.Caption}"_s);
    addHit(search->GetReferences().get(), u"P"_s, u"Forms"_s, u"frmOrders"_s, u"Caption"_s, u"Orders"_s);
    search->putIsDirty(true);
    search->Save();
    EXPECT_FALSE(search->IsDirty());
    relist();

    auto again = searches()->ItemSearch(com::Variant(u"Kept"_s));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isHeaderLoaded());
    EXPECT_FALSE(again->isDataLoaded()) << "listing reads the header only";
    auto c = again->GetCriteria();
    EXPECT_EQ(c->Operation(), kxOperationReplace);
    EXPECT_EQ(c->FindWhat(), u"Orders"_s);
    EXPECT_EQ(c->ReplaceWith(), u"Sales"_s);
    EXPECT_TRUE(c->MatchCase());
    EXPECT_EQ(c->PropertyFilter(), u"{*.*.Caption}"_s);
    EXPECT_FALSE(again->IsDirty()) << "loading marks nothing changed";
    auto refs = again->GetReferences();
    EXPECT_TRUE(again->isDataLoaded());
    ASSERT_EQ(refs->Count(), 1);
    EXPECT_EQ(refs->ObjectName(0), u"frmOrders"_s);
    EXPECT_EQ(refs->PropertyName(0), u"Caption"_s);
}

TEST_F(SearchFileTest, TheDataOffsetPointsAtTheStringCountOfAnEmptyList)
{
    auto search = add(u"Empty"_s);
    auto file = com::make<zkcom::File>();
    file->putPath(search->Path());
    file->putMode(zkcom::zkFileModeRead);
    EXPECT_EQ(file->Type(), u"Search"_s);
    EXPECT_EQ(file->Format(), u"4.0"_s);
    const int32_t dataOffset = file->GetLong();
    EXPECT_EQ(file->GetLong(), 0) << "flags";
    auto criteria = make<SearchSpec>();
    criteria->Load(file.get());
    criteria->Load(file.get());
    file->GetDouble();
    file->GetDouble();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file->GetPackedLong(), 0);
    EXPECT_EQ(file->Position(), dataOffset);
    EXPECT_EQ(file->GetPackedLong(), 0) << "no strings";
    auto refs = make<References>();
    refs->Initialize(nullptr);
    refs->Load(file.get(), {});
    EXPECT_EQ(refs->Count(), 0);
    EXPECT_EQ(file->Position(), file->Size()) << "nothing follows the references";
    refs->TearDown();
    file->putMode(zkcom::zkFileModeIdle);
}

TEST_F(SearchFileTest, ASaveReadsTheResultsItHasNotLoadedBeforeRewriting)
{
    auto search = add(u"Kept"_s);
    addHit(search->GetReferences().get(), u"P"_s, u"Forms"_s, u"frmA"_s, u"Caption"_s, u"a"_s);
    search->putIsDirty(true);
    search->Save();
    relist();

    auto again = searches()->ItemSearch(com::Variant(u"Kept"_s));
    again->GetCriteria()->putFindWhat(u"new"_s);
    ASSERT_FALSE(again->isDataLoaded());
    again->Save();
    relist();
    auto third = searches()->ItemSearch(com::Variant(u"Kept"_s));
    EXPECT_EQ(third->GetCriteria()->FindWhat(), u"new"_s);
    EXPECT_EQ(third->GetReferences()->Count(), 1) << "the stored result survived the rewrite";
}

TEST_F(SearchFileTest, ASaveWithNothingChangedWritesNothingButEndsNewness)
{
    auto search = add();
    ASSERT_TRUE(search->IsNew());
    ASSERT_TRUE(QFile::remove(search->Path()));
    search->Save();
    EXPECT_FALSE(search->IsNew());
    EXPECT_FALSE(QFile::exists(search->Path()));
}

TEST_F(SearchFileTest, TheHeaderGivesTheStatisticsOfTheLastRun)
{
    Header h;
    h.flags = 1;
    h.startingTime = 46000.25;
    h.endingTime = 46000.5;
    h.elapsed = 30000;
    h.objects = 120;
    h.properties = 600;
    h.cached = 150;
    h.references = 7;
    craft(u"Ran"_s, u"Search"_s, u"4.0"_s, h);
    auto search = searches()->ItemSearch(com::Variant(u"Ran"_s));
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->WasCompleted());
    EXPECT_EQ(search->StartingTime().value, 46000.25);
    EXPECT_EQ(search->EndingTime().value, 46000.5);
    EXPECT_EQ(search->ElapsedTime(), 30000);
    EXPECT_EQ(search->ObjectCount(), 120);
    EXPECT_EQ(search->PropertyCount(), 600);
    EXPECT_EQ(search->CachedPropertyCount(), 150);
    EXPECT_EQ(search->ReferenceCount(), 7);
    EXPECT_TRUE(search->GetOrigCriteria()) << "the search ran";
    search->ClearResults();
    EXPECT_FALSE(search->GetOrigCriteria()) << "cleared results have no criteria of their own";
    EXPECT_FALSE(search->WasCompleted());
    EXPECT_EQ(search->ObjectCount(), 0);
}

// Results cleared before the file's list was read stay cleared: the old
// list comes back neither through References (a run adds its hits there)
// nor through a save; figures cleared before the header was read are not
// read over by a later getter.
TEST_F(SearchFileTest, ClearedResultsOfAListNotYetReadStayCleared)
{
    auto search = add(u"Kept"_s);
    search->GetCriteria()->putFindWhat(u"kept"_s);
    addHit(search->GetReferences().get(), u"P"_s, u"Forms"_s, u"frmA"_s, u"Caption"_s, u"a"_s);
    search->putIsDirty(true);
    search->Save();
    relist();

    auto again = searches()->ItemSearch(com::Variant(u"Kept"_s));
    ASSERT_FALSE(again->isDataLoaded());
    again->ClearResults();
    EXPECT_EQ(again->GetReferences()->Count(), 0);
    again->Save();
    relist();
    auto third = searches()->ItemSearch(com::Variant(u"Kept"_s));
    EXPECT_EQ(third->GetReferences()->Count(), 0) << "the save wrote the cleared list";
    EXPECT_EQ(third->GetCriteria()->FindWhat(), u"kept"_s);

    Header h;
    h.flags = 1;
    h.objects = 120;
    h.references = 7;
    h.findWhat = u"ran"_s;
    craft(u"Ran"_s, u"Search"_s, u"4.0"_s, h);
    relist();
    auto ran = searches()->ItemSearch(com::Variant(u"Ran"_s));
    ASSERT_TRUE(ran);
    ASSERT_TRUE(ran->Unload(kxUnloadSaveNo));
    ASSERT_FALSE(ran->isHeaderLoaded());
    ran->ClearResults();
    EXPECT_EQ(ran->ObjectCount(), 0);
    EXPECT_FALSE(ran->WasCompleted());
    EXPECT_EQ(ran->ReferenceCount(), 0);
    EXPECT_EQ(ran->GetCriteria()->FindWhat(), u"ran"_s) << "the criteria were read with the header";
}

TEST_F(SearchFileTest, TypeAndFormatAreChecked)
{
    struct Case {
        QString type, format;
        bool listed;
        QStringList problems;
    };
    const Case cases[] = {
        {u"SEARCH"_s, u"4.0"_s, true, {}},
        {u"Project"_s, u"4.0"_s, false, {u"prbVerifyFileType"_s}},
        {u"Search"_s, u"3.0"_s, false, {u"prbVerifyFileFormat"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " " + c.format.toStdString());
        relist();
        QFile::remove(searchPath(u"Crafted"_s));
        log->Clear();
        craft(u"Crafted"_s, c.type, c.format, Header{});
        EXPECT_EQ(bool(searches()->ItemSearch(com::Variant(u"Crafted"_s))), c.listed);
        EXPECT_EQ(problems(), c.problems);
    }
}

TEST_F(SearchFileTest, AMissingFileIsLoggedAndTheGettersAnswerWhatIsInMemory)
{
    auto search = add(u"Gone"_s);
    search->GetCriteria()->putFindWhat(u"x"_s);
    search->Save();
    ASSERT_TRUE(search->Unload(kxUnloadSaveNo));
    ASSERT_TRUE(QFile::remove(search->Path()));
    EXPECT_EQ(search->ObjectCount(), 0);
    EXPECT_EQ(search->GetCriteria()->FindWhat(), u"x"_s);
    EXPECT_TRUE(problems().contains(u"prbVerifyFileExists"_s));
}

TEST_F(SearchFileTest, AStringCountBeyondTheFileFailsWithoutReadingOn)
{
    craft(u"Bad"_s, u"Search"_s, u"4.0"_s, Header{}, [](zkcom::File* file) {
        int32_t n = 1000000;
        file->PutPackedLong(n);
        QString s = u"only one"_s;
        file->PutString(s);
    });
    auto search = searches()->ItemSearch(com::Variant(u"Bad"_s));
    ASSERT_TRUE(search);
    EXPECT_EQ(kxtest::errorOf([&] { search->GetReferences(); }), com::vbErrorHResult(9));
    EXPECT_FALSE(search->isDataLoaded());
    EXPECT_EQ(kxtest::errorOf([&] { search->GetReferences(); }), com::vbErrorHResult(9)) << "read again, failed again";
}

// The smallest damaged file: an empty string table and a results section
// without any record whose stored count of read-only references says
// 641,745,099. Its load is refused as damaged, nothing is sized by the
// count, and the list answers for no reference.
TEST_F(SearchFileTest, StoredStatusCountsThatDisagreeWithTheRecordsAreRefused)
{
    craft(u"Counts"_s, u"Search"_s, u"4.0"_s, Header{}, [](zkcom::File* file) {
        int32_t zero = 0, huge = 641745099, readOnlyView = 0;
        bool no = false;
        file->PutPackedLong(zero);   // the string table
        file->PutLong(zero);         // reserved
        file->PutPackedLong(zero);   // segments
        file->PutPackedLong(zero);   // records
        file->PutPackedLong(zero);   // errors
        file->PutPackedLong(readOnlyView);
        file->PutBoolean(no);
        file->PutPackedLong(huge);
        for (int i = 0; i < 3; ++i) file->PutPackedLong(zero);
        int16_t keys = 0;
        file->PutPackedInteger(keys);
        file->PutBoolean(no);
    });
    auto search = searches()->ItemSearch(com::Variant(u"Counts"_s));
    ASSERT_TRUE(search);
    EXPECT_EQ(kxtest::errorOf([&] { search->GetReferences(); }), com::vbErrorHResult(9));
    EXPECT_FALSE(search->isDataLoaded());
}

// A results section that cannot be read leaves none of the texts of the
// file's string table behind in the value dictionary.
TEST_F(SearchFileTest, AResultsSectionCutShortGivesBackTheTextsOfItsTable)
{
    const int32_t before = ValueDictionary()->ItemCount();
    craft(u"Cut"_s, u"Search"_s, u"4.0"_s, Header{}, [](zkcom::File* file) {
        int32_t n = 2;
        file->PutPackedLong(n);
        QString a = u"first text"_s, b = u"Second text"_s;
        file->PutString(a);
        file->PutString(b);
    });
    auto search = searches()->ItemSearch(com::Variant(u"Cut"_s));
    ASSERT_TRUE(search);
    EXPECT_NE(kxtest::errorOf([&] { search->GetReferences(); }), com::HRESULT(0));
    EXPECT_FALSE(search->isDataLoaded());
    EXPECT_EQ(ValueDictionary()->ItemCount(), before);
}

TEST_F(SearchFileTest, AHeaderCutShortChangesNoCriteria)
{
    auto search = add(u"Cut"_s);
    search->GetCriteria()->putFindWhat(u"kept"_s);
    search->Save();
    ASSERT_TRUE(search->Unload(kxUnloadSaveNo));
    Header h;
    h.findWhat = u"intruder"_s;
    craft(u"Cut"_s, u"Search"_s, u"4.0"_s, h, [](zkcom::File*) {}, true);
    EXPECT_NE(kxtest::errorOf([&] { search->ObjectCount(); }), 0);
    EXPECT_FALSE(search->isHeaderLoaded());
    EXPECT_EQ(search->RunCriteria()->FindWhat(), u"kept"_s);
}

}  // namespace
