// The retail-sales database script, as the test libraries send it (one
// transaction per script), on both server versions.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

const char* const kDb = "kxsq65_Replace_FieldNameWithSp";

QString script(std::initializer_list<const char*> lines, bool go = true)
{
    QStringList all{QStringLiteral("USE %1").arg(QLatin1String(kDb))};
    if (go) all << QStringLiteral("GO");
    for (const char* l : lines) all << QString::fromUtf8(l);
    return all.join(QStringLiteral("\r\n"));
}

QList<QString> scripts()
{
    return {
        script({"CREATE RULE range_rule", "AS @range >= $1000 AND @range < $20000"}),
        script({"CREATE RULE list_rule", "AS @list IN ('1389', '0736', '0877')"}),
        script({"CREATE RULE \"Pattern Rule\"", "AS @value LIKE '_ _-%[0-9]'"}),
        script({"CREATE DEFAULT PhoneDefault AS 'unknown'"}),
        script({"CREATE DEFAULT \"Fax Default\" AS '800-555-1212'"}),
        script({"CREATE DEFAULT \"Customer City\" AS 'Chicago'"}),
        script({"CREATE DEFAULT CustomerState AS 'IL'"}),
        script({"EXEC sp_addtype ssn, 'VARCHAR(11)', 'NOT NULL'"}),
        script({"EXEC sp_addtype udtCustomerName, 'VARCHAR(64)', 'NOT NULL'"}),
        script({"EXEC sp_addtype udtPhoneOrFax, 'VARCHAR(32)', 'NOT NULL'"}),
        script({"CREATE TABLE Table1 (", "fldBinary BINARY,", "fldBit BIT,", "fldChar CHAR,", "fldDateTime DATETIME,",
                "fldDecimal DECIMAL,", "fldFloat FLOAT,", "fldImage IMAGE,", "fldInt INT,", "fldMoney MONEY,",
                "fldNumeric NUMERIC,", "fldReal REAL,", "fldSmallDateTime SMALLDATETIME,", "fldSmallInt SMALLINT,",
                "fldSmallMoney SMALLMONEY,", "fldText TEXT,", "fldTimestamp TIMESTAMP,", "fldTinyInt TINYINT,",
                "fldVarbinary VARBINARY,", "fldVarchar VARCHAR)"},
               false),
        script({"CREATE TABLE tblSalesOrder (", "OrderID INT IDENTITY(1,1) PRIMARY KEY CLUSTERED,", "CustomerID INT,",
                "OrderDate DATETIME)"},
               false),
        script({"CREATE TABLE tblCustomer (", "CustomerID INT IDENTITY(1,1) PRIMARY KEY CLUSTERED,", "Name udtCustomerName,",
                "Phone udtPhoneOrFax,", "Fax udtPhoneOrFax,", "\"Date Of Birth\" DATETIME,", "\"Number of Dependents\" SMALLINT)"},
               false),
        script({"CREATE TABLE jobs (", "job_id SMALLINT IDENTITY(1,1) PRIMARY KEY CLUSTERED,",
                "job_desc VARCHAR(50) NOT NULL DEFAULT 'New Position - title not formalized yet',",
                "min_lvl TINYINT NOT NULL CHECK (min_lvl >= 10),", "max_lvl TINYINT NOT NULL CHECK (max_lvl <= 250))", "GO",
                "CREATE TRIGGER reminder ON jobs", "FOR INSERT, UPDATE", "AS RAISERROR (50009, 16, 10)", "GO",
                "CREATE INDEX Index1 ON jobs (job_id)", "GO", "CREATE NONCLUSTERED INDEX \"Index Two\" ON jobs (job_desc)",
                "WITH FILLFACTOR = 100"},
               false),
        script({"CREATE PROCEDURE spOrderInfo", "AS", "SELECT OrderDate, Name", "FROM tblSalesOrder, tblCustomer",
                "WHERE tblSalesOrder.CustomerID = tblCustomer.CustomerID"}),
        script({"CREATE PROCEDURE \"Order Info\"", "AS", "SELECT OrderDate, Name", "FROM tblSalesOrder, tblCustomer",
                "WHERE tblSalesOrder.CustomerID = tblCustomer.CustomerID"}),
        script({"CREATE VIEW View1", "AS SELECT * FROM Table1"}),
        script({"CREATE VIEW \"View Two\"", "AS SELECT job_id, MAX(job_desc) AS JobMax FROM jobs GROUP BY job_id   "}),
        script({"CREATE VIEW vwCustomersByName", "AS SELECT Name,Phone", ",Fax", "FROM tblCustomer", "WHERE Name >= 'Smith'"}),
    };
}

class RetailSalesTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(RetailSalesTest, BuildsTheDatabaseAndDeleteDropsIt)
{
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const QString use = QStringLiteral("USE %1\r\n").arg(QLatin1String(kDb));
    ASSERT_EQ(c.transaction(QStringLiteral("USE master\r\nCREATE DATABASE %1").arg(QLatin1String(kDb))).text, QString());
    for (const QString& s : scripts()) ASSERT_EQ(c.transaction(s).text, QString()) << s.toStdString();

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
