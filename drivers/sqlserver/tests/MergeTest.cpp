// Merge publications, their articles and the articles' subset filters over
// a stand-in server: every get read from the server, every let one change
// script (kept as it goes to the project's ExecuteTransaction), the two
// lists' look-ups and failures, and the tear-down that lets every object go.
#include "TextFixture.h"

#include <MergePublication.h>

#include <com/LateBound.h>

using namespace kxsq70test;

namespace {

// MergePub: options set one way, three articles (one owned by "sales team"),
// Orders with two subset filters; OtherPub: an article also named Orders
// with a filter of its own; Letters: articles added in the order C, A, B;
// "Empty Pub": no article at all.
const char kMerge[] =
    "EXEC sp_addlogin 'sales', 'salespw'\r\nGO\r\n"
    "USE Shop\r\nEXEC sp_adduser 'sales', 'sales team'\r\nGO\r\n"
    "CREATE TABLE Orders (OrderID int, Qty int)\r\n"
    "CREATE TABLE Lines (OrderID int, Qty int)\r\n"
    "CREATE TABLE [sales team].Stock (ItemID int)\r\n"
    "CREATE TABLE A (a int)\r\nCREATE TABLE B (b int)\r\nCREATE TABLE C (c int)\r\nGO\r\n"
    "EXEC sp_addmergepublication @publication='MergePub', @description='merge', @retention=21, "
    "@sync_mode='native', @status='active', @allow_push=true, @allow_pull=false, @allow_anonymous=true, "
    "@centralized_conflicts=false, @dynamic_filters=true, @enabled_for_internet=false\r\n"
    "EXEC sp_addmergearticle @publication='MergePub',@article='Orders',@source_object='Orders',"
    "@source_owner='dbo',@schema_option=0xF1,@status=0x01,@column_tracking=true,@type='table',"
    "@pre_creation_cmd='drop',@creation_script='c:\\scripts\\orders.sql',@description='the orders'\r\n"
    "EXEC sp_addmergearticle @publication='MergePub',@article='Lines',@source_object='Lines',"
    "@source_owner='dbo',@schema_option=0xF1,@status=0x01,@type='table',@pre_creation_cmd='none'\r\n"
    "EXEC sp_addmergearticle @publication='MergePub',@article='Stock',@source_object='Stock',"
    "@source_owner='sales team',@schema_option=0xF1,@status=0x01,@type='table',@pre_creation_cmd='delete'\r\n"
    "EXEC sp_addmergefilter @publication='MergePub',@article='Orders',@filtername='ByLine',"
    "@join_articlename='Lines',@join_filterclause='Orders.OrderID = Lines.OrderID',@join_unique_key=2\r\n"
    "EXEC sp_addmergefilter @publication='MergePub',@article='Orders',@filtername='ByQty',"
    "@join_articlename='Lines',@join_filterclause='Orders.Qty > Lines.Qty',@join_unique_key=0\r\nGO\r\n"
    "EXEC sp_addmergepublication @publication='OtherPub', @description='other'\r\n"
    "EXEC sp_addmergearticle @publication='OtherPub',@article='Orders',@source_object='Orders',"
    "@source_owner='dbo',@schema_option=0xF1,@status=0x01,@type='table',@pre_creation_cmd='none'\r\n"
    "EXEC sp_addmergefilter @publication='OtherPub',@article='Orders',@filtername='Other',"
    "@join_articlename='Lines',@join_filterclause='Orders.OrderID > 10',@join_unique_key=1\r\nGO\r\n"
    "EXEC sp_addmergepublication @publication='Letters', @description='abc'\r\n"
    "EXEC sp_addmergearticle @publication='Letters',@article='C',@source_object='C',@source_owner='dbo',"
    "@schema_option=0xF1,@status=0x01,@type='table'\r\n"
    "EXEC sp_addmergearticle @publication='Letters',@article='A',@source_object='A',@source_owner='dbo',"
    "@schema_option=0xF1,@status=0x01,@type='table'\r\n"
    "EXEC sp_addmergearticle @publication='Letters',@article='B',@source_object='B',@source_owner='dbo',"
    "@schema_option=0xF1,@status=0x01,@type='table'\r\nGO\r\n"
    "EXEC sp_addmergepublication @publication='Empty Pub', @description=NULL\r\nGO\r\n";

// An object reference that refers to nothing.
bool isNothing(const com::Variant& v)
{
    // A variant may hold its object by reference, so it is followed first. Only a null object
    // pointer counts: an empty variant or a number gives false.
    const com::Variant d = v.deref();
    if (d.vt() == com::VT_UNKNOWN) return d.unknownVal() == nullptr;
    return d.vt() == com::VT_DISPATCH && d.dispatchVal() == nullptr;
}

// A project that keeps every change script as it goes to the server.
class RecordingProject : public kxsq70::Project {
public:
    // The script is noted before it is passed on, so one that the server refuses is in the list
    // too. RefusedLetsLeaveTheServerAlone relies on this order for its negative retention.
    void ExecuteTransaction(const QString& Script) override
    {
        sent << Script;
        Project::ExecuteTransaction(Script);
    }
    // Grows until a test clears it. Changes that tests make through shop's connection don't come
    // through this project and leave no entry.
    QStringList sent;
};

// Publications are opened on the recording project, while shop's connection serves to change the
// server behind their backs.
class MergeTest : public TextTest {
protected:
    void SetUp() override
    {
        // The order counts: the base fixture first, then the server with the script above, and
        // last the project, which is initialized with the driver and the Shop database.
        TextTest::SetUp();
        start(kMerge);
        recording = com::make<RecordingProject>();
        recording->Initialize(driver.get(), u"Shop"_s, parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        // The project is let go before the base fixture takes down what it was working with.
        recording = nullptr;
        TextTest::TearDown();
    }
    QString pubidOf(const QString& name)
    {
        // The id is taken from the server's table, not from an object under test. A name without a
        // row gives an empty string.
        return rows(u"SELECT pubid FROM sysmergepublications WHERE name='"_s + name + u"'"_s).value(0);
    }
    // The publication as the publications collection opens it.
    com::ComPtr<kxsq70::MergePublication> open(const QString& name, kxsq70::Project* project = nullptr)
    {
        // Initialize loads the articles as well, so a publication returned from here is the root
        // of a whole tree. Callers end with Dispose or TearDown, which makes the objects of the
        // tree let go of one another.
        const auto p = kxsq70::makeMergePublication();
        p->Initialize(project ? project : recording.get(), pubidOf(name), name);
        return p;
    }
    // One column of a publication's row, or of an article's.
    QString publicationColumn(const QString& name, const QString& column)
    {
        // Reads the row directly, so a let can be checked without trusting the matching get.
        return rows(u"SELECT "_s + column + u" FROM sysmergepublications WHERE name='"_s + name + u"'"_s).value(0);
    }
    QString articleColumn(const QString& publication, const QString& article, const QString& column)
    {
        // The publication's name must be part of the condition, because article names repeat: both
        // MergePub and OtherPub have an article named Orders.
        return rows(u"SELECT art."_s + column + u" FROM sysmergearticles art INNER JOIN sysmergepublications pub "
                    "ON art.pubid=pub.pubid WHERE pub.name='"_s + publication + u"' AND art.name='"_s + article + u"'"_s)
            .value(0);
    }
    static QString keysOf(kxsq70::_MergeArticles& articles)
    {
        // Walks the list by position, so the joined text shows the order of the list and not the
        // order in which articles were added.
        QStringList names;
        for (int32_t i = 0; i < articles.Count(); ++i) names << articles.Item(com::Variant::i4(i))->Name();
        return names.join(u',');
    }

    com::ComPtr<RecordingProject> recording;
};

TEST_F(MergeTest, GetsReadTheServer)
{
    const auto pub = open(u"MergePub"_s);
    EXPECT_EQ(pub->getName(), u"MergePub"_s);
    EXPECT_EQ(pub->Description(), u"merge"_s);
    EXPECT_TRUE(pub->Active());
    EXPECT_TRUE(pub->AllowAnonymous());
    EXPECT_FALSE(pub->AllowPull());
    EXPECT_TRUE(pub->AllowPush());
    EXPECT_FALSE(pub->CentralizedConflicts());
    EXPECT_TRUE(pub->DynamicFilters());
    EXPECT_FALSE(pub->EnabledForInternet());
    EXPECT_EQ(pub->Retention(), 21);
    EXPECT_EQ(pub->SnapshotFormat(), kxsq70::SnapshotFormat_Native);
    EXPECT_EQ(pub->PublicationType(), kxsq70::PublicationType_Merge);
    EXPECT_EQ(pub->ID(), pubidOf(u"MergePub"_s));

    // Nothing is cached: a change made behind the object shows at once.
    shop->Connection()->ExecuteTransaction(u"USE Shop\r\nEXEC sp_changemergepublication 'MergePub', 'status', 0\r\n"
                                           "EXEC sp_changemergepublication 'MergePub', 'retention', 3"_s);
    // The same object answers with the new values, 0 and 3, without being opened again.
    EXPECT_FALSE(pub->Active());
    EXPECT_EQ(pub->Retention(), 3);

    const auto empty = open(u"Empty Pub"_s);
    // The script gives this publication no status, and it reads as inactive.
    EXPECT_FALSE(empty->Active());
    EXPECT_EQ(empty->Description(), QString()) << "a NULL description reads as empty";
    EXPECT_EQ(empty->PublicationType(), kxsq70::PublicationType_Merge);
    // Reading properties must send no change script. The change made through shop's connection
    // above isn't counted here.
    EXPECT_TRUE(recording->sent.isEmpty());
    pub->Dispose();
    empty->Dispose();
}

// Each let is one sp_changemergepublication of the stored name with the
// value in its form, and the server holds the new value afterwards.
TEST_F(MergeTest, LetsSendOneChangeEach)
{
    struct Case {
        const char* property;
        com::Variant value;
        const char* argument;  // what follows the property name
        const char* column;
        const char* stored;  // as the server reads it back (bits as True and False)
    };
    // Each case changes the value in force at that point, so a let that did nothing would be
    // caught. AllowPush starts as true, goes to false and then back; SnapshotFormat goes from
    // native to char and back. Reordering the pairs would lose this.
    const Case cases[] = {
        {"AllowPush", com::Variant(false), "'allow_push', 0", "allow_push", "False"},
        {"AllowPush", com::Variant(true), "'allow_push', 1", "allow_push", "True"},
        {"AllowPull", com::Variant(true), "'allow_pull', 1", "allow_pull", "True"},
        {"AllowAnonymous", com::Variant(false), "'allow_anonymous', 0", "allow_anonymous", "False"},
        {"CentralizedConflicts", com::Variant(true), "'centralized_conflicts', 1", "centralized_conflicts", "True"},
        {"EnabledForInternet", com::Variant(true), "'enabled_for_internet', 1", "enabled_for_internet", "True"},
        {"Active", com::Variant(false), "'status', 0", "status", "0"},
        {"Retention", com::Variant::i4(14), "'retention', 14", "retention", "14"},
        {"SnapshotFormat", com::Variant::i4(kxsq70::SnapshotFormat_Char), "'sync_mode', 'char'", "sync_mode", "1"},
        {"SnapshotFormat", com::Variant::i4(kxsq70::SnapshotFormat_Native), "'sync_mode', 'native'", "sync_mode",
         "0"},
        {"Description", com::Variant(u"Bob's \"best\" [pub]"_s), "'description', 'Bob''s \"best\" [pub]'",
         "description", "Bob's \"best\" [pub]"},
    };
    const auto pub = open(u"MergePub"_s);
    for (const Case& c : cases) {
        const QString property = QString::fromLatin1(c.property);
        // Cleared for each case, so comparing with a list of one entry below proves both the text
        // of the script and that only one was sent.
        recording->sent.clear();
        // The cast picks the publication's own dispatch interface, since the object also
        // implements kxdrv::IObject. The property is set by name, as a late-bound caller would do
        // it.
        com::putProperty(static_cast<kxsq70::_MergePublication*>(pub.get()), property, c.value);
        // In the description an apostrophe is doubled, so Bob's goes out as Bob''s, while double
        // quotes and square brackets go unchanged.
        EXPECT_EQ(recording->sent, QStringList{u"USE Shop\r\nEXEC sp_changemergepublication 'MergePub', "_s
                                               + QString::fromUtf8(c.argument)})
            << c.property;
        EXPECT_EQ(publicationColumn(u"MergePub"_s, QString::fromLatin1(c.column)), QString::fromUtf8(c.stored))
            << c.property;
        // Both sides are dereferenced first, so a value held by reference compares equal to a
        // plain one.
        EXPECT_EQ(com::getProperty(static_cast<kxsq70::_MergePublication*>(pub.get()), property).deref(),
                  c.value.deref())
            << c.property << " reads back";
    }
    pub->Dispose();
}

TEST_F(MergeTest, RefusedLetsLeaveTheServerAlone)
{
    const auto pub = open(u"MergePub"_s);
    // A format outside the enumeration: nothing is sent.
    const Raised format = raised([&] { pub->putSnapshotFormat(static_cast<kxsq70::SnapshotFormatConstants>(2)); });
    // The value is checked before a script is built: the error names the selector, the list of
    // sent scripts stays empty and the column keeps the 0 that stands for native.
    EXPECT_EQ(format.number, -32753);
    EXPECT_EQ(format.message, u"Invalid case selector (2)."_s);
    // The error's description carries the class and member it passed through; several tests here
    // look for that text.
    EXPECT_TRUE(format.description.contains(u"MergePublication.SnapshotFormat"_s)) << format.description.toStdString();
    EXPECT_TRUE(recording->sent.isEmpty());
    EXPECT_EQ(publicationColumn(u"MergePub"_s, u"sync_mode"_s), u"0"_s);

    // A negative retention goes as its bare number; the server refuses it
    // and its error reaches the caller.
    const Raised retention = raised([&] { pub->putRetention(-1); });
    // The refused script is in the list because the recorder notes it before sending. Unlike the
    // format above, the number isn't checked on this side.
    EXPECT_EQ(recording->sent, QStringList{u"USE Shop\r\nEXEC sp_changemergepublication 'MergePub', 'retention', -1"_s});
    // The number is the server's own, so the test asks only that there is one.
    EXPECT_NE(retention.number, 0);
    EXPECT_TRUE(retention.description.contains(u"MergePublication.Retention"_s)) << retention.description.toStdString();
    EXPECT_EQ(publicationColumn(u"MergePub"_s, u"retention"_s), u"21"_s);
    pub->Dispose();
}

TEST_F(MergeTest, ObjectNameIsQuotedWhereItNeedsIt)
{
    // A space in the name brings square brackets, a plain name stays as it is. This is the Name of
    // kxdrv::IObject; getName gives the name without any quoting.
    for (const auto& [name, expected] : {std::pair{u"MergePub"_s, u"MergePub"_s}, {u"Empty Pub"_s, u"[Empty Pub]"_s}}) {
        const auto pub = open(name);
        EXPECT_EQ(static_cast<kxdrv::IObject*>(pub.get())->Name(), expected);
        pub->Dispose();
    }
}

TEST_F(MergeTest, ArticlesByNameOrPositionInKeyOrder)
{
    const auto pub = open(u"Letters"_s);
    const auto articles = pub->Articles();
    ASSERT_TRUE(articles);
    EXPECT_EQ(articles->Count(), 3);
    EXPECT_EQ(keysOf(*articles), u"A,B,C"_s) << "loaded as C, A, B";
    // Three ways to reach the same article: position 1 counted from 0, the name in another case,
    // and a floating-point number, which is taken as a position.
    EXPECT_EQ(articles->Item(com::Variant::i4(1))->Name(), u"B"_s);
    EXPECT_EQ(articles->Item(com::Variant(u"b"_s))->Name(), u"B"_s);
    EXPECT_EQ(articles->Item(com::Variant(1.0))->Name(), u"B"_s);
    // Through dispatch: Item is the list's default member.
    const com::Variant viaDispatch = com::invoke(articles.get(), u"Item"_s, com::DISPATCH_METHOD, {com::Variant(u"c"_s)});
    ASSERT_TRUE(viaDispatch.isObject());
    EXPECT_EQ(com::vb::CStr(com::getProperty(viaDispatch.dispatchVal(), u"Name"_s)), u"C"_s);
    // Asking the list for an enumerator answers with an object reference to nothing and raises no
    // error, so callers walk it by Count and Item.
    EXPECT_TRUE(isNothing(com::invoke(articles.get(), com::DISPID_NEWENUM, com::DISPATCH_METHOD, {})));

    struct Miss {
        com::Variant index;
        const char* shown;
    };
    // With three articles, 3 is the first position past the end. Bad positions and unknown names
    // raise the same number, and the message repeats the index as given and lists the keys in
    // order.
    for (const Miss& m : {Miss{com::Variant::i4(3), "3"}, Miss{com::Variant::i4(-1), "-1"}, Miss{com::Variant(u"D"_s), "D"}}) {
        const Raised r = raised([&] { articles->Item(m.index); });
        EXPECT_EQ(r.number, -32767) << m.shown;
        EXPECT_EQ(r.message, u"Article '"_s + QString::fromLatin1(m.shown)
                                 + u"' not found in publication 'Letters'.\r\n\r\nThe publication contains these "
                                   "articles: A,B,C"_s);
        EXPECT_TRUE(r.description.contains(u"MergeArticles.Item"_s)) << r.description.toStdString();
    }
    pub->Dispose();
}

TEST_F(MergeTest, APublicationWithoutArticles)
{
    const auto pub = open(u"Empty Pub"_s);
    // A publication without articles still has a list object; it is just empty.
    EXPECT_EQ(pub->Articles()->Count(), 0);
    const Raised r = raised([&] { pub->Articles()->Item(com::Variant::i4(0)); });
    EXPECT_EQ(r.number, -32767);
    // With no keys to name, the message ends right after the colon and its space.
    EXPECT_EQ(r.message, u"Article '0' not found in publication 'Empty Pub'.\r\n\r\nThe publication contains these "
                         "articles: "_s);
    pub->Dispose();
}

// Re-keying: a case-only new name keeps the article in its place, another
// name moves it to its new key's place; an old name nobody has fails.
TEST_F(MergeTest, UpdateKeyReKeysAnArticle)
{
    const auto pub = open(u"Letters"_s);
    // The cast reaches the class itself, for UpdateKey. The plain pointer stays valid because the
    // publication holds the list until Dispose.
    auto* articles = static_cast<kxsq70::MergeArticles*>(pub->Articles().get());
    const auto a = articles->Item(com::Variant(u"A"_s));
    articles->UpdateKey(u"A"_s, u"a"_s);
    EXPECT_EQ(articles->Item(com::Variant::i4(0)).get(), a.get());
    // The message of a failed look-up is used to read the keys themselves, since an article's Name
    // need not follow a new key. After the first change they are a,B,C.
    EXPECT_TRUE(raised([&] { articles->Item(com::Variant(u"Z"_s)); }).message.endsWith(u"articles: a,B,C"_s));
    articles->UpdateKey(u"a"_s, u"D"_s);
    // The keys are now B,C,D, so the same object has moved from position 0 to position 2, and B
    // has become the first.
    EXPECT_EQ(articles->Item(com::Variant::i4(2)).get(), a.get());
    EXPECT_EQ(articles->Item(com::Variant(u"d"_s)).get(), a.get());
    EXPECT_EQ(articles->Item(com::Variant::i4(0))->Name(), u"B"_s);
    // The key A went away with the earlier changes. The call must fail and not add an entry under
    // E.
    const Raised missing = raised([&] { articles->UpdateKey(u"A"_s, u"E"_s); });
    EXPECT_NE(missing.number, 0);
    EXPECT_TRUE(missing.description.contains(u"MergeArticles.UpdateKey"_s)) << missing.description.toStdString();
    pub->Dispose();
}

TEST_F(MergeTest, ArticleGetsReadTheServer)
{
    const auto pub = open(u"MergePub"_s);
    const auto articles = pub->Articles();
    // Sorted by name, although the script adds Orders, Lines and Stock in that order.
    EXPECT_EQ(keysOf(*articles), u"Lines,Orders,Stock"_s);
    const auto orders = articles->Item(com::Variant(u"orders"_s));
    EXPECT_EQ(orders->Name(), u"Orders"_s);
    EXPECT_EQ(orders->CreationScriptPath(), u"c:\\scripts\\orders.sql"_s);
    EXPECT_EQ(orders->Description(), u"the orders"_s);
    EXPECT_EQ(orders->PreCreationCommand(), kxsq70::PreCreationCommand_Drop);
    EXPECT_EQ(orders->SourceObjectName(), u"Orders"_s);
    EXPECT_EQ(orders->SourceObjectOwner(), u"dbo"_s);
    const auto stock = articles->Item(com::Variant(u"Stock"_s));
    // The owner is the database user's name, "sales team", and not the login "sales" that the user
    // was made for.
    EXPECT_EQ(stock->SourceObjectOwner(), u"sales team"_s);
    EXPECT_EQ(stock->PreCreationCommand(), kxsq70::PreCreationCommand_Delete);
    EXPECT_EQ(stock->CreationScriptPath(), QString()) << "a NULL script reads as empty";
    // An article gone from the server fails its gets.
    shop->Connection()->ExecuteTransaction(u"USE Shop\r\nEXEC sp_dropmergearticle 'MergePub', 'Stock'"_s);
    // The article object still exists, but its row doesn't, so the get raises an error and doesn't
    // answer with an empty text.
    const Raised gone = raised([&] { stock->Description(); });
    EXPECT_NE(gone.number, 0);
    EXPECT_TRUE(gone.description.contains(u"MergeArticle.Description"_s)) << gone.description.toStdString();
    // The name is held by the object and needs no row on the server, so it still answers.
    EXPECT_EQ(stock->Name(), u"Stock"_s);
    pub->Dispose();
}

TEST_F(MergeTest, ArticleLetsSendOneChangeEach)
{
    // The fields have the same meaning as in LetsSendOneChangeEach.
    struct Case {
        const char* property;
        com::Variant value;
        const char* argument;
        const char* column;
        const char* stored;
    };
    // Orders starts with the drop command, so truncate (stored as 3) and then none (stored as 0)
    // are both real changes.
    const Case cases[] = {
        {"PreCreationCommand", com::Variant::i4(kxsq70::PreCreationCommand_Truncate), "'pre_creation_command', 'truncate'",
         "pre_creation_command", "3"},
        {"PreCreationCommand", com::Variant::i4(kxsq70::PreCreationCommand_None), "'pre_creation_command', 'none'",
         "pre_creation_command", "0"},
        {"Description", com::Variant(u"O'Brien's orders"_s), "'description', 'O''Brien''s orders'", "description",
         "O'Brien's orders"},
        {"CreationScriptPath", com::Variant(u"d:\\new's.sql"_s), "'creation_script', 'd:\\new''s.sql'",
         "creation_script", "d:\\new's.sql"},
    };
    const auto pub = open(u"MergePub"_s);
    const auto orders = pub->Articles()->Item(com::Variant(u"Orders"_s));
    for (const Case& c : cases) {
        const QString property = QString::fromLatin1(c.property);
        recording->sent.clear();
        com::putProperty(orders.get(), property, c.value);
        // The script names the publication and then the article, each by its stored name; the
        // publication's name comes through the article's place in the tree.
        EXPECT_EQ(recording->sent, QStringList{u"USE Shop\r\nEXEC sp_changemergearticle 'MergePub', 'Orders', "_s
                                               + QString::fromUtf8(c.argument)})
            << c.property;
        EXPECT_EQ(articleColumn(u"MergePub"_s, u"Orders"_s, QString::fromLatin1(c.column)), QString::fromUtf8(c.stored))
            << c.property;
        EXPECT_EQ(com::getProperty(orders.get(), property).deref(), c.value.deref()) << c.property << " reads back";
    }
    EXPECT_EQ(articleColumn(u"OtherPub"_s, u"Orders"_s, u"pre_creation_command"_s), u"0"_s);

    recording->sent.clear();
    const Raised refused = raised([&] { orders->putPreCreationCommand(static_cast<kxsq70::PreCreationCommandConstants>(4)); });
    EXPECT_EQ(refused.number, -32753);
    EXPECT_EQ(refused.message, u"Invalid case selector (4)."_s);
    EXPECT_TRUE(recording->sent.isEmpty());
    // The 0 is what the second case stored, so the refused value 4 has changed nothing.
    EXPECT_EQ(articleColumn(u"MergePub"_s, u"Orders"_s, u"pre_creation_command"_s), u"0"_s);
    pub->Dispose();
}

// The filters of the article in this publication only, in the server's
// order, read once.
TEST_F(MergeTest, SubsetFiltersByPosition)
{
    const auto pub = open(u"MergePub"_s);
    const auto filters = pub->Articles()->Item(com::Variant(u"Orders"_s))->SubsetFilters();
    ASSERT_TRUE(filters);
    ASSERT_EQ(filters->Count(), 2) << "OtherPub's Orders filter is not this article's";
    const auto first = filters->Item(com::Variant::i4(0));
    EXPECT_EQ(first->JoinArticleName(), u"Lines"_s);
    EXPECT_EQ(first->JoinFilterClause(), u"Orders.OrderID = Lines.OrderID"_s);
    // The script stores 2 for ByLine and 0 for ByQty, which is why this one reads as true and the
    // next as false.
    EXPECT_TRUE(first->JoinUniqueKey()) << "any non-zero number is a unique key";
    const auto second = filters->Item(com::Variant(1.0));
    EXPECT_EQ(second->JoinFilterClause(), u"Orders.Qty > Lines.Qty"_s);
    EXPECT_FALSE(second->JoinUniqueKey());
    // An article without filters gives an empty list, not a null one.
    EXPECT_EQ(pub->Articles()->Item(com::Variant(u"Lines"_s))->SubsetFilters()->Count(), 0);

    struct Bad {
        com::Variant index;
        int32_t number;
    };
    // There are two filters, so 2 is the first position past the end. Positions out of range raise
    // error 9 (subscript out of range); a filter's name raises 13 (type mismatch), because this
    // list has no look-up by name.
    for (const Bad& b : {Bad{com::Variant::i4(-1), 9}, Bad{com::Variant::i4(2), 9}, Bad{com::Variant(u"ByLine"_s), 13}}) {
        const Raised r = raised([&] { filters->Item(b.index); });
        EXPECT_EQ(r.number, com::vbError(b.number).number()) << com::vb::CStr(b.index).toStdString();
        EXPECT_TRUE(r.description.contains(u"MergeSubsetFilters.Item"_s)) << r.description.toStdString();
    }
    EXPECT_TRUE(isNothing(com::invoke(filters.get(), com::DISPID_NEWENUM, com::DISPATCH_METHOD, {})));
    // Loaded once: a filter dropped on the server stays in the list.
    shop->Connection()->ExecuteTransaction(
        u"USE Shop\r\nEXEC sp_dropmergefilter @publication='MergePub', @article='Orders', @filtername='ByQty'"_s);
    // The list differs here from the article's properties, which are read from the server at each
    // get.
    EXPECT_EQ(filters->Count(), 2);

    const auto other = open(u"OtherPub"_s);
    // The article has the same name as the one above but belongs to another publication, and gets
    // only that publication's filter.
    const auto theirs = other->Articles()->Item(com::Variant(u"Orders"_s))->SubsetFilters();
    ASSERT_EQ(theirs->Count(), 1);
    EXPECT_EQ(theirs->Item(com::Variant::i4(0))->JoinFilterClause(), u"Orders.OrderID > 10"_s);
    pub->Dispose();
    other->Dispose();
}

// After Dispose no object of the tree holds another: each is held by the
// test alone.
TEST_F(MergeTest, DisposeLetsEveryObjectGo)
{
    const auto pub = open(u"MergePub"_s);
    // Holds one reference to each object below the list of articles. The local pointers in the
    // loop end with each pass, so after it these are the only references the test has to them.
    std::vector<com::ComPtr<com::IUnknown>> held;
    const auto articles = pub->Articles();
    for (int32_t i = 0; i < articles->Count(); ++i) {
        const auto article = articles->Item(com::Variant::i4(i));
        held.emplace_back(article.get());
        const auto filters = article->SubsetFilters();
        held.emplace_back(filters.get());
        for (int32_t f = 0; f < filters->Count(); ++f) held.emplace_back(filters->Item(com::Variant::i4(f)).get());
    }
    // Three articles, a filter list for each of them and the two filters of Orders: 3 + 3 + 2 = 8.
    ASSERT_EQ(held.size(), 8u);
    static_cast<kxdrv::IObject*>(pub.get())->Dispose();
    EXPECT_FALSE(pub->Articles());
    EXPECT_FALSE(pub->Parent());
    // Error 91 (object variable not set) is what a disposed object answers, as the link it needs
    // to reach the server is gone.
    const Raised after = raised([&] { pub->Active(); });
    EXPECT_EQ(after.number, com::vbError(91).number());
    // The list is emptied along with the publication, so even its Count raises 91 and doesn't
    // answer 0.
    EXPECT_EQ(raised([&] { articles->Count(); }).number, com::vbError(91).number());
    for (size_t i = 0; i < held.size(); ++i) {
        // Release returns the references that remain, so adding one and releasing it reads the
        // count without changing it. If another object of the tree still held this one, the answer
        // would be at least 2.
        held[i]->AddRef();
        EXPECT_EQ(held[i]->Release(), 1u) << "only the test holds object " << i;
    }
    articles->AddRef();
    EXPECT_EQ(articles->Release(), 1u) << "only the test holds the list";
    pub->AddRef();
    EXPECT_EQ(pub->Release(), 1u);
    // Dispose on a publication already taken down must go through without an error.
    static_cast<kxdrv::IObject*>(pub.get())->Dispose();
}

// A publication whose articles cannot load fails Initialize and lets go of
// what it made.
TEST_F(MergeTest, AFailedInitializeTearsDownWhatItMade)
{
    // A project without a connection makes the loading of the articles fail. The publication's id
    // still comes from the working server, so the missing connection is the only thing wrong.
    const auto failed = projectFor(parametersFor(u"Nothing"_s));
    ASSERT_FALSE(failed->Connection());
    const auto pub = kxsq70::makeMergePublication();
    const Raised r = raised([&] { pub->Initialize(failed.get(), pubidOf(u"MergePub"_s), u"MergePub"_s); });
    EXPECT_EQ(r.number, com::vbError(91).number());
    // The list's Initialize fails first and the publication passes the error on. The number stays
    // 91, and the description gathers both names along the way.
    EXPECT_TRUE(r.description.contains(u"MergeArticles.Initialize"_s)) << r.description.toStdString();
    EXPECT_TRUE(r.description.contains(u"MergePublication.Initialize"_s)) << r.description.toStdString();
    EXPECT_FALSE(pub->Articles());
    EXPECT_FALSE(pub->Parent());
    pub->AddRef();
    // A count of 1 shows that the half-made list kept no reference back to its parent.
    EXPECT_EQ(pub->Release(), 1u) << "only the test holds the publication";
}

// The classes through the type library: their names, the enumerations and
// the members the object library reads.
TEST_F(MergeTest, TheDispatchInterfaceWalksTheTree)
{
    const auto pub = open(u"MergePub"_s);
    auto* disp = static_cast<kxsq70::_MergePublication*>(pub.get());
    // Late-bound callers see the enumeration as its bare number, so 2 for a merge publication is
    // part of the interface.
    EXPECT_EQ(com::vb::CLng(com::getProperty(disp, u"PublicationType"_s)), 2);
    const com::Variant articles = com::getProperty(disp, u"Articles"_s);
    ASSERT_TRUE(articles.isObject());
    EXPECT_EQ(com::vb::CLng(com::getProperty(articles.dispatchVal(), u"Count"_s)), 3);
    // From here down every step uses only the dispatch pointer returned by the one before. The
    // variants stay in scope to the end of the test, which keeps those pointers valid.
    const com::Variant orders = com::invoke(articles.dispatchVal(), u"Item"_s, com::DISPATCH_METHOD, {com::Variant(u"Orders"_s)});
    ASSERT_TRUE(orders.isObject());
    const com::Variant filters = com::getProperty(orders.dispatchVal(), u"SubsetFilters"_s);
    ASSERT_TRUE(filters.isObject());
    const com::Variant filter = com::invoke(filters.dispatchVal(), u"Item"_s, com::DISPATCH_METHOD, {com::Variant::i4(0)});
    ASSERT_TRUE(filter.isObject());
    EXPECT_EQ(com::vb::CStr(com::getProperty(filter.dispatchVal(), u"JoinArticleName"_s)), u"Lines"_s);
    EXPECT_EQ(com::getProperty(filter.dispatchVal(), u"JoinUniqueKey"_s).deref(), com::Variant(true));
    // TearDown is a member of the interface as well.
    com::invoke(disp, u"TearDown"_s, com::DISPATCH_METHOD, {});
    // TearDown lets the articles go as Dispose does, so this test needs no Dispose at its end.
    EXPECT_FALSE(pub->Articles());
}

}  // namespace
