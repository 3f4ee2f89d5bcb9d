// The 6.5 build's articles over a 6.50 stand-in server: which members an
// article's type defines, the manual view's name as this build delimits
// it, and every setter's statement with a publication and an article whose
// names hold a single quote and a blank.
#include "../../tests/RecordingProject.h"
#include "../../tests/TextFixture.h"

#include <Article.h>
#include <Articles.h>
#include <Publication.h>

#include <com/LateBound.h>

#include <functional>
#include <QRegularExpression>

using namespace kxsq70test;

namespace {

// Parts and Lines, a filter procedure and a view of a name to delimit; one
// publication whose name holds a quote and a blank, with an article of
// each kind: plain (type 1), manual filter (3), manual view (5), both (7).
const char kShop[] =
    "USE Shop\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
    "CREATE TABLE Parts (id int NOT NULL, a int NULL, CONSTRAINT PK_Parts PRIMARY KEY (id))\r\n"
    "CREATE TABLE Lines (id int NOT NULL, CONSTRAINT PK_Lines PRIMARY KEY (id))\r\n"
    "CREATE TABLE Notes (id int NOT NULL, CONSTRAINT PK_Notes PRIMARY KEY (id))\r\n"
    "CREATE TABLE Stock (id int NOT NULL, CONSTRAINT PK_Stock PRIMARY KEY (id))\r\nGO\r\n"
    "CREATE PROCEDURE flt FOR REPLICATION AS SELECT * FROM Parts WHERE a > 0\r\nGO\r\n"
    "CREATE VIEW \"Parts View\" AS SELECT id, a FROM Parts\r\nGO\r\n"
    "EXEC sp_addpublication @publication='Bob''s Pub', @repl_freq='continuous'\r\n"
    "EXEC sp_addarticle @publication='Bob''s Pub', @article='it''s art', @source_table='Parts', "
    "@type='logbased', @upd_cmd='CALL sp_upd', @pre_creation_cmd='drop'\r\n"
    "EXEC sp_addarticle @publication='Bob''s Pub', @article='Filtered', @source_table='Lines', "
    "@type='logbased manualfilter', @filter='flt'\r\n"
    "EXEC sp_addarticle @publication='Bob''s Pub', @article='Viewed', @source_table='Notes', "
    "@type='logbased manualview', @sync_object='Parts View'\r\n"
    "EXEC sp_addarticle @publication='Bob''s Pub', @article='Both', @source_table='Stock', "
    "@type='logbased manualboth', @filter='flt', @sync_object='Parts View'\r\nGO\r\n";

constexpr int32_t kUndefined = -32749;

class ArticleStatementsTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(kShop);
        recorder = RecordingProject::open(driver.get(), parametersFor(u"Shop"_s));
        const auto o = recorder->GetCollection(u"Publications"_s)->GetObject(u"Bob's Pub"_s);
        ASSERT_TRUE(o);
        pub = com::ComPtr<kxsq70::Publication>(static_cast<kxsq70::Publication*>(o.get()));
    }
    void TearDown() override
    {
        if (pub) pub->Dispose();
        if (recorder) recorder->DetachParent();
        TextTest::TearDown();
    }
    com::ComPtr<kxsq70::Article> article(const QString& name)
    {
        const auto a = pub->Articles()->Item(com::Variant(name));
        return com::ComPtr<kxsq70::Article>(static_cast<kxsq70::Article*>(a.get()));
    }

    com::ComPtr<RecordingProject> recorder;
    com::ComPtr<kxsq70::Publication> pub;
};

TEST_F(ArticleStatementsTest, EachTypeDefinesItsOwnMembers)
{
    const auto plain = article(u"it's art"_s), filtered = article(u"Filtered"_s), viewed = article(u"Viewed"_s),
               both = article(u"Both"_s);
    ASSERT_TRUE(plain && filtered && viewed && both);
    const struct {
        const char* what;
        std::function<QString()> read;
        const char* value;  // null: "Undefined property."
    } cases[] = {
        {"ManualView without bit 4", [&] { return filtered->ManualView(); }, nullptr},
        {"ManualFilter without bit 2", [&] { return viewed->ManualFilter(); }, nullptr},
        {"AlwaysReplicateExecution without bit 8",
         [&] { return QString::number(both->AlwaysReplicateExecution()); }, nullptr},
        {"AlwaysReplicateExecution of a plain article", [&] { return QString::number(plain->AlwaysReplicateExecution()); },
         nullptr},
        {"FilterClause with bit 2", [&] { return filtered->getFilterClause(); }, nullptr},
        {"FilterClause with bits 2 and 4", [&] { return both->getFilterClause(); }, nullptr},
        // The owner and the view, each delimited only where it must be.
        {"ManualView with bit 4", [&] { return viewed->ManualView(); }, "dbo.\"Parts View\""},
        {"ManualView with bits 2 and 4", [&] { return both->ManualView(); }, "dbo.\"Parts View\""},
        {"ManualFilter with bit 2", [&] { return filtered->ManualFilter(); }, "dbo.flt"},
        {"FilterClause without bit 2", [&] { return viewed->getFilterClause(); }, ""},
        {"UpdateCommand", [&] { return plain->getUpdateCommand(); }, "CALL sp_upd"},
    };
    for (const auto& c : cases) {
        QString got;
        const Raised r = raised([&] { got = c.read(); });
        if (!c.value) {
            EXPECT_EQ(r.number, kUndefined) << c.what;
            EXPECT_EQ(r.message, u"Undefined property."_s) << c.what;
        } else {
            EXPECT_EQ(r.number, 0) << c.what << ": " << r.description.toStdString();
            EXPECT_EQ(got, QString::fromLatin1(c.value)) << c.what;
        }
    }
    // A view whose name needs no delimiter is written as it stands.
    run("USE Shop\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\nEXEC sp_rename '\"Parts View\"', 'PartsView'\r\nGO\r\n");
    EXPECT_EQ(viewed->ManualView(), u"dbo.PartsView"_s);
}

// Every setter names the publication and the article as string literals,
// their quotes doubled; UpdateCommand's and PreCreationCommand's property
// goes as a bare word. Each drops the kept row: the next getter loads it
// again and reads the new value.
TEST_F(ArticleStatementsTest, EverySetterPassesTheNamesIntactAndTheNextGetterReloads)
{
    const auto a = article(u"it's art"_s);
    ASSERT_TRUE(a);
    const QString change = u"USE Shop\r\nEXEC sp_changearticle 'Bob''s Pub', 'it''s art', "_s;
    const struct {
        void (kxsq70::Article::*put)(const QString&);
        QString (kxsq70::Article::*get)();
        const char* property;
    } texts[] = {
        {&kxsq70::Article::putCreationScriptPath, &kxsq70::Article::getCreationScriptPath, "'creation_script'"},
        {&kxsq70::Article::putDeleteCommand, &kxsq70::Article::getDeleteCommand, "'del_cmd'"},
        {&kxsq70::Article::putDescription, &kxsq70::Article::getDescription, "'description'"},
        {&kxsq70::Article::putDestinationObjectName, &kxsq70::Article::getDestinationObjectName, "'dest_table'"},
        {&kxsq70::Article::putInsertCommand, &kxsq70::Article::getInsertCommand, "'ins_cmd'"},
        {&kxsq70::Article::putUpdateCommand, &kxsq70::Article::getUpdateCommand, "upd_cmd"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.property);
        (void)((*a).*c.get)();
        ASSERT_TRUE(a->Loaded());
        const QString value = u"CALL it's "_s + QString::fromLatin1(c.property).remove(u'\'');
        recorder->scripts.clear();
        ((*a).*c.put)(value);
        EXPECT_EQ(recorder->scripts, QStringList{change + QString::fromLatin1(c.property) + u", 'CALL it''s "_s
                                                 + QString::fromLatin1(c.property).remove(u'\'') + u"'"_s});
        EXPECT_FALSE(a->Loaded());
        EXPECT_EQ(((*a).*c.get)(), value);
        EXPECT_TRUE(a->Loaded());
    }
    EXPECT_EQ(rows(u"SELECT upd_cmd FROM sysarticles WHERE name='it''s art'"_s), QStringList{u"CALL it's upd_cmd"_s});

    recorder->scripts.clear();
    a->putPreCreationCommand(kxsq70::PreCreationCommand_Truncate);
    EXPECT_EQ(recorder->scripts, QStringList{change + u"pre_creation_cmd, 'truncate'"_s});
    EXPECT_FALSE(a->Loaded());
    EXPECT_EQ(a->getPreCreationCommand(), kxsq70::PreCreationCommand_Truncate);

    // The filter rewrite names them in its named arguments.
    recorder->scripts.clear();
    a->putFilterClause(u"a > 'x'"_s);
    ASSERT_EQ(recorder->scripts.size(), 1);
    const QRegularExpression filter(
        u"^USE Shop\r\n"
        u"EXEC sp_articlefilter @publication='Bob''s Pub',@article='it''s art',@filter_name='FLTR_it''s art_[0-9A-F]{32}',"
        u"@filter_clause='a > ''x'''\r\nGO\r\n"
        u"EXEC sp_articleview @publication='Bob''s Pub',@article='it''s art',@view_name='syncobj_[0-9A-F]{32}',"
        u"@filter_clause='a > ''x'''$"_s);
    EXPECT_TRUE(filter.match(recorder->scripts[0]).hasMatch()) << recorder->scripts[0].toStdString();
    EXPECT_FALSE(a->Loaded());
    EXPECT_EQ(a->getFilterClause(), u"a > 'x'"_s);
}

TEST_F(ArticleStatementsTest, APreCreationCommandOfNoWordIsRefusedBeforeAnythingIsSent)
{
    const auto a = article(u"it's art"_s);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPreCreationCommand(), kxsq70::PreCreationCommand_Drop);
    recorder->scripts.clear();
    const Raised r = raised([&] { a->putPreCreationCommand(kxsq70::PreCreationCommandConstants(4)); });
    EXPECT_EQ(r.number, -32753);
    EXPECT_EQ(r.message, u"Invalid case selector (4)."_s);
    EXPECT_TRUE(r.description.contains(u"Article.PreCreationCommand"_s)) << r.description.toStdString();
    EXPECT_EQ(recorder->scripts, QStringList());
    EXPECT_TRUE(a->Loaded()) << "the kept row stays";
    EXPECT_EQ(a->getPreCreationCommand(), kxsq70::PreCreationCommand_Drop);
}

}  // namespace
