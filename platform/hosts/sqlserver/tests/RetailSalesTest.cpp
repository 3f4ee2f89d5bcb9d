// The retail-sales database script, as the test libraries send it (one
// transaction per script), on both server versions.
#include "ServerFixture.h"

#include <RetailSalesScripts.h>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

const char* const kDb = "kxsq65_Replace_FieldNameWithSp";

class RetailSalesTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(RetailSalesTest, BuildsTheDatabaseAndDeleteDropsIt)
{
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const QString use = QStringLiteral("USE %1\r\n").arg(QLatin1String(kDb));
    ASSERT_EQ(c.transaction(QStringLiteral("USE master\r\nCREATE DATABASE %1").arg(QLatin1String(kDb))).text, QString());
    for (const QString& s : retailsales::scripts(QLatin1String(kDb))) ASSERT_EQ(c.transaction(s).text, QString()) << s.toStdString();

    // 19 objects in six collections.
    const Fetched kinds = c.query(use + QStringLiteral(
        "SELECT type, category FROM sysobjects WHERE type IN ('U', 'V', 'P', 'R') OR (type = 'D' AND category = 0) "
        "ORDER BY type"));
    QMap<QString, int> count;
    for (const auto& row : kinds.rows) ++count[row[0].trimmed()];
    EXPECT_EQ(count.value(QStringLiteral("U")), 4);
    EXPECT_EQ(count.value(QStringLiteral("V")), 3);
    EXPECT_EQ(count.value(QStringLiteral("P")), 2);
    EXPECT_EQ(count.value(QStringLiteral("R")), 3);
    EXPECT_EQ(count.value(QStringLiteral("D")), 4);
    EXPECT_EQ(c.query(use + QStringLiteral("SELECT systypes.name, systypes.uid, sysusers.name\r\nFROM systypes INNER JOIN "
                                           "sysusers ON systypes.uid=sysusers.uid\r\nWHERE systypes.usertype>100"))
                  .rows.size(),
              3u);

    // jobs: trigger, checks, column default, indexes with their keys.
    const Fetched jobs = c.query(use + QStringLiteral("SELECT type, name FROM sysobjects WHERE type IN ('TR', 'C', 'D', 'K') "
                                                      "AND category <> 0 OR type IN ('TR', 'C', 'K') ORDER BY type, name"));
    QStringList types;
    for (const auto& row : jobs.rows) types << row[0].trimmed();
    EXPECT_EQ(types.count(QStringLiteral("TR")), 1);
    EXPECT_EQ(types.count(QStringLiteral("C")), 2);
    EXPECT_EQ(types.count(QStringLiteral("D")), 1);
    EXPECT_EQ(types.count(QStringLiteral("K")), 3);
    const Fetched idx = c.query(use + QStringLiteral(
        "SELECT sysindexes.name, sysindexes.status, sysindexes.OrigFillFactor, sysindexes.keycnt\r\n"
        "FROM sysindexes INNER JOIN sysobjects ON sysindexes.id=sysobjects.id\r\n"
        "WHERE sysobjects.name='jobs' AND keys%1 IS NOT NULL ORDER BY indid").arg(QLatin1String(GetParam()) == QLatin1String("Beta") ? "1" : ""));
    ASSERT_EQ(idx.rows.size(), 3u);
    EXPECT_TRUE(idx.rows[0][0].startsWith(QLatin1String("PK__jobs__")));
    EXPECT_EQ(idx.rows[0][1], QStringLiteral("%1").arg(2 | 16 | 2048));
    EXPECT_EQ(idx.rows[1][0], QStringLiteral("Index1"));
    EXPECT_EQ(idx.rows[1][3], QStringLiteral("2"));  // key plus locator
    EXPECT_EQ(idx.rows[2][0], QStringLiteral("Index Two"));
    EXPECT_EQ(idx.rows[2][2], QStringLiteral("100"));
    const Fetched seed = c.query(use + QStringLiteral("SELECT IDENT_SEED('jobs'), IDENT_INCR('jobs'), IDENT_SEED('Table1')"));
    EXPECT_EQ(seed.rows[0], (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("<NULL>")}));

    // View columns come from the select lists, the star expanded.
    const Fetched v1 = c.query(use + QStringLiteral("SELECT col.name FROM syscolumns AS col INNER JOIN sysobjects AS tbl ON "
                                                    "col.id=tbl.id\r\nAND tbl.name='View1'\r\nORDER BY col.colid"));
    EXPECT_EQ(v1.rows.size(), 19u);
    const Fetched v2 = c.query(use + QStringLiteral("SELECT col.name FROM syscolumns AS col INNER JOIN sysobjects AS tbl ON "
                                                    "col.id=tbl.id\r\nAND tbl.name='View Two'\r\nORDER BY col.colid"));
    ASSERT_EQ(v2.rows.size(), 2u);
    EXPECT_EQ(v2.rows[1][0], QStringLiteral("JobMax"));
    // The stored text is the batch as sent, trailing blanks included.
    const Fetched text = c.query(use + QStringLiteral("SELECT text FROM syscomments INNER JOIN sysobjects ON "
                                                      "syscomments.id = sysobjects.id WHERE sysobjects.name = 'View Two'"));
    ASSERT_EQ(text.rows.size(), 1u);
    EXPECT_EQ(text.rows[0][0], QStringLiteral("CREATE VIEW \"View Two\"\r\nAS SELECT job_id, MAX(job_desc) AS JobMax FROM "
                                              "jobs GROUP BY job_id   \r\n"));

    // Delete: asks, then drops.
    const Fetched there = c.query(QStringLiteral("USE master\r\nSELECT Name FROM sysdatabases WHERE Name='%1'").arg(QLatin1String(kDb)));
    ASSERT_EQ(there.rows.size(), 1u);
    ASSERT_EQ(c.transaction(QStringLiteral("USE master\r\nDROP DATABASE %1").arg(QLatin1String(kDb))).text, QString());
    EXPECT_EQ(c.query(QStringLiteral("USE master\r\nSELECT Name FROM sysdatabases WHERE Name='%1'").arg(QLatin1String(kDb))).rows.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, RetailSalesTest, ::testing::Values("Alpha", "Beta"));
