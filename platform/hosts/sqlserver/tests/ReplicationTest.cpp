// The replication procedures as the drivers call them: articles dropped and
// added again with their options, column partitions, filters and sync views,
// publication and merge changes; renames keep the articles.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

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
