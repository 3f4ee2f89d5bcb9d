// The catalog queries the drivers send, as they send them (lines joined by
// CR LF, ids written in decimal), each on the version that sends it, over the
// Shop fixture: every one parses, translates and returns its rows.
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

struct Query {
    int versions;            // 1 = 7.00, 2 = 6.50, 3 = both
    std::vector<const char*> lines;
    int rows;                // expected row count, -1: any
};

// %T fred.Orders, %D dbo.orders, %K CK_Qty, %F FK_fred_orders, %R rule r, %V view Sales, %P publication 1
const std::vector<Query>& queries()
{
    static const std::vector<Query> q = {
        {3, {"SELECT sysobjects.name, sysobjects.uid, sysusers.name", "FROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid",
             "WHERE sysobjects.type='U'", "AND ((sysobjects.status & 0x80000000) = 0)"}, 4},
        {3, {"SELECT sysobjects.id, sysobjects.uid", "FROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid",
             "WHERE sysobjects.type='U'", "AND sysobjects.name='Orders'", "AND sysusers.name='fred'"}, 1},
        {3, {"SELECT systypes.name, systypes.uid, sysusers.name", "FROM systypes INNER JOIN sysusers ON systypes.uid=sysusers.uid",
             "WHERE systypes.usertype>100"}, 1},
        {3, {"SELECT systypes.usertype, systypes.uid", "FROM systypes INNER JOIN sysusers ON systypes.uid=sysusers.uid",
             "WHERE systypes.usertype>100", "AND systypes.name='zip_code'", "AND sysusers.name='dbo'"}, 1},
        {3, {"SELECT sysobjects.name, sysobjects.uid, sysusers.name", "FROM sysobjects INNER JOIN sysusers ON sysobjects.uid=sysusers.uid",
             "WHERE sysobjects.type='D'", "AND sysobjects.category=0"}, 0},
        {3, {"SELECT col.name", "FROM syscolumns AS col INNER JOIN sysobjects AS tbl ON col.id=tbl.id", "AND tbl.name='Orders'",
             "ORDER BY col.colid"}, -1},
        {3, {"SELECT number, colid, text, texttype FROM syscomments WHERE id=%R"}, 1},
        {3, {"SELECT name", "FROM sysusers", "WHERE uid=1"}, 1},
        {3, {"SELECT name", "FROM sysobjects", "WHERE id=%T"}, 1},
        {3, {"SELECT sysusers.name, sysprotects.protecttype, sysprotects.action, sysprotects.columns FROM sysusers INNER JOIN sysprotects ON sysprotects.uid=sysusers.uid WHERE sysprotects.id=%V"}, 1},
        {3, {"SELECT uid, USER_NAME(uid), name FROM systypes WHERE domain=%R"}, 1},
        {3, {"SELECT tbl.uid, USER_NAME(tbl.uid), tbl.name, col.name FROM sysobjects AS tbl INNER JOIN syscolumns AS col ON tbl.id=col.id WHERE col.domain=%R"}, 1},
        {3, {"SELECT usertype FROM systypes WHERE name='zip_code'"}, 1},
        {3, {"SELECT id FROM sysobjects WHERE name='Orders' and type='U'"}, 3},
        {3, {"SELECT allownulls", "FROM systypes", "WHERE name='zip_code'", "AND uid=1"}, 1},
        {3, {"SELECT sysobjects.name", "FROM systypes INNER JOIN sysobjects ON systypes.domain=sysobjects.id",
             "WHERE systypes.name='zip_code'", "AND systypes.uid=1"}, 1},
        {1, {"SELECT  col.colid, col.cdefault, col.colstat, type.name, col.domain, col.length, col.name, col.prec, col.scale, col.status, col.xtype",
             "FROM syscolumns AS col INNER JOIN", "systypes AS type ON type.xusertype=col.xusertype", "WHERE id=%T"}, 5},
        {2, {"SELECT  col.colid, col.cdefault, type.name, col.domain, col.length, col.name, col.prec, col.scale, col.status, col.type",
             "FROM syscolumns AS col INNER JOIN", "systypes AS type ON type.usertype=col.usertype", "WHERE id=%T"}, 4},
        {3, {"SELECT IDENT_SEED('dbo.orders')"}, 1},
        {3, {"SELECT col.cdefault", "FROM syscolumns AS col INNER JOIN sysobjects AS const ON col.cdefault=const.id", "WHERE col.id=%S",
             "AND col.colid=2", "AND ((const.category & 0x800) <> 0)"}, 1},
        {3, {"SELECT def.name", "FROM syscolumns AS col INNER JOIN sysobjects AS def ON col.cdefault=def.id", "WHERE col.id=%T",
             "AND col.colid=2", "AND def.category=0"}, 0},
        {3, {"SELECT rul.name", "FROM syscolumns AS col INNER JOIN sysobjects AS rul ON rul.id=col.domain", "WHERE col.id=%T",
             "AND col.colid=2"}, 1},
        {3, {"SELECT chk.name", "FROM sysobjects chk INNER JOIN sysconstraints ON chk.id=sysconstraints.constid", "WHERE chk.type='C'",
             "AND sysconstraints.id=%O", "AND((chk.status & 0x80000000)=0)"}, 1},
        {3, {"SELECT const.status", "FROM sysconstraints AS const INNER JOIN sysobjects AS chk ON const.constid=chk.id",
             "WHERE chk.name='CK_Qty'", "AND chk.type='C'"}, 1},
        {3, {"SELECT chk.id, chk.name, const.status, tbl.name, usr.name", "FROM sysobjects AS chk INNER JOIN",
             "sysconstraints AS const ON chk.id=const.constid INNER JOIN", "sysobjects AS tbl ON const.id=tbl.id INNER JOIN",
             "sysusers AS usr ON tbl.uid=usr.uid", "WHERE chk.type='C'", "AND tbl.id=%O", "AND((const.status & 0x80000000)=0)"}, 1},
        {3, {"SELECT indid, name, OrigFillFactor, status", "FROM sysindexes", "WHERE id=%T", "AND keys IS NOT NULL"}, 1},
        {1, {"SELECT trig.id, trig.name, trig.uid", "FROM sysobjects AS trig", "WHERE trig.type='TR'", "AND trig.parent_obj=%D"}, 2},
        {2, {"SELECT trig.id, trig.name, trig.uid", "FROM sysobjects AS tbl, sysobjects AS trig", "WHERE (trig.id=tbl.instrig",
             "OR trig.id=tbl.updtrig", "OR trig.id=tbl.deltrig)", "AND tbl.id=%D"}, 2},
        {3, {"SELECT refobj.id, refobj.name", "FROM sysobjects AS refobj INNER JOIN sysreferences AS ref ON refobj.id=ref.constid",
             "WHERE ref.fkeyid=%T"}, 1},
        {3, {"SELECT ref.fkey1,  ref.fkey2,  ref.fkey3,  ref.fkey4,", "       ref.fkey5,  ref.fkey6,  ref.fkey7,  ref.fkey8,",
             "       ref.fkey9,  ref.fkey10, ref.fkey11, ref.fkey12,", "       ref.fkey13, ref.fkey14, ref.fkey15, ref.fkey16 ",
             "FROM sysreferences AS ref INNER JOIN sysobjects AS tbl ON ref.fkeyid=tbl.id", "WHERE ref.constid=%F"}, 1},
        {3, {"SELECT reftbl.name", "FROM sysreferences AS ref INNER JOIN sysobjects AS reftbl ON ref.rkeyid=reftbl.id", "WHERE ref.constid=%F"}, 1},
        {3, {"SELECT name, repl_freq", "FROM syspublications"}, -1},
        {1, {"SELECT name", "FROM sysmergepublications"}, -1},
        {3, {"SELECT sysusers.name", "FROM (sysarticles INNER JOIN sysobjects ON sysarticles.objid=sysobjects.id)",
             "INNER JOIN sysusers ON sysobjects.uid=sysusers.uid", "WHERE sysarticles.pubid=1", "AND sysarticles.name='Details'"}, -1},
        {3, {"SELECT filt.name, syncobj.name FROM sysarticles AS art LEFT OUTER JOIN", " sysobjects AS filt ON art.filter=filt.id LEFT OUTER JOIN",
             " sysobjects AS syncobj ON art.sync_objid=syncobj.id", "WHERE art.pubid=1", "AND art.name='Details'"}, -1},
        {3, {"SELECT colid, name FROM dbo.syscolumns WHERE (ID=%T) ORDER BY colid"}, -1},
        {1, {"SELECT filt.join_articlename, filt.join_filterclause, filt.join_unique_key",
             "FROM sysmergesubsetfilters AS filt INNER JOIN sysmergearticles AS art ON filt.artid=art.artid", "WHERE art.name='FredOrders'"}, -1},
        {3, {"SELECT DATABASEPROPERTY('Shop', 'IsQuotedIdentifiersEnabled')"}, 1},
    };
    return q;
}

class CatalogQueryTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(CatalogQueryTest, DriverQueriesRunVerbatim)
{
    const bool seven = QLatin1String(GetParam()) == QLatin1String("Alpha");
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    ASSERT_EQ(c.transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    ASSERT_EQ(c.transaction(QStringLiteral("EXEC sp_addlogin 'fred', 'pw'\r\nEXEC sp_addlogin 'clerk', 'pw'\r\nEXEC sp_addlogin 'sales', 'pw'")).text,
              QString());
    ASSERT_EQ(c.transaction(fixture(seven ? "shop.sql" : "shop65.sql")).text, QString());
    if (seven) {
        ASSERT_EQ(c.transaction(fixture("publications.sql")).text, QString());
    }
    const QStringList ids = c.query(QStringLiteral(
        "USE Shop\r\nSELECT OBJECT_ID('fred.Orders'), OBJECT_ID('dbo.orders'), OBJECT_ID('CK_Qty'), OBJECT_ID('fred.FK_fred_orders'), "
        "OBJECT_ID('r'), OBJECT_ID('Sales'), OBJECT_ID('%1'), OBJECT_ID('sales team.orders')").arg(seven ? "[Order Details]" : "OrderDetails")).rows.at(0);
    for (const Query& q : queries()) {
        if (!(q.versions & (seven ? 1 : 2))) continue;
        QStringList lines{QStringLiteral("USE Shop")};
        for (const char* l : q.lines) lines << QString::fromUtf8(l);
        QString text = lines.join(QStringLiteral("\r\n"));
        text.replace(QStringLiteral("%T"), ids[0]).replace(QStringLiteral("%D"), ids[1]).replace(QStringLiteral("%K"), ids[2]);
        text.replace(QStringLiteral("%F"), ids[3]).replace(QStringLiteral("%R"), ids[4]).replace(QStringLiteral("%V"), ids[5]);
        text.replace(QStringLiteral("%O"), ids[6]).replace(QStringLiteral("%S"), ids[7]);
        if (!seven) text.replace(QStringLiteral("keys IS"), QStringLiteral("keys1 IS"));
        const auto results = c.run(text);
        ASSERT_FALSE(results.empty());
        const Fetched& f = results.back();
        EXPECT_NE(f.code, SQL_ERROR) << text.toStdString() << "\n" << (f.diags.empty() ? "" : f.diags.back().text.toStdString());
        if (q.rows >= 0 && f.code != SQL_ERROR) {
            EXPECT_EQ(int(f.rows.size()), q.rows) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothVersions, CatalogQueryTest, ::testing::Values("Alpha", "Beta"));
