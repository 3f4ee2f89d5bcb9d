// The replication publications of a project over a stand-in server: the
// listing and the lookups of the collection, a transactional publication's
// properties and its articles (cached row, schema options, published
// columns, the filter rewrite, manual filters and views).
#include "CatalogueFile.h"
#include "RecordingProject.h"
#include "TextFixture.h"

#include <Article.h>
#include <Articles.h>
#include <Publication.h>
#include <Publications.h>

#include <com/LateBound.h>

#include <functional>
#include <QRegularExpression>

using namespace kxsq70test;

namespace {

// Tables with a plain, a bracketed and a quoted name; fred, who owns
// nothing; a procedure to publish its execution and a filter procedure of
// its own for a manual filter.
const char kShop[] =
    "EXEC sp_addlogin 'fred', 'fredpw'\r\nGO\r\n"
    "USE Shop\r\nEXEC sp_adduser 'fred'\r\nGO\r\n"
    "CREATE TABLE T (a int, b int, c int)\r\n"
    "CREATE TABLE [Order Details] (OrderID int, Qty smallint)\r\nGO\r\n"
    "CREATE PROCEDURE Report AS SELECT 1\r\nGO\r\n"
    "CREATE PROCEDURE [flt details] FOR REPLICATION AS SELECT * FROM T WHERE a > 0\r\nGO\r\n"
    "CREATE VIEW [sync view] AS SELECT a, b FROM T\r\nGO\r\n";

// Two transactional publications, a snapshot one between them, a merge one.
const char kFour[] =
    "USE Shop\r\n"
    "EXEC sp_addpublication @publication='TransA', @repl_freq='continuous', @description='first', @status='active'\r\n"
    "EXEC sp_addpublication @publication='Snap', @repl_freq='snapshot', @description='snap'\r\n"
    "EXEC sp_addpublication @publication='Trans B', @repl_freq='continuous'\r\n"
    "EXEC sp_addmergepublication @publication='MergePub', @description='merge'\r\nGO\r\n";

// TransA's articles, listed by the server in the order C, A, B: A over
// [Order Details] with schema option ...0073, B over T publishing a and c,
// C a manual filter and view; the procedure executions.
const char kArticles[] =
    "USE Shop\r\n"
    "EXEC sp_addarticle @publication='TransA',@article='C',@source_object='T',@source_owner='dbo',"
    "@schema_option=0x01,@status=0x09,@pre_creation_cmd='delete', @type='logbased manualboth',"
    "@filter='flt details',@sync_object='sync view',@vertical_partition=false\r\n"
    "EXEC sp_addarticle @publication='TransA',@article='A',@source_object='Order Details',@source_owner='dbo',"
    "@schema_option=0x0102030405060073,@status=0x01,@pre_creation_cmd='drop', @type='logbased',"
    "@description='all details',@ins_cmd='CALL sp_ins',@upd_cmd='MCALL sp_upd',@del_cmd='CALL sp_del',"
    "@creation_script='c:\\a.sql',@destination_table='Details',@destination_owner='rep',"
    "@vertical_partition=false\r\n"
    "EXEC sp_addarticle @publication='TransA',@article='B',@source_object='T',@source_owner='dbo',"
    "@schema_option=0x73,@status=0x01,@pre_creation_cmd='none', @type='logbased',@vertical_partition=true\r\n"
    "EXEC sp_articlecolumn @publication='TransA',@article='B',@column='a',@operation='add'\r\n"
    "EXEC sp_articlecolumn @publication='TransA',@article='B',@column='c',@operation='add'\r\n"
    "EXEC sp_addarticle @publication='Snap',@article='Exec',@source_object='Report',@source_owner='dbo',"
    "@schema_option=0x01,@status=0x00,@pre_creation_cmd='none', @type='proc exec',@vertical_partition=false\r\n"
    "EXEC sp_addarticle @publication='Snap',@article='Serial',@source_object='Report',@source_owner='dbo',"
    "@schema_option=0x01,@status=0x00,@pre_creation_cmd='none', @type='serializable proc exec',"
    "@vertical_partition=false\r\nGO\r\n";


// Fixture holding two projects on the Shop database: shop, which comes with the base fixture, and
// recorder, which keeps the text of the change scripts sent through it. Tests that check what a
// setter writes go through recorder and compare its scripts; the listing tests read through shop.
class PublicationTest : public TextTest {
protected:
    void SetUp() override
    {
        // The 6.5 build's forms (no merge publications, six publication
        // properties, ten article columns): v65/tests/TablePartsTest.cpp.
        TextTest::SetUp();
        KXSQ_SEVEN_ONLY();
    }
    // Each test calls this itself, first, with the script it needs; SetUp does not. The tables,
    // procedures and view of kShop go in ahead of that script because the articles name them as
    // their sources. The recorder is opened last, so the set-up script is not among the scripts it
    // holds.
    void start(const QByteArray& script)
    {
        TextTest::start(QByteArray(kShop) + script);
        recorder = RecordingProject::open(driver.get(), parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp or the body ended early, so recorder may still
        // be null here. It was opened on the base fixture's driver, hence it is detached before
        // the base class tears down.
        if (recorder) recorder->DetachParent();
        TextTest::TearDown();
    }
    // Looks the publication up through recorder, so that what its setters send can be compared. An
    // unknown name gives a null pointer, which callers have to test. The cast is unchecked and
    // fits transactional and snapshot publications; the merge publication is read late bound
    // through com::getProperty instead.
    com::ComPtr<kxsq70::Publication> publication(const QString& name)
    {
        const auto o = recorder->GetCollection(u"Publications"_s)->GetObject(name);
        return com::ComPtr<kxsq70::Publication>(static_cast<kxsq70::Publication*>(o.get()));
    }
    // Unlike the lookup of a publication, an article that does not exist raises an error from Item
    // instead of giving null, so callers use the result without testing it.
    com::ComPtr<kxsq70::Article> article(kxsq70::Publication* p, const QString& name)
    {
        const auto a = p->Articles()->Item(com::Variant(name));
        return com::ComPtr<kxsq70::Article>(static_cast<kxsq70::Article*>(a.get()));
    }
    QString listing() { return shop->GetCollection(u"Publications"_s)->EnumObjects(); }
    // Changes the catalogue tables directly, past the sp_ procedures, to reach states that those
    // would not write, such as a repl_freq of 2. The statements are in SQLite's syntax (zeroblob,
    // X''). The call needs its namespace, since this member hides the free function of the same
    // name.
    void patchCatalogue(const char* sql) { kxsq70test::patchCatalogue(dir.path(), sql); }

    // Null until start has run.
    com::ComPtr<RecordingProject> recorder;
};

// One expected line of EnumObjects: seven fields parted by tabs, the third of them empty.
// line("Snap", 6, true) gives Snap, 6, nothing, 1, 1, 0, 0; the fifth field is the one that
// depends on the user.
QString line(const QString& name, int bitmap, bool updatable)
{
    return name + u'\t' + QString::number(bitmap) + u"\t\t1\t"_s + (updatable ? u"1"_s : u"0"_s) + u"\t0\t0"_s;
}

TEST_F(PublicationTest, TheListingHasTheTransactionalAndSnapshotThenTheMergePublications)
{
    start(kFour);
    // The first three keep the order in which kFour adds them, so the snapshot publication stays
    // between the two transactional ones. The merge publication follows, though it is in the same
    // listing. Lines are joined by CR LF with none after the last.
    const QStringList owner{line(u"TransA"_s, 9, true), line(u"Snap"_s, 6, true), line(u"Trans B"_s, 9, true),
                            line(u"MergePub"_s, 4, true)};
    EXPECT_EQ(listing(), owner.join(u"\r\n"_s));
    // Any other user may change none of them.
    const auto fred = projectFor(parametersFor(u"Shop"_s, u"fred"_s, u"fredpw"_s));
    const QStringList other{line(u"TransA"_s, 9, false), line(u"Snap"_s, 6, false), line(u"Trans B"_s, 9, false),
                            line(u"MergePub"_s, 4, false)};
    EXPECT_EQ(fred->GetCollection(u"Publications"_s)->EnumObjects(), other.join(u"\r\n"_s));
    // A merge publication opens as a merge publication, bracketed or not.
    for (const QString& name : {u"MergePub"_s, u"[MergePub]"_s}) {
        const auto merge = shop->GetCollection(u"Publications"_s)->GetObject(name);
        ASSERT_TRUE(merge) << name.toStdString();
        // The type is asked for by name because the object is not a kxsq70::Publication to cast
        // to. Name gives the plain name for both spellings, so the brackets in the request are not
        // carried into the object.
        EXPECT_EQ(com::vb::CLng(com::getProperty(merge.get(), u"PublicationType"_s)), kxsq70::PublicationType_Merge);
        EXPECT_EQ(merge->Name(), u"MergePub"_s);
        merge->Dispose();
    }
}

TEST_F(PublicationTest, ADatabaseWithoutPublicationsListsNothing)
{
    // Only kShop is run, so the database has tables and procedures but no publication. The
    // comparison with QString() holds for a null and for an empty string alike, as Qt treats the
    // two as equal.
    start("");
    EXPECT_EQ(listing(), QString());
    EXPECT_FALSE(publication(u"TransA"_s));
}

TEST_F(PublicationTest, AnUnknownReplicationFrequencyFailsTheWholeListing)
{
    start(kFour);
    // The frequency is patched in afterwards because sp_addpublication takes it as a word. Snap is
    // the second of the four, so the listing has already passed a good publication when it meets
    // the bad one.
    patchCatalogue("UPDATE syspublications SET repl_freq = 2 WHERE name = 'Snap'");
    const auto collection = shop->GetCollection(u"Publications"_s);
    // The marker shows that the error leaves EnumObjects before anything is returned: a partial
    // list holding TransA would have replaced it.
    QString listed = u"untouched"_s;
    const Raised r = raised([&] { listed = collection->EnumObjects(); });
    EXPECT_EQ(r.number, -32753);
    EXPECT_EQ(r.message, u"Invalid case selector (2)."_s);
    EXPECT_TRUE(r.description.contains(u"Publications.ICollection_EnumObjects"_s)) << r.description.toStdString();
    EXPECT_EQ(listed, u"untouched"_s);
    // The lookup of that publication fails the same way.
    EXPECT_EQ(raised([&] { (void)collection->GetObject(u"Snap"_s); }).number, -32753);
}

TEST_F(PublicationTest, GetObjectFindsEachPublicationUnderTheNamesItIsKnownBy)
{
    // kFour already has a merge publication named MergePub; the snapshot one added here gives the
    // same name to both kinds, so that the order of the two lookups shows in the result.
    start(kFour + QByteArray("USE Shop\r\n"
                             "EXEC sp_addpublication @publication='O''Brien', @repl_freq='continuous'\r\n"
                             "EXEC sp_addpublication @publication='my.pub', @repl_freq='snapshot'\r\n"
                             "EXEC sp_addpublication @publication='[odd', @repl_freq='snapshot'\r\n"
                             "EXEC sp_addpublication @publication='MergePub', @repl_freq='snapshot'\r\nGO\r\n"));
    // The rows cover brackets, letter case and dots. A dot is ambiguous: "my.pub" is a whole
    // listed name and must be found as such, while in "TransA.dbo" no publication has the whole
    // name and the part before the dot is what finds TransA.
    struct Case {
        const char* asked;
        const char* found;  // null: none
        kxsq70::PublicationTypeConstants type;
    } cases[] = {
        {"TransA", "TransA", kxsq70::PublicationType_Transactional},
        {"[TransA]", "TransA", kxsq70::PublicationType_Transactional},
        {"transa", "TransA", kxsq70::PublicationType_Transactional},
        {"Snap", "Snap", kxsq70::PublicationType_Snapshot},
        {"[Trans B]", "Trans B", kxsq70::PublicationType_Transactional},
        {"Trans B", "Trans B", kxsq70::PublicationType_Transactional},
        {"O'Brien", "O'Brien", kxsq70::PublicationType_Transactional},
        // Listed names that hold "." or "[" are found as they stand.
        {"my.pub", "my.pub", kxsq70::PublicationType_Snapshot},
        {"[my.pub]", "my.pub", kxsq70::PublicationType_Snapshot},
        {"[odd", "[odd", kxsq70::PublicationType_Snapshot},
        // In both tables: the transactional side wins.
        {"MergePub", "MergePub", kxsq70::PublicationType_Snapshot},
        {"Nonexistent", nullptr, kxsq70::PublicationType_Snapshot},
        {"TransA.dbo", "TransA", kxsq70::PublicationType_Transactional},
    };
    for (const auto& c : cases) {
        const auto p = publication(QString::fromUtf8(c.asked));
        // The type in the row of a name that is not found is a filler and is never compared.
        if (!c.found) {
            EXPECT_FALSE(p) << c.asked;
            continue;
        }
        ASSERT_TRUE(p) << c.asked;
        // getName is compared rather than Name, since Name puts brackets around a name such as
        // Trans B that needs them.
        EXPECT_EQ(p->getName(), QString::fromUtf8(c.found)) << c.asked;
        EXPECT_EQ(p->PublicationType(), c.type) << c.asked;
        p->Dispose();
    }
}

TEST_F(PublicationTest, WithoutAConnectionNothingIsListedOrFound)
{
    start(kFour);
    // No database called Nothing exists, so this project gets no connection. Its collection is
    // still handed out, and the calls on it answer with an empty string or null instead of
    // raising, so a caller cannot tell this from a database without publications.
    const auto failed = projectFor(parametersFor(u"Nothing"_s));
    const auto collection = failed->GetCollection(u"Publications"_s);
    EXPECT_EQ(collection->EnumObjects(), QString());
    EXPECT_FALSE(collection->GetObject(u"TransA"_s));
    EXPECT_EQ(collection->EnumCommands(), QString());
    EXPECT_EQ(collection->EnumObjectCommands(u"TransA"_s), QString());
}

TEST_F(PublicationTest, BooleanPropertiesReadTheirColumnAndWriteABareDigit)
{
    start(kFour);
    const auto p = publication(u"Trans B"_s);
    ASSERT_TRUE(p);
    // Pointers to members let one loop run the same checks on seven pairs of getter and setter;
    // column is both the property word in the script and the column of syspublications that is
    // read back.
    struct Case {
        const char* column;
        bool (kxsq70::Publication::*get)();
        void (kxsq70::Publication::*put)(bool);
    } cases[] = {
        {"status", &kxsq70::Publication::getActive, &kxsq70::Publication::putActive},
        {"allow_anonymous", &kxsq70::Publication::getAllowAnonymous, &kxsq70::Publication::putAllowAnonymous},
        {"allow_pull", &kxsq70::Publication::getAllowPull, &kxsq70::Publication::putAllowPull},
        {"allow_push", &kxsq70::Publication::getAllowPush, &kxsq70::Publication::putAllowPush},
        {"enabled_for_internet", &kxsq70::Publication::getEnabledForInternet,
         &kxsq70::Publication::putEnabledForInternet},
        {"immediate_sync", &kxsq70::Publication::getImmediateSync, &kxsq70::Publication::putImmediateSync},
        {"independent_agent", &kxsq70::Publication::getIndependentAgent, &kxsq70::Publication::putIndependentAgent},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromUtf8(c.column);
        // Both values are written in turn, so a getter with a fixed answer, or a setter that
        // ignores its argument, fails in one of the two rounds.
        for (const bool value : {true, false}) {
            recorder->scripts.clear();
            ((*p).*c.put)(value);
            // The whole list is compared, not just its last entry, so a setter that sent a second
            // script would fail too. The value has no quotes around it, in contrast to the text
            // properties.
            EXPECT_EQ(recorder->scripts, QStringList{u"USE Shop\r\nEXEC sp_changepublication 'Trans B', '"_s + column +
                                                     u"', "_s + (value ? u'1' : u'0')})
                << c.column;
            // status is a number, the options are bits.
            const QString stored = rows(u"SELECT "_s + column + u" FROM syspublications WHERE name='Trans B'"_s).value(0);
            EXPECT_EQ(stored, value ? (column == u"status"_s ? u"1"_s : u"True"_s)
                                    : (column == u"status"_s ? u"0"_s : u"False"_s))
                << c.column;
            EXPECT_EQ(((*p).*c.get)(), value) << c.column;
        }
    }
}

TEST_F(PublicationTest, TextNumberAndFormatProperties)
{
    // The apostrophe in the name makes each script below show that the publication's name is
    // doubled as well as the value: O'Brien is sent as 'O''Brien'.
    start(kFour + QByteArray("USE Shop\r\nEXEC sp_addpublication @publication='O''Brien', "
                             "@repl_freq='continuous', @description='it''s'\r\nGO\r\n"));
    const auto p = publication(u"O'Brien"_s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getDescription(), u"it's"_s);
    p->putDescription(u"Bob's 'own'"_s);
    // Each apostrophe inside the value is doubled, so Bob's 'own' ends in three of them: two for
    // the one that belongs to the text and one that closes the literal.
    EXPECT_EQ(recorder->scripts.last(),
              u"USE Shop\r\nEXEC sp_changepublication 'O''Brien', 'description', 'Bob''s ''own'''"_s);
    EXPECT_EQ(p->getDescription(), u"Bob's 'own'"_s);

    p->putRetention(48);
    EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changepublication 'O''Brien', 'retention', 48"_s);
    EXPECT_EQ(p->getRetention(), 48);
    // A negative retention goes as it is, and the server refuses it.
    const Raised negative = raised([&] { p->putRetention(-1); });
    // The script is in the recorder although the call raised, which shows that the refusal came
    // from the server and not from a check in the setter.
    EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changepublication 'O''Brien', 'retention', -1"_s);
    EXPECT_NE(negative.number, 0);
    EXPECT_TRUE(negative.description.contains(u"Publication.Retention"_s)) << negative.description.toStdString();
    EXPECT_EQ(p->getRetention(), 48);

    p->putSnapshotFormat(kxsq70::SnapshotFormat_Char);
    EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changepublication 'O''Brien', 'sync_method', 'char'"_s);
    EXPECT_EQ(p->getSnapshotFormat(), kxsq70::SnapshotFormat_Char);
    p->putSnapshotFormat(kxsq70::SnapshotFormat_Native);
    EXPECT_EQ(recorder->scripts.last(),
              u"USE Shop\r\nEXEC sp_changepublication 'O''Brien', 'sync_method', 'native'"_s);
    EXPECT_EQ(p->getSnapshotFormat(), kxsq70::SnapshotFormat_Native);

    // A format of no name: refused before anything is sent.
    const qsizetype sent = recorder->scripts.size();
    // The setter has to turn the number into a word, native or char, and raises when there is
    // none; the count of scripts taken before shows that nothing went out.
    const Raised bad = raised([&] { p->putSnapshotFormat(kxsq70::SnapshotFormatConstants(2)); });
    EXPECT_EQ(bad.number, -32753);
    EXPECT_EQ(bad.message, u"Invalid case selector (2)."_s);
    EXPECT_EQ(recorder->scripts.size(), sent);

    // A stored number without a name reads as it is.
    patchCatalogue("UPDATE syspublications SET sync_method = 7 WHERE name = 'O''Brien'");
    // Reading is more lenient than writing: the getter passes on a number that has no constant, so
    // code that switches on the result has to expect values outside the enumeration.
    EXPECT_EQ(int32_t(p->getSnapshotFormat()), 7);
    p->Dispose();
}

TEST_F(PublicationTest, TheNameIsReadLiveAndTheSettersKeepTheStoredOne)
{
    start(kFour);
    const auto p = publication(u"[Trans B]"_s);
    ASSERT_TRUE(p);
    // Name puts brackets around a name that needs them, here because of the space, and leaves
    // TransA bare. After the rename below, Renamed needs none either, while getName gives the name
    // without brackets.
    EXPECT_EQ(p->Name(), u"[Trans B]"_s);
    const auto a = publication(u"TransA"_s);
    EXPECT_EQ(a->Name(), u"TransA"_s);
    a->Dispose();
    patchCatalogue("UPDATE syspublications SET name = 'Renamed' WHERE name = 'Trans B'");
    // The object still finds its row after the name in it has changed, so it does not look the row
    // up by name. The setters do send a name, and that is why they fail after a rename made
    // elsewhere.
    EXPECT_EQ(p->getName(), u"Renamed"_s);
    EXPECT_EQ(p->Name(), u"Renamed"_s);
    // The setters still name the publication as it was made: the server no
    // longer knows that name.
    const Raised r = raised([&] { p->putActive(true); });
    EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changepublication 'Trans B', 'status', 1"_s);
    EXPECT_NE(r.number, 0);
    p->Dispose();
}

TEST_F(PublicationTest, ArticlesAreKeyedByNameAndFoundByPositionInKeyOrder)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    ASSERT_TRUE(p);
    const auto articles = p->Articles();
    // The collection is made once and handed out again, so changes to its keys are seen by later
    // callers of Articles.
    EXPECT_EQ(articles.get(), p->Articles().get());
    ASSERT_EQ(articles->Count(), 3);
    // The server lists C, A, B, but positions count from 0 in key order, so position 0 is A. A
    // text index is a key and is matched in any letter case: "b" finds B.
    struct Case {
        com::Variant index;
        const char* name;
    } cases[] = {
        {com::Variant::i4(0), "A"}, {com::Variant::i4(1), "B"}, {com::Variant::i4(2), "C"},
        {com::Variant(u"b"_s), "B"}, {com::Variant(u"C"_s), "C"},
    };
    for (const auto& c : cases) EXPECT_EQ(articles->Item(c.index)->Name(), QString::fromUtf8(c.name));
    // No enumerator is offered; callers walk the articles with Count and Item.
    EXPECT_FALSE(articles->NewEnum());
    // With three articles, 3 is the first position past the end. A number and a text give the same
    // error, with the index written as asked and the existing keys listed after it.
    for (const com::Variant& index : {com::Variant::i4(3), com::Variant(u"Z"_s)}) {
        const Raised r = raised([&] { (void)articles->Item(index); });
        EXPECT_EQ(r.number, -32767);
        EXPECT_EQ(r.message, u"Article '"_s + com::vb::CStr(index) +
                                 u"' not found in publication 'TransA'.\r\n\r\nThe publication contains these articles: "
                                 u"A,B,C"_s);
    }
    // A case-only new key re-keys the article.
    static_cast<kxsq70::Articles*>(articles.get())->UpdateKey(u"B"_s, u"b"_s);
    EXPECT_EQ(articles->Item(com::Variant(u"B"_s))->Name(), u"B"_s);
    EXPECT_TRUE(raised([&] { (void)articles->Item(com::Variant(u"Z"_s)); }).message.endsWith(u": A,b,C"_s));
    p->Dispose();
    // A publication without articles names none.
    const auto empty = publication(u"Trans B"_s);
    const Raised none = raised([&] { (void)empty->Articles()->Item(com::Variant::i4(0)); });
    // With no articles the list is empty and the message ends in the blank after the colon.
    EXPECT_EQ(none.message,
              u"Article '0' not found in publication 'Trans B'.\r\n\r\nThe publication contains these articles: "_s);
    empty->Dispose();
}

TEST_F(PublicationTest, ArticlePropertiesComeFromOneCachedRow)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    ASSERT_TRUE(p);
    const auto a = article(p.get(), u"A"_s);
    // Getting the article from the collection does not read its row. The first property asked for
    // does, and the getters that follow find it loaded.
    EXPECT_FALSE(a->Loaded());
    EXPECT_EQ(a->getCreationScriptPath(), u"c:\\a.sql"_s);
    EXPECT_TRUE(a->Loaded());
    EXPECT_EQ(a->getDeleteCommand(), u"CALL sp_del"_s);
    EXPECT_EQ(a->getDescription(), u"all details"_s);
    EXPECT_EQ(a->getDestinationObjectName(), u"Details"_s);
    EXPECT_EQ(a->getDestinationObjectOwner(), u"rep"_s);
    EXPECT_EQ(a->getFilterClause(), QString());
    EXPECT_EQ(a->getInsertCommand(), u"CALL sp_ins"_s);
    EXPECT_EQ(a->getUpdateCommand(), u"MCALL sp_upd"_s);
    EXPECT_EQ(a->getPreCreationCommand(), kxsq70::PreCreationCommand_Drop);
    // A was added with status 0x01 and C, checked below, with 0x09, so the two answers differ by
    // the bit 0x08.
    EXPECT_FALSE(a->UseColumnNames());
    EXPECT_EQ(a->SourceObjectName(), u"Order Details"_s);
    EXPECT_EQ(a->SourceObjectOwner(), u"dbo"_s);
    EXPECT_EQ(a->Name(), u"A"_s);
    // Status 9: column names used.
    EXPECT_TRUE(article(p.get(), u"C"_s)->UseColumnNames());

    // The text setters, each through sp_changearticle; the cache is dropped.
    struct Case {
        void (kxsq70::Article::*put)(const QString&);
        QString (kxsq70::Article::*get)();
        const char* property;
    } cases[] = {
        {&kxsq70::Article::putCreationScriptPath, &kxsq70::Article::getCreationScriptPath, "creation_script"},
        {&kxsq70::Article::putDeleteCommand, &kxsq70::Article::getDeleteCommand, "del_cmd"},
        {&kxsq70::Article::putDescription, &kxsq70::Article::getDescription, "description"},
        {&kxsq70::Article::putDestinationObjectName, &kxsq70::Article::getDestinationObjectName, "dest_table"},
        {&kxsq70::Article::putDestinationObjectOwner, &kxsq70::Article::getDestinationObjectOwner,
         "destination_owner"},
        {&kxsq70::Article::putInsertCommand, &kxsq70::Article::getInsertCommand, "ins_cmd"},
        {&kxsq70::Article::putUpdateCommand, &kxsq70::Article::getUpdateCommand, "upd_cmd"},
    };
    for (const auto& c : cases) {
        // The apostrophe checks the quoting, and the property word makes each value different, so
        // a setter that wrote to the column of another property would not pass unnoticed.
        const QString value = u"it's "_s + QString::fromUtf8(c.property);
        ((*a).*c.put)(value);
        EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changearticle 'TransA', 'A', '"_s +
                                                QString::fromUtf8(c.property) + u"', 'it''s "_s +
                                                QString::fromUtf8(c.property) + u"'"_s);
        // This has to be checked before the getter in the next line, which loads the row again.
        EXPECT_FALSE(a->Loaded()) << c.property;
        EXPECT_EQ(((*a).*c.get)(), value) << c.property;
    }
    // A refused change leaves the cache as it was.
    ASSERT_TRUE(a->Loaded());
    // The article still calls itself A in its script, and the server no longer has one by that
    // name, so the change is refused. The cached row is given up only after a change that
    // succeeded, so it is still there afterwards.
    patchCatalogue("UPDATE sysarticles SET name = 'Gone' WHERE name = 'A'");
    EXPECT_NE(raised([&] { a->putDescription(u"x"_s); }).number, 0);
    EXPECT_TRUE(a->Loaded());
    p->Dispose();
}

TEST_F(PublicationTest, PreCreationCommandWritesItsWord)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    const auto a = article(p.get(), u"B"_s);
    EXPECT_EQ(a->getPreCreationCommand(), kxsq70::PreCreationCommand_None);
    // The position in the array is the value of the constant, so words[1] is the word for
    // PreCreationCommand_Drop.
    const char* words[] = {"none", "drop", "delete", "truncate"};
    // B starts at none, which is 0. Counting down from 3 makes each write a real change and ends
    // where it began; counting up would begin by writing the value already stored.
    for (int v = 3; v >= 0; --v) {
        a->putPreCreationCommand(kxsq70::PreCreationCommandConstants(v));
        EXPECT_EQ(recorder->scripts.last(), u"USE Shop\r\nEXEC sp_changearticle 'TransA', 'B', 'pre_creation_cmd', '"_s +
                                                QString::fromUtf8(words[v]) + u"'"_s);
        EXPECT_EQ(int32_t(a->getPreCreationCommand()), v);
    }
    const qsizetype sent = recorder->scripts.size();
    const Raised r = raised([&] { a->putPreCreationCommand(kxsq70::PreCreationCommandConstants(4)); });
    EXPECT_EQ(r.number, -32753);
    EXPECT_EQ(r.message, u"Invalid case selector (4)."_s);
    EXPECT_TRUE(r.description.contains(u"Article.PreCreationCommand"_s)) << r.description.toStdString();
    EXPECT_EQ(recorder->scripts.size(), sent);
    p->Dispose();
}

TEST_F(PublicationTest, SchemaOptionBitsAndTheirSetter)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    // The option of A ends in 0x73, binary 0111 0011, in which 0x80 is clear and 0x10 is set. The
    // bytes above it are not zero, so a setter that kept only the low part would be noticed.
    const auto a = article(p.get(), u"A"_s);
    EXPECT_TRUE(a->getConvertUDTs());
    EXPECT_TRUE(a->getCopyClusteredIndexes());
    EXPECT_TRUE(a->getCopyNonclusteredIndexes());
    EXPECT_FALSE(a->getIncludeDRI());
    a->putIncludeDRI(true);
    // Setting one option changes one bit and writes the whole value back: 0x73 with 0x80 added is
    // 0xF3, and the seven bytes before it stay as they were.
    EXPECT_EQ(recorder->scripts.last(),
              u"USE Shop\r\nEXEC sp_changearticle 'TransA', 'A', 'schema_option', '0x01020304050600F3'"_s);
    EXPECT_EQ(rows(u"SELECT schema_option FROM sysarticles WHERE name='A'"_s), QStringList{u"01020304050600F3"_s});
    EXPECT_TRUE(a->getIncludeDRI());
    // The same value again is still sent.
    const qsizetype sent = recorder->scripts.size();
    a->putIncludeDRI(true);
    EXPECT_EQ(recorder->scripts.size(), sent + 1);
    a->putCopyClusteredIndexes(false);
    // Clearing works on the value written last, not on the first one: 0xF3 without 0x10 is 0xE3,
    // so the bit set before survives.
    EXPECT_EQ(recorder->scripts.last(),
              u"USE Shop\r\nEXEC sp_changearticle 'TransA', 'A', 'schema_option', '0x01020304050600E3'"_s);
    EXPECT_FALSE(a->getCopyClusteredIndexes());
    EXPECT_TRUE(a->getConvertUDTs());
    p->Dispose();
}

TEST_F(PublicationTest, ExecutionArticlesAndTheUndefinedProperties)
{
    start(kFour + QByteArray(kArticles));
    const auto snap = publication(u"Snap"_s);
    EXPECT_TRUE(article(snap.get(), u"Exec"_s)->AlwaysReplicateExecution());    // type 8
    EXPECT_FALSE(article(snap.get(), u"Serial"_s)->AlwaysReplicateExecution()); // type 24
    const auto p = publication(u"TransA"_s);
    const auto plain = article(p.get(), u"A"_s);  // type 1
    const auto manual = article(p.get(), u"C"_s); // type 7: manual filter and view
    // A property that has no meaning for the article's type raises instead of giving a default.
    // Code that walks over articles has to look at the type before it asks for one of these.
    struct Case {
        const char* what;
        std::function<void()> read;
    } undefined[] = {
        {"AlwaysReplicateExecution of type 1", [&] { (void)plain->AlwaysReplicateExecution(); }},
        {"ManualFilter of type 1", [&] { (void)plain->ManualFilter(); }},
        {"ManualView of type 1", [&] { (void)plain->ManualView(); }},
        {"FilterClause of a manual filter", [&] { (void)manual->getFilterClause(); }},
    };
    for (const auto& c : undefined) {
        const Raised r = raised(c.read);
        EXPECT_EQ(r.number, -32749) << c.what;
        EXPECT_EQ(r.message, u"Undefined property."_s) << c.what;
    }
    // The names come back with their owner and ready for use in a script: flt details was given
    // bare to sp_addarticle and gets brackets for its space, dbo needs none.
    EXPECT_EQ(manual->ManualFilter(), u"dbo.[flt details]"_s);
    EXPECT_EQ(manual->ManualView(), u"dbo.[sync view]"_s);
    snap->Dispose();
    p->Dispose();
}

TEST_F(PublicationTest, SourceColumnsNameThePublishedColumns)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    const auto b = article(p.get(), u"B"_s);
    // The bitmap is 32 bytes, shown as 64 hexadecimal digits, with the first columns in the last
    // byte. B publishes a and c, the first and third column of T, so the bits worth 1 and 4 are
    // set, which makes 05.
    EXPECT_EQ(rows(u"SELECT columns FROM sysarticles WHERE name='B'"_s),
              QStringList{QString(62, u'0') + u"05"_s});
    EXPECT_EQ(b->SourceColumns(), u"a, c"_s);
    // A was added without vertical partitioning, so all the columns of its table are named.
    EXPECT_EQ(article(p.get(), u"A"_s)->SourceColumns(), u"OrderID, Qty"_s);
    // The length in the message counts hexadecimal digits, not bytes: the two bytes of X'0005'
    // give 4. The four zero bytes of the first case raise a different error from the one for an
    // unexpected length.
    struct Case {
        const char* stored;
        int32_t number;
        const char* message;
    } cases[] = {
        {"X'00000000'", -32749, "Undefined property."},
        {"X''", -32767, "sysarticles.columns contains an unexpected value of length 0."},
        {"X'0005'", -32767, "sysarticles.columns contains an unexpected value of length 4."},
    };
    for (const auto& c : cases) {
        // The same article object sees each patched value, so the columns are read from the server
        // on each call and not from the cached row.
        patchCatalogue((std::string("UPDATE sysarticles SET columns = ") + c.stored + " WHERE name = 'B'").c_str());
        const Raised r = raised([&] { (void)b->SourceColumns(); });
        EXPECT_EQ(r.number, c.number) << c.stored;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.stored;
    }
    // No flag set: no name.
    patchCatalogue("UPDATE sysarticles SET columns = zeroblob(32) WHERE name = 'B'");
    // At the full 32 bytes a bitmap without a flag is a valid answer, an empty text, whereas four
    // zero bytes raised an error above.
    EXPECT_EQ(b->SourceColumns(), QString());
    p->Dispose();
}

TEST_F(PublicationTest, TheFilterRewriteNamesANewProcedureAndView)
{
    start(kFour + QByteArray(kArticles));
    const auto p = publication(u"TransA"_s);
    const auto b = article(p.get(), u"B"_s);
    EXPECT_EQ(b->getFilterClause(), QString());
    b->putFilterClause(u"a = 'x'"_s);
    EXPECT_FALSE(b->Loaded());
    // The names hold new GUIDs, so the script can only be matched by pattern. The anchors at both
    // ends keep anything else out of it, and the two groups catch the names for the checks below.
    // The clause has to stand in both statements, with its apostrophes doubled.
    const QRegularExpression script(
        u"^USE Shop\r\n"
        u"EXEC sp_articlefilter @publication='TransA',@article='B',@filter_name='(FLTR_B_[0-9A-F]{32})',"
        u"@filter_clause='a = ''x'''\r\nGO\r\n"
        u"EXEC sp_articleview @publication='TransA',@article='B',@view_name='(syncobj_[0-9A-F]{32})',"
        u"@filter_clause='a = ''x'''$"_s);
    const auto m = script.match(recorder->scripts.last());
    ASSERT_TRUE(m.hasMatch()) << recorder->scripts.last().toStdString();
    // mid cuts off the prefixes, FLTR_B_ with 7 characters and syncobj_ with 8, so that the bare
    // GUIDs are compared; with the prefixes the names would differ in any case.
    EXPECT_NE(m.captured(1).mid(7), m.captured(2).mid(8)) << "two GUIDs";
    EXPECT_EQ(b->getFilterClause(), u"a = 'x'"_s);
    // Both joins are inner ones, so a row comes back only if the article points at a filter
    // procedure and a view that exist in sysobjects, not merely at names in the script.
    const QStringList made = rows(u"SELECT filt.name, syncobj.name FROM sysarticles AS art INNER JOIN sysobjects AS filt "
                                  "ON art.filter=filt.id INNER JOIN sysobjects AS syncobj ON art.sync_objid=syncobj.id "
                                  "WHERE art.name='B'"_s);
    EXPECT_EQ(made, QStringList{m.captured(1) + u'|' + m.captured(2)});
    // A second rewrite keeps the names the article now has.
    b->putFilterClause(u"c > 1"_s);
    EXPECT_TRUE(recorder->scripts.last().contains(u"@filter_name='"_s + m.captured(1) + u"',@filter_clause='c > 1'"_s));
    EXPECT_TRUE(recorder->scripts.last().contains(u"@view_name='"_s + m.captured(2) + u"',@filter_clause='c > 1'"_s));
    EXPECT_EQ(b->getFilterClause(), u"c > 1"_s);
    p->Dispose();
}

TEST_F(PublicationTest, EveryObjectDiesAfterDispose)
{
    start(kFour + QByteArray(kArticles));
    // Raw pointers, counted by hand: the publication, its collection and the three articles. They
    // keep the objects alive past the smart pointers of the inner block, so that the last Release
    // can tell whether anything else still holds one.
    com::IUnknown* held[5] = {};
    {
        const auto p = publication(u"TransA"_s);
        ASSERT_TRUE(p);
        const auto articles = p->Articles();
        // Both pointers are taken before Dispose, because afterwards the publication no longer
        // gives out its collection. They stay valid through the references counted in held.
        auto* list = static_cast<kxsq70::Articles*>(articles.get());
        auto* first = static_cast<kxsq70::Article*>(articles->Item(com::Variant::i4(0)).get());
        held[0] = static_cast<kxdrv::IObject*>(p.get());
        held[1] = articles.get();
        for (int i = 0; i < 3; ++i) held[2 + i] = articles->Item(com::Variant::i4(i)).get();
        for (auto* o : held) o->AddRef();
        (void)articles->Item(com::Variant::i4(0))->getDescription();
        p->Dispose();
        // Dispose may be called again without harm.
        p->Dispose();
        // After it every read that reaches the server fails.
        EXPECT_FALSE(p->Articles());
        // Error 91 is Visual Basic's "Object variable or With block variable not set". Articles
        // gives null after Dispose, while the other reads raise this error, on the articles and
        // the collection as well as on the publication itself.
        EXPECT_EQ(raised([&] { (void)p->getActive(); }).number, com::vbError(91).number());
        EXPECT_EQ(raised([&] { (void)p->Name(); }).number, com::vbError(91).number());
        EXPECT_EQ(raised([&] { (void)first->SourceColumns(); }).number, com::vbError(91).number());
        EXPECT_EQ(raised([&] { (void)list->Count(); }).number, com::vbError(91).number());
    }
    // Release returns the count that is left. Zero means that Dispose undid the references these
    // objects had to one another; one left over would keep its target alive and show here as a
    // higher number.
    for (auto* o : held) EXPECT_EQ(o->Release(), 0u);
}

}  // namespace
