// The replication procedures as the drivers call them: articles dropped and
// added again with their options, column partitions, filters and sync views,
// publication and merge changes; renames keep the articles.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const char* name)
{
    QFile f(QStringLiteral(KXSQL_FIXTURES "/%1").arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

class ReplicationTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        cp = std::make_unique<OdbcClient>();
        c = cp.get();
        open(*c);
        ASSERT_EQ(c->transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c->transaction(QStringLiteral("EXEC sp_addlogin 'fred', 'pw'\r\nEXEC sp_addlogin 'clerk', 'pw'\r\n"
                                                "EXEC sp_addlogin 'sales', 'pw'")).text, QString());
        ASSERT_EQ(c->transaction(fixture("shop.sql")).text, QString());
        ASSERT_EQ(c->transaction(fixture("publications.sql")).text, QString());
    }
    QStringList row(const QString& sql) { return c->query(QStringLiteral("USE Shop\r\n") + sql).rows.at(0); }

    std::unique_ptr<OdbcClient> cp;
    OdbcClient* c = nullptr;
};

}  // namespace

TEST_F(ReplicationTest, ArticleIsDroppedAndAddedAgainWithItsOptions)
{
    const QString query = QStringLiteral(
        "SELECT art.columns, art.type, art.pre_creation_cmd, art.schema_option, art.status, art.filter_clause, art.description, "
        "srcobj.name, syncobj.name, filt.name\r\n"
        "FROM dbo.sysusers syncobj_owner INNER JOIN dbo.sysobjects syncobj ON syncobj_owner.uid = syncobj.uid RIGHT OUTER JOIN "
        "dbo.sysusers srcobj_owner INNER JOIN dbo.sysobjects srcobj ON srcobj_owner.uid = srcobj.uid INNER JOIN "
        "dbo.syspublications pub INNER JOIN dbo.sysarticles art ON pub.pubid = art.pubid ON srcobj.id = art.objid ON "
        "syncobj.id = art.sync_objid LEFT OUTER JOIN dbo.sysusers filt_owner INNER JOIN dbo.sysobjects filt ON "
        "filt_owner.uid = filt.uid ON art.filter = filt.id\r\nWHERE art.name='Details'");
    const QStringList before = row(query);
    EXPECT_EQ(before[0], QString(62, QLatin1Char('0')) + QStringLiteral("1F"));  // five columns
    EXPECT_EQ(before[1], QStringLiteral("1"));
    EXPECT_EQ(before[3], QStringLiteral("0000000000000073"));
    EXPECT_EQ(before[7], QStringLiteral("Order Details"));

    // The rename script: drop the article, rename, add it again partitioned
    // with a manual filter and view, then its columns, filter and view.
    const QString script = QStringLiteral(
        "USE Shop\r\nEXEC sp_droparticle @publication='TransPub',@article='Details'\r\nGO\r\n"
        "EXEC sp_rename 'Order Details.Qty', 'Quantity', 'COLUMN'\r\nGO\r\n"
        "EXEC sp_addarticle @publication='TransPub',@article='Details',@source_object='Order Details',@source_owner='dbo',"
        "@schema_option=0x73,@status=0x01,@pre_creation_cmd='delete', @type='logbased manualboth',@description='all details',"
        "@filter_clause='Quantity > 0',@vertical_partition=true\r\nGO\r\n"
        "EXEC sp_articlecolumn @publication='TransPub',@article='Details',@column='OrderID',@operation='add'\r\nGO\r\n"
        "EXEC sp_articlecolumn @publication='TransPub',@article='Details',@column='Quantity',@operation='add'\r\nGO\r\n"
        "EXEC sp_articlefilter @publication='TransPub',@article='Details',@filter_name='flt_details',@filter_clause='Quantity > 0'\r\nGO\r\n"
        "EXEC sp_articleview @publication='TransPub',@article='Details',@view_name='syncobj_details',@filter_clause='Quantity > 0'\r\nGO");
    ASSERT_EQ(c->transaction(script).text, QString());
    const QStringList after = row(query);
    EXPECT_EQ(after[0], QString(62, QLatin1Char('0')) + QStringLiteral("05"));  // columns 1 and 3
    EXPECT_EQ(after[1], QStringLiteral("7"));
    EXPECT_EQ(after[2], QStringLiteral("2"));
    EXPECT_EQ(after[5], QStringLiteral("Quantity > 0"));
    EXPECT_EQ(after[8], QStringLiteral("syncobj_details"));
    EXPECT_EQ(after[9], QStringLiteral("flt_details"));
    EXPECT_EQ(row(QStringLiteral("SELECT type FROM sysobjects WHERE name = 'flt_details'"))[0].trimmed(), QStringLiteral("RF"));

    // Re-creating the filter procedure elsewhere points the article at it by name.
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nEXEC sp_changearticle 'TransPub', 'Details', 'filter', 'flt_details'\r\n"
                                            "EXEC sp_changearticle 'TransPub', 'Details', upd_cmd, 'CALL upd_details'")).text,
              QString());
    EXPECT_EQ(row(QStringLiteral("SELECT upd_cmd FROM sysarticles WHERE name = 'Details'"))[0], QStringLiteral("CALL upd_details"));

    struct Bad { const char* batch; int native; } bad[] = {
        {"EXEC sp_droparticle @publication='Nothing',@article='Details'", 20026},
        {"EXEC sp_droparticle @publication='TransPub',@article='Nothing'", 20027},
        {"EXEC sp_addarticle @publication='TransPub',@article='Details',@source_object='Sales'", 14030},
        {"EXEC sp_addarticle @publication='TransPub',@article='X',@source_object='Sales',@bogus=1", 8145},
        // The view parameter is @sync_object; the catalogue column's name is no parameter.
        {"EXEC sp_addarticle @publication='TransPub',@article='X',@source_object='Sales',@syncobj='Sales'", 8145},
        {"EXEC sp_changearticle 'TransPub', 'Details', 'colour', 'red'", 14019},
    };
    for (const auto& b : bad)
        EXPECT_EQ(c->transaction(QStringLiteral("USE Shop\r\n") + QLatin1String(b.batch)).native, b.native) << b.batch;
}

TEST_F(ReplicationTest, MergeArticlesFiltersAndPublicationChanges)
{
    const QString query = QStringLiteral(
        "SELECT art.artid, art.column_tracking, art.pre_creation_command, art.schema_option, art.subset_filterclause, pub.name, "
        "srcobj.name, srcobj_owner.name\r\nFROM sysmergearticles as art INNER JOIN sysmergepublications AS pub ON art.pubid=pub.pubid "
        "INNER JOIN sysobjects AS srcobj ON art.objid=srcobj.id INNER JOIN sysusers AS srcobj_owner ON srcobj.uid=srcobj_owner.uid\r\n"
        "WHERE art.name='FredOrders'");
    const QStringList art = row(query);
    EXPECT_EQ(art[1], QStringLiteral("0"));
    EXPECT_EQ(art[7], QStringLiteral("fred"));
    const Fetched filters = c->query(QStringLiteral("USE Shop\r\nSELECT filtername, join_articlename, join_filterclause, join_unique_key\r\n"
                                                    "FROM sysmergesubsetfilters\r\nWHERE artid='%1'").arg(art[0]));
    ASSERT_EQ(filters.rows.size(), 1u);
    EXPECT_EQ(filters.rows[0], (QStringList{QStringLiteral("ByOrder"), QStringLiteral("Orders"),
                                            QStringLiteral("Orders.OrderID = FredOrders.OrderID"), QStringLiteral("1")}));
    EXPECT_EQ(filters.types[0], SQL_WVARCHAR);

    ASSERT_EQ(c->transaction(QStringLiteral(
                  "USE Shop\r\nEXEC sp_dropmergefilter @publication='MergePub',@article='FredOrders',@filtername='ByOrder'\r\n"
                  "EXEC sp_dropmergearticle @publication='MergePub',@article='FredOrders'\r\nGO\r\n"
                  "EXEC sp_addmergearticle @publication='MergePub',@article='FredOrders',@source_object='Orders',@source_owner='fred',"
                  "@schema_option=0xF1,@status=0x01,@column_tracking=true,@type='table',@pre_creation_cmd='truncate',"
                  "@description='again'\r\nGO\r\nEXEC sp_changepublication 'SnapPub', 'sync_method', 'native'\r\n"
                  "EXEC sp_changepublication 'TransPub', 'status', 0\r\n"
                  "EXEC sp_changemergepublication 'MergePub', 'description', 'merged'")).text,
              QString());
    const QStringList again = row(query);
    EXPECT_NE(again[0], art[0]);
    EXPECT_EQ(again[1], QStringLiteral("1"));
    EXPECT_EQ(again[2], QStringLiteral("3"));
    EXPECT_EQ(row(QStringLiteral("SELECT status FROM syspublications WHERE name = 'TransPub'"))[0], QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT description FROM sysmergepublications WHERE name = 'MergePub'"))[0], QStringLiteral("merged"));
}

TEST_F(ReplicationTest, RenamesKeepArticlesAndMergeIsSevenOnly)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nEXEC sp_rename 'dbo.orders', 'orders_renamed', 'OBJECT'")).text, QString());
    EXPECT_EQ(row(QStringLiteral("SELECT srcobj.name FROM sysmergearticles AS art INNER JOIN sysobjects AS srcobj ON art.objid=srcobj.id "
                                 "WHERE art.name='Orders'"))[0],
              QStringLiteral("orders_renamed"));
    OdbcClient old;
    open(old, QStringLiteral("Beta"));
    EXPECT_EQ(old.error(QStringLiteral("EXEC sp_addmergearticle @publication='x'")).native, 2812);
    EXPECT_EQ(old.error(QStringLiteral("SELECT name FROM sysmergearticles")).native, 208);
}

namespace {

// The options of publications as the servers keep them: the defaults of
// sp_addpublication and sp_addmergepublication, their changes by the bare
// digits and numbers the drivers send, and the changes the servers refuse.
TEST_F(ReplicationTest, PublicationOptionsHaveTheServersDefaultsAndChange)
{
    EXPECT_EQ(row(QStringLiteral("SELECT allow_anonymous, allow_pull, allow_push, enabled_for_internet, immediate_sync, "
                                 "independent_agent, retention, sync_method FROM syspublications WHERE name = 'TransPub'")),
              (QStringList{u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"336"_s, u"0"_s}));
    EXPECT_EQ(row(QStringLiteral("SELECT allow_anonymous, allow_pull, allow_push, centralized_conflicts, dynamic_filters, "
                                 "enabled_for_internet, retention, sync_mode FROM sysmergepublications WHERE name = 'MergePub'")),
              (QStringList{u"0"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"14"_s, u"0"_s}));

    struct Change {
        const char* procedure;
        const char* publication;
        const char* property;
        const char* value;
        const char* table;
        const char* column;  // null: refused
        const char* stored;  // or the error number
    };
    const Change cases[] = {
        {"sp_changepublication", "TransPub", "allow_anonymous", "1", "syspublications", "allow_anonymous", "1"},
        {"sp_changepublication", "TransPub", "allow_push", "0", "syspublications", "allow_push", "0"},
        {"sp_changepublication", "TransPub", "immediate_sync", "'true'", "syspublications", "immediate_sync", "1"},
        {"sp_changepublication", "TransPub", "independent_agent", "1", "syspublications", "independent_agent", "1"},
        {"sp_changepublication", "TransPub", "enabled_for_internet", "1", "syspublications", "enabled_for_internet", "1"},
        {"sp_changepublication", "TransPub", "allow_pull", "1", "syspublications", "allow_pull", "1"},
        {"sp_changepublication", "TransPub", "retention", "48", "syspublications", "retention", "48"},
        {"sp_changepublication", "TransPub", "retention", "-1", "syspublications", nullptr, "20050"},
        {"sp_changepublication", "TransPub", "allow_push", "2", "syspublications", nullptr, "20003"},
        {"sp_changepublication", "TransPub", "sync_mode", "'char'", "syspublications", nullptr, "14019"},
        {"sp_changepublication", "SnapPub", "sync_method", "'char'", "syspublications", "sync_method", "1"},
        {"sp_changemergepublication", "MergePub", "allow_anonymous", "1", "sysmergepublications", "allow_anonymous", "1"},
        {"sp_changemergepublication", "MergePub", "allow_pull", "0", "sysmergepublications", "allow_pull", "0"},
        {"sp_changemergepublication", "MergePub", "allow_push", "0", "sysmergepublications", "allow_push", "0"},
        {"sp_changemergepublication", "MergePub", "centralized_conflicts", "0", "sysmergepublications",
         "centralized_conflicts", "0"},
        {"sp_changemergepublication", "MergePub", "enabled_for_internet", "1", "sysmergepublications",
         "enabled_for_internet", "1"},
        {"sp_changemergepublication", "MergePub", "retention", "30", "sysmergepublications", "retention", "30"},
        {"sp_changemergepublication", "MergePub", "sync_mode", "'char'", "sysmergepublications", "sync_mode", "1"},
        {"sp_changemergepublication", "MergePub", "dynamic_filters", "1", "sysmergepublications", nullptr, "14019"},
        {"sp_changemergepublication", "MergePub", "sync_method", "'char'", "sysmergepublications", nullptr, "14019"},
    };
    for (const Change& k : cases) {
        SCOPED_TRACE(std::string(k.procedure) + " " + k.property + " " + k.value);
        const QString script = QStringLiteral("USE Shop\r\nEXEC %1 '%2', '%3', %4")
                                   .arg(QLatin1String(k.procedure), QLatin1String(k.publication),
                                        QLatin1String(k.property), QLatin1String(k.value));
        if (!k.column) {
            EXPECT_EQ(c->error(script).native, QString::fromLatin1(k.stored).toInt());
            continue;
        }
        ASSERT_EQ(c->transaction(script).text, QString());
        EXPECT_EQ(row(QStringLiteral("SELECT %1 FROM %2 WHERE name = '%3'")
                          .arg(QLatin1String(k.column), QLatin1String(k.table), QLatin1String(k.publication)))[0],
                  QLatin1String(k.stored));
    }
}

// An article's schema option changed by its hexadecimal text, as the drivers
// send it; a text that is no hexadecimal number is refused.
TEST_F(ReplicationTest, AnArticlesSchemaOptionChangesByItsHexadecimalText)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nEXEC sp_changearticle 'TransPub', 'Details', 'schema_option', "
                                            "'0x00000000000000F3'")).text,
              QString());
    EXPECT_EQ(row(QStringLiteral("SELECT schema_option FROM sysarticles WHERE name = 'Details'"))[0],
              QStringLiteral("00000000000000F3"));
    EXPECT_EQ(c->error(QStringLiteral("USE Shop\r\nEXEC sp_changearticle 'TransPub', 'Details', 'schema_option', '0xZZ'")).native,
              8114);
    EXPECT_EQ(row(QStringLiteral("SELECT schema_option FROM sysarticles WHERE name = 'Details'"))[0],
              QStringLiteral("00000000000000F3"));
}

// A 6.50 server's publications have none of the 7.0 options.
TEST_F(ReplicationTest, TheOptionsOfSevenAreUnknownToASixFiftyServer)
{
    OdbcClient old;
    open(old, QStringLiteral("Beta"));
    ASSERT_EQ(old.transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    ASSERT_EQ(old.transaction(QStringLiteral("USE Shop\r\nEXEC sp_addpublication @publication='P', @repl_freq='snapshot'")).text,
              QString());
    EXPECT_EQ(old.error(QStringLiteral("USE Shop\r\nEXEC sp_changepublication 'P', 'allow_push', 1")).native, 14019);
    EXPECT_EQ(old.error(QStringLiteral("USE Shop\r\nSELECT allow_push FROM syspublications")).native, 207);
}

}  // namespace
