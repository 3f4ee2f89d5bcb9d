// The batches of the era's scripts: each is accepted, answered as not
// implemented (naming what), or refused with the server's error number, as
// each version would; nothing of a refused batch stays. And what the
// settings of a script change: how later batches are read, how NULL compares.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class BatchFormTest : public ServerFixture {};

enum Outcome { Accepted, NotImplemented, Refused };

struct Case {
    const char* server;   // Alpha = 7.00, Beta = 6.50
    const char* batch;
    Outcome outcome;
    int native;           // Refused: the server's number
    const char* what;     // NotImplemented: what the answer names
};

const Case kCases[] = {
    // Tables as the 7.00 scripting writes them.
    {"Alpha",
     "CREATE TABLE [dbo].[t1] (\r\n\t[id] [int] IDENTITY (1, 1) NOT NULL ,\r\n\t[name] [nvarchar] (40) NULL ,\r\n"
     "\t[note] [ntext] NULL \r\n) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]",
     Accepted, 0, ""},
    {"Alpha", "CREATE TABLE t2 (id int NOT NULL IDENTITY (100, 5), a int NULL)", Accepted, 0, ""},
    {"Alpha", "CREATE TABLE t2 (id int IDENTITY (1, 1) NOT FOR REPLICATION NOT NULL)", Accepted, 0, ""},
    {"Alpha", "CREATE TABLE t2 (id int NOT NULL) ON [DEFAULT]", Accepted, 0, ""},
    {"Alpha", "CREATE TABLE t3 (id int CONSTRAINT pk_t3 PRIMARY KEY CLUSTERED WITH FILLFACTOR = 90 ON [PRIMARY], x int NULL)",
     Accepted, 0, ""},
    {"Alpha",
     "ALTER TABLE [dbo].[orders] WITH NOCHECK ADD \r\n\tCONSTRAINT [PK_orders] PRIMARY KEY  CLUSTERED \r\n\t(\r\n\t\t[id]\r\n"
     "\t)  ON [PRIMARY] ",
     Accepted, 0, ""},
    {"Alpha",
     "ALTER TABLE [dbo].[orders] ADD \r\n\tCONSTRAINT [DF_orders_amount] DEFAULT (0) FOR [amount],\r\n"
     "\tCONSTRAINT [CK_orders] CHECK ([amount] >= 0),\r\n\tCONSTRAINT [UQ_orders] UNIQUE NONCLUSTERED ([cust], [id])",
     Accepted, 0, ""},
    {"Alpha", " CREATE  INDEX [ix_cust] ON [dbo].[orders]([cust]) ON [PRIMARY]", Accepted, 0, ""},
    {"Alpha",
     "CREATE TABLE t4 (a dec(10,2), b numeric(12,4), c character(5), d integer, e double precision, f char varying(9), "
     "g national character varying(30), h national char(2), i binary varying(4))",
     Accepted, 0, ""},
    {"Beta", "CREATE TABLE t4 (id int IDENTITY (1, 1) NOT NULL, b dec(5,2), c integer, d double precision, e character(3))",
     Accepted, 0, ""},
    {"Beta", "CREATE TABLE t5 (a int NOT NULL) ON [PRIMARY]", Refused, 102, ""},
    {"Beta", "CREATE TABLE t5 (a text NULL) TEXTIMAGE_ON deflt", Refused, 102, ""},
    {"Alpha", "CREATE TABLE t5 (a int NOT NULL) ON", Refused, 170, ""},

    // View bodies (the driver re-creates views from their text).
    {"Alpha", "CREATE VIEW v1 AS SELECT id, CASE WHEN amount > 100 THEN 'big' ELSE 'small' END AS size FROM orders", Accepted, 0, ""},
    {"Alpha", "CREATE VIEW v2 AS SELECT o.id, (SELECT name FROM customers c WHERE c.id = o.cust) AS customer FROM orders o",
     Accepted, 0, ""},
    {"Alpha", "CREATE VIEW v3 AS SELECT * FROM orders WHERE cust IN (SELECT id FROM customers WHERE name LIKE 'A%')", Accepted, 0,
     ""},
    {"Alpha",
     "CREATE VIEW v4 AS SELECT name FROM customers c WHERE EXISTS (SELECT * FROM orders o WHERE o.cust = c.id)\r\n"
     "  AND NOT EXISTS (SELECT 1 FROM orders WHERE amount < 0)",
     Accepted, 0, ""},
    {"Alpha", "CREATE VIEW v5 AS SELECT d.cust, d.total FROM (SELECT cust, SUM(amount) AS total FROM orders GROUP BY cust) AS d",
     Accepted, 0, ""},
    {"Alpha",
     "CREATE VIEW v6 AS SELECT CASE cust WHEN 1 THEN 'one' WHEN 2 THEN 'two' END AS word, CAST(amount AS varchar(20)) AS txt, "
     "COUNT(DISTINCT id) AS n FROM orders WHERE amount > ALL (SELECT amount FROM orders WHERE cust = 0) GROUP BY cust, amount",
     Accepted, 0, ""},
    {"Alpha", "CREATE VIEW v7 AS SELECT TOP 10 PERCENT o.id FROM orders o (NOLOCK) CROSS JOIN customers c WITH CHECK OPTION", Accepted,
     0, ""},
    {"Beta", "CREATE VIEW v8 AS SELECT id, (SELECT name FROM customers WHERE customers.id = orders.cust) AS c FROM orders", Accepted, 0,
     ""},
    {"Alpha", "CREATE VIEW v9 AS SELECT id FROM orders WHERE cust IN (SELECT id FROM nowhere)", Refused, 208, ""},
    {"Alpha", "CREATE VIEW v9 AS SELECT x.a FROM (SELECT id AS a FROM orders) x WHERE EXISTS (SELECT * FROM nowhere)", Refused, 208,
     ""},
    {"Alpha", "CREATE VIEW v9 AS SELECT id FROM (SELECT id FROM orders)", Refused, 170, ""},
    {"Alpha", "CREATE VIEW v9 AS SELECT CASE WHEN id = 1 THEN 2 FROM orders", Refused, 156, ""},

    // Summary rows (both versions have them): WITH ROLLUP, WITH CUBE, GROUPING(), COMPUTE … BY.
    {"Alpha", "CREATE VIEW vr AS SELECT cust, GROUPING(cust) AS g, SUM(amount) AS total FROM orders GROUP BY cust WITH ROLLUP",
     Accepted, 0, ""},
    {"Beta", "CREATE VIEW vr AS SELECT cust, GROUPING(cust) AS g, SUM(amount) AS total FROM orders GROUP BY cust WITH ROLLUP",
     Accepted, 0, ""},
    {"Alpha", "create procedure pc as\r\nselect cust, id, count(*) from orders group by cust, id with cube\r\nselect 1", Accepted, 0, ""},
    {"Beta", "create procedure pc as\r\nselect cust, id, count(*) from orders group by cust, id with cube\r\nselect 1", Accepted, 0, ""},
    {"Alpha", "CREATE PROCEDURE pq AS\r\nSELECT id, amount FROM orders ORDER BY id\r\nCOMPUTE SUM(amount) BY id\r\nCOMPUTE SUM(amount), MAX(amount)",
     Accepted, 0, ""},
    {"Beta", "CREATE PROCEDURE pq AS SELECT cust, amount FROM orders ORDER BY cust COMPUTE AVG(amount) BY cust", Accepted, 0, ""},
    {"Alpha", "CREATE PROCEDURE pw AS SELECT cust FROM orders GROUP BY cust WITH TIES", Refused, 156, ""},
    {"Alpha", "SELECT type, COUNT(*) AS n FROM sysobjects GROUP BY type WITH ROLLUP", NotImplemented, 0, "GROUP BY"},

    // The settings and housekeeping of install scripts: taken, and what they set takes effect.
    {"Alpha", "SET DATEFORMAT dmy\r\nSET NOCOUNT ON\r\nSET ANSI_NULLS ON\r\nSET QUOTED_IDENTIFIER ON", Accepted, 0, ""},
    {"Beta", "set dateformat mdy\r\nset nocount off\r\nset ansi_nulls off\r\nset quoted_identifier off", Accepted, 0, ""},
    {"Alpha", "SET DATEFORMAT qqq", Refused, 2741, ""},
    {"Alpha", "CHECKPOINT", Accepted, 0, ""},
    {"Beta", "CHECKPOINT\r\nUPDATE STATISTICS orders", Accepted, 0, ""},
    {"Alpha", "UPDATE STATISTICS dbo.orders ix_none WITH FULLSCAN", Accepted, 0, ""},
    {"Alpha", "UPDATE STATISTICS orders (s1, s2) WITH SAMPLE 50 PERCENT, NORECOMPUTE", Accepted, 0, ""},
    {"Alpha", "UPDATE STATISTICS nowhere", Refused, 208, ""},
    {"Alpha", "SET IDENTITY_INSERT orders ON", Refused, 8106, ""},
    {"Beta", "SET IDENTITY_INSERT nowhere ON", Refused, 208, ""},
    {"Alpha", "PRINT 'Now at the inserts to orders ....'", Accepted, 0, ""},
    {"Alpha", "PRINT @msg", NotImplemented, 0, "variables"},
    {"Alpha", "SET TEXTSIZE 2048", NotImplemented, 0, "this statement"},
    {"Alpha", "INSERT orders VALUES (1, 2, $3)", NotImplemented, 0, "this statement"},
    {"Alpha", "SELECT id, amount FROM orders WHERE cust = 1", NotImplemented, 0, "reading the rows of tables and views: orders"},
    {"Beta", "SELECT * FROM dbo.customers", NotImplemented, 0, "reading the rows of tables and views: dbo.customers"},
    {"Alpha", "SELECT * FROM nowhere", Refused, 208, ""},

    // Control of flow: read whole, not run.
    {"Alpha",
     "if exists (select * from sysobjects where id = object_id(N'[dbo].[v1]') and OBJECTPROPERTY(id, N'IsView') = 1)\r\n"
     "drop view [dbo].[v1]",
     NotImplemented, 0, "IF"},
    {"Alpha",
     "IF (SELECT COUNT(*) FROM orders) > 0\r\nBEGIN\r\n  PRINT 'rows'\r\n  UPDATE orders SET amount = 0 WHERE id = 1\r\nEND\r\n"
     "ELSE\r\nBEGIN\r\n  INSERT INTO orders (id) SELECT id FROM customers UNION SELECT 2\r\nEND",
     NotImplemented, 0, "IF"},
    {"Alpha", "DECLARE @n int, @s varchar(30)\r\nSELECT @n = COUNT(*) FROM orders\r\nSELECT @s = name FROM customers WHERE id = @n",
     NotImplemented, 0, "DECLARE"},
    {"Alpha", "SELECT @n = COUNT(*), @m = MAX(id) FROM orders", NotImplemented, 0, "variables"},
    {"Alpha", "WHILE @@FETCH_STATUS = 0\r\nBEGIN\r\n  FETCH NEXT FROM c INTO @a\r\n  IF @a > 10 BREAK ELSE CONTINUE\r\nEND",
     NotImplemented, 0, "WHILE"},
    {"Alpha",
     "DECLARE c CURSOR LOCAL FAST_FORWARD FOR SELECT id FROM orders FOR READ ONLY\r\nOPEN c\r\nCLOSE c\r\nDEALLOCATE c",
     NotImplemented, 0, "cursors"},
    {"Alpha", "DECLARE c INSENSITIVE SCROLL CURSOR FOR SELECT id FROM orders FOR UPDATE OF id, cust", NotImplemented, 0, "cursors"},
    {"Alpha", "BEGIN TRANSACTION\r\nUPDATE orders SET amount = amount * 2\r\nIF @@ERROR <> 0 ROLLBACK TRAN ELSE COMMIT TRAN",
     NotImplemented, 0, "transactions"},
    {"Alpha", "BEGIN DISTRIBUTED TRAN\r\nSAVE TRANSACTION here\r\nCOMMIT WORK", NotImplemented, 0, "transactions"},
    {"Alpha", "SET @v = (SELECT MAX(id) FROM orders)", NotImplemented, 0, "variables"},
    {"Alpha", "DECLARE @c CURSOR\r\nSET @c = CURSOR FORWARD_ONLY FOR SELECT id FROM orders", NotImplemented, 0, "DECLARE"},
    {"Alpha", "EXEC @rc = sp_helptext 'v1'", NotImplemented, 0, "return values"},
    {"Alpha", "EXECUTE ('SELECT * FROM ' + 'orders')", NotImplemented, 0, "dynamic SQL"},
    {"Alpha", "EXEC @proc @a = 1, @b = DEFAULT WITH RECOMPILE", NotImplemented, 0, "procedure variables"},
    {"Alpha", "retry:\r\nWAITFOR DELAY '00:00:01'\r\nGOTO retry", NotImplemented, 0, "labels"},
    {"Alpha", "RAISERROR ('bad %d', 16, 1, 5) WITH NOWAIT, LOG\r\nRETURN", NotImplemented, 0, "RAISERROR"},
    {"Alpha", "RETURN 1 + 2", NotImplemented, 0, "RETURN"},
    {"Alpha", "IF 1 = 1 IF 2 = 2 SELECT 1 ELSE SELECT 2 ELSE BEGIN DECLARE @x int SET @x = 1 END", NotImplemented, 0, "IF"},
    {"Alpha", "BEGIN\r\n  SELECT name FROM sysobjects\r\n  UPDATE orders SET amount = CASE WHEN amount > 1 THEN 1 ELSE 0 END\r\nEND",
     NotImplemented, 0, "BEGIN"},
    {"Alpha", "SELECT id INTO #copy FROM orders", NotImplemented, 0, "SELECT INTO"},
    {"Beta", "IF 1 = 1 BEGIN SELECT 1 END ELSE SELECT 2", NotImplemented, 0, "IF"},
    {"Beta", "RAISERROR 50001 'the old form'", NotImplemented, 0, "RAISERROR"},
    {"Beta", "DECLARE @n int\r\nSELECT @n = 1", NotImplemented, 0, "DECLARE"},

    // RAISERROR of severity 0 to 10 is a message and the batch runs; from 11
    // it is an error, and a message number or a variable is not run either.
    {"Alpha",
     "execute sp_addtype a1 ,'varchar(11)' ,'NOT NULL'\r\nexecute sp_addtype a2 ,'char(4)' ,'NULL'\r\n\r\n"
     "raiserror('Now at the create table section ....',0,1)\r\n",
     Accepted, 0, ""},
    {"Beta", "execute sp_addtype a1, 'varchar(11)', 'NOT NULL'\r\nraiserror('Now at the create table section ....',0,1)", Accepted, 0, ""},
    {"Alpha", "RAISERROR ('step %d of %s', 10, 1, 3, 'five') WITH NOWAIT", Accepted, 0, ""},
    {"Alpha", "RAISERROR ('failed', 11, 1)", NotImplemented, 0, "RAISERROR"},
    {"Beta", "raiserror('failed',16,1) with log", NotImplemented, 0, "RAISERROR"},
    {"Alpha", "RAISERROR (@msg, 1, 1)", NotImplemented, 0, "RAISERROR"},
    {"Alpha", "RAISERROR ('at %s', 1, 1, @when)", NotImplemented, 0, "RAISERROR"},
    {"Alpha", "RAISERROR (50005, 1, 1)", NotImplemented, 0, "RAISERROR"},

    // 7.00's own forms: syntax errors on 6.50. Neither version has CREATE FUNCTION.
    {"Alpha", "CREATE TABLE lines (qty int NOT NULL, price money NULL, total AS qty * price)", Accepted, 0, ""},
    {"Beta", "CREATE TABLE lines (qty int NOT NULL, price money NULL, total AS qty * price)", Refused, 156, ""},
    {"Alpha", "CREATE TABLE lines (total AS qty * 2, price money NULL)", Refused, 207, ""},
    {"Alpha", "CREATE TABLE lines (qty int NULL, a AS qty + 1, b AS a * 2)", Refused, 1759, ""},
    {"Alpha", "CREATE TABLE lines (qty int NULL, a AS qty + 1 NOT NULL)", Refused, 156, ""},
    {"Alpha", "CREATE PROCEDURE pa @id AS int, @name AS varchar(20) = NULL OUTPUT AS SELECT @id", Accepted, 0, ""},
    {"Beta", "CREATE PROCEDURE pa @id AS int AS SELECT @id", Refused, 156, ""},
    {"Alpha", "ALTER PROCEDURE nothing AS SELECT 1", Refused, 208, ""},
    {"Alpha", "ALTER VIEW nothing AS SELECT 1 AS a", Refused, 208, ""},
    {"Alpha", "ALTER TRIGGER nothing ON orders FOR INSERT AS SELECT 1", Refused, 208, ""},
    {"Alpha", "SELECT 1\r\nALTER VIEW nothing AS SELECT 1 AS a", Refused, 111, ""},
    {"Alpha", "ALTER PROC nothing AS", Refused, 170, ""},
    {"Beta", "ALTER PROCEDURE p AS SELECT 1", Refused, 156, ""},
    {"Beta", "ALTER VIEW v AS SELECT 1 AS a", Refused, 156, ""},
    {"Beta", "ALTER TRIGGER t ON orders FOR INSERT AS SELECT 1", Refused, 156, ""},
    {"Alpha", "CREATE FUNCTION dbo.twice (@n int) RETURNS int AS BEGIN RETURN @n * 2 END", Refused, 170, ""},
    {"Beta", "CREATE FUNCTION twice (@n int) RETURNS int AS BEGIN RETURN @n * 2 END", Refused, 102, ""},

    // Genuine syntax errors keep their numbers.
    {"Alpha", "IF EXISTS (SELECT * FROM orders)\r\nBEGIN\r\nEND", Refused, 156, ""},
    {"Alpha", "BEGIN\r\nSELECT 1", Refused, 170, ""},
    {"Alpha", "END", Refused, 156, ""},
    {"Alpha", "SELECT 1\r\nELSE SELECT 2", Refused, 156, ""},
    {"Alpha", "IF (1 = 1 SELECT 1", Refused, 156, ""},
    {"Alpha", "WHILE BEGIN SELECT 1 END", Refused, 156, ""},
    {"Alpha", "IF 1 = 1", Refused, 170, ""},
    {"Alpha", "DECLARE @x", Refused, 170, ""},
    {"Alpha", "IF 1 = 1 CREATE VIEW w AS SELECT 1 AS a", Refused, 111, ""},
    {"Beta", "IF 1 = 1 BEGIN SELECT 1", Refused, 102, ""},

    // Stored texts: an empty body, or a second CREATE in the batch.
    {"Alpha", "CREATE PROCEDURE p AS", Refused, 170, ""},
    {"Beta", "CREATE PROCEDURE p AS", Refused, 102, ""},
    {"Alpha", "CREATE PROCEDURE p @a int = 1 OUTPUT AS\r\n", Refused, 170, ""},
    {"Alpha", "CREATE PROCEDURE p AS SELECT 1\r\nCREATE PROCEDURE q AS SELECT 2", Refused, 111, ""},
    {"Beta", "CREATE PROC p AS SELECT 1\r\nCREATE PROC q AS SELECT 2", Refused, 111, ""},

    // Each version's reserved words: 6.50 has neither FILE, LEFT, COLUMN nor
    // DENY, but SCROLL; a bare INNER, LEFT or OUTER still joins.
    {"Beta", "CREATE TABLE file (left int, column int, deny int)", Accepted, 0, ""},
    {"Alpha", "CREATE TABLE file (a int)", Refused, 156, ""},
    {"Alpha", "CREATE TABLE t6 (left int)", Refused, 156, ""},
    {"Beta", "CREATE TABLE t6 (scroll int)", Refused, 156, ""},
    {"Alpha", "CREATE TABLE t6 (scroll int)", Accepted, 0, ""},
    {"Beta", "DENY SELECT ON orders TO public", Refused, 156, ""},
    {"Alpha", "DENY SELECT ON orders TO public", Accepted, 0, ""},
    {"Beta", "CREATE VIEW v6 AS SELECT o.id FROM orders o INNER JOIN customers c ON o.cust = c.id LEFT OUTER JOIN "
             "orders p ON p.id = o.id",
     Accepted, 0, ""},
    {"Alpha", "CREATE VIEW w AS SELECT 1 AS a\r\nCREATE VIEW x AS SELECT 2 AS b", Refused, 111, ""},
    {"Alpha", "CREATE TRIGGER tr ON orders FOR INSERT AS\r\nCREATE TRIGGER tr2 ON orders FOR DELETE AS SELECT 1", Refused, 111, ""},
    {"Alpha", "CREATE PROCEDURE p AS\r\nCREATE TABLE #t (a int DEFAULT 0)\r\nEXEC ('CREATE VIEW x AS SELECT 1 AS a')", Accepted, 0, ""},
};

TEST_F(BatchFormTest, EachBatchIsAcceptedNotImplementedOrRefusedAsTheServerWould)
{
    for (const char* server : {"Alpha", "Beta"}) {
        OdbcClient c;
        openShop(c, QLatin1String(server));
        for (const Case& k : kCases) {
            if (qstrcmp(k.server, server) != 0) continue;
            c.autocommit(false);
            c.query(QStringLiteral("EXEC sp_addtype marker, 'int', 'NULL'\r\nSELECT 1"));
            const Diag d = c.error(QString::fromUtf8(k.batch));
            switch (k.outcome) {
            case Accepted:
                EXPECT_EQ(d.text, QString()) << server << ": " << k.batch;
                break;
            case NotImplemented:
                EXPECT_EQ(d.state, QStringLiteral("HYC00")) << server << ": " << k.batch << "\n" << d.text.toStdString();
                EXPECT_TRUE(d.text.startsWith(QStringLiteral("[kxsqlsrv]The SQL Server stand-in does not implement ") +
                                              QLatin1String(k.what)))
                    << server << ": " << k.batch << "\n" << d.text.toStdString();
                break;
            case Refused:
                EXPECT_EQ(d.native, k.native) << server << ": " << k.batch << "\n" << d.text.toStdString();
                break;
            }
            // Only the batch's own statement is undone when it fails.
            EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM systypes WHERE name = 'marker'")).rows.size(), 1u) << k.batch;
            c.endTran(false);
            c.autocommit(true);
        }
    }
}

TEST_F(BatchFormTest, TypeSynonymsAreStoredAsTheirBaseTypes)
{
    struct Expect { const char* column; int seven; int six; } expected[] = {
        {"a", 106, 55}, {"b", 108, 63}, {"c", 175, 47}, {"d", 56, 56}, {"e", 62, 62}, {"f", 167, 39}, {"i", 165, 37},
    };
    for (const char* server : {"Alpha", "Beta"}) {
        OdbcClient c;
        openShop(c, QLatin1String(server));
        const bool seven = qstrcmp(server, "Alpha") == 0;
        ASSERT_EQ(c.error(QStringLiteral("CREATE TABLE syn (a dec(10,2), b numeric(12,4), c character(5), d integer, "
                                         "e double precision, f char varying(9), i binary varying(4))")).text,
                  QString());
        EXPECT_EQ(c.error(QStringLiteral("EXEC sp_addtype zip, 'character(5)', 'NOT NULL'")).text, QString());
        const Fetched f = c.query(QStringLiteral("SELECT name, %1, length, prec, scale FROM syscolumns WHERE id = OBJECT_ID('syn') ORDER BY colid")
                                      .arg(seven ? QStringLiteral("xtype") : QStringLiteral("type")));
        ASSERT_EQ(f.rows.size(), std::size(expected)) << server;
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(f.rows[i][0], QLatin1String(expected[i].column));
            EXPECT_EQ(f.rows[i][1].toInt(), seven ? expected[i].seven : expected[i].six) << server << " " << expected[i].column;
        }
        EXPECT_EQ(f.rows[0][3], QStringLiteral("10"));
        EXPECT_EQ(f.rows[0][4], QStringLiteral("2"));
        EXPECT_EQ(f.rows[2][2], QStringLiteral("5"));
        const Fetched zip = c.query(QStringLiteral("SELECT length, allownulls FROM systypes WHERE name = 'zip'"));
        ASSERT_EQ(zip.rows.size(), 1u);
        EXPECT_EQ(zip.rows[0][0], QStringLiteral("5"));
    }
}

TEST_F(BatchFormTest, ViewBodiesKeepTheirTextAndNameTheirColumns)
{
    OdbcClient c;
    openShop(c, QStringLiteral("Alpha"));
    const QString body = QStringLiteral(
        "CREATE VIEW summary AS\r\nSELECT d.cust, d.total,\r\n  CASE WHEN d.total > 100 THEN 'big' ELSE 'small' END AS size,\r\n"
        "  (SELECT name FROM customers c WHERE c.id = d.cust) AS customer\r\n"
        "FROM (SELECT cust, SUM(amount) AS total FROM orders GROUP BY cust) AS d\r\n"
        "WHERE d.cust IN (SELECT id FROM customers) AND EXISTS (SELECT * FROM orders)");
    ASSERT_EQ(c.error(body).text, QString());
    const Fetched cols = c.query(QStringLiteral("SELECT name FROM syscolumns WHERE id = OBJECT_ID('summary') ORDER BY colid"));
    ASSERT_EQ(cols.rows.size(), 4u);
    EXPECT_EQ(cols.rows[0][0], QStringLiteral("cust"));
    EXPECT_EQ(cols.rows[2][0], QStringLiteral("size"));
    EXPECT_EQ(cols.rows[3][0], QStringLiteral("customer"));
    EXPECT_EQ(c.query(QStringLiteral("SELECT text FROM syscomments WHERE id = OBJECT_ID('summary')")).rows.at(0).at(0), body);
    // A catalog query with CASE runs; one with a subquery is answered as not implemented.
    const Fetched kind = c.query(QStringLiteral(
        "SELECT name, CASE type WHEN 'V' THEN 'view' WHEN 'U' THEN 'table' ELSE 'other' END AS kind FROM sysobjects "
        "WHERE name IN ('summary', 'orders') ORDER BY name"));
    ASSERT_EQ(kind.rows.size(), 2u);
    EXPECT_EQ(kind.rows[0][1], QStringLiteral("table"));
    EXPECT_EQ(kind.rows[1][1], QStringLiteral("view"));
    const Diag d = c.error(QStringLiteral("SELECT name FROM sysobjects WHERE id IN (SELECT id FROM syscolumns)"));
    EXPECT_EQ(d.state, QStringLiteral("HYC00"));
}

TEST_F(BatchFormTest, SettingsHoldForTheSessionAndPrintAnswersItsText)
{
    for (const char* server : {"Alpha", "Beta"}) {
        OdbcClient c;
        openShop(c, QLatin1String(server));
        // QUOTED_IDENTIFIER rules the later batches: "a b" is a string while it is off, a name when on.
        ASSERT_EQ(c.error(QStringLiteral("SET QUOTED_IDENTIFIER OFF")).text, QString());
        ASSERT_EQ(c.error(QStringLiteral("CREATE PROCEDURE quoted AS SELECT \"a b\"")).text, QString()) << server;
        ASSERT_EQ(c.error(QStringLiteral("SET QUOTED_IDENTIFIER ON")).text, QString());
        EXPECT_EQ(c.error(QStringLiteral("CREATE VIEW \"Order Totals\" AS SELECT cust, SUM(amount) AS total FROM orders GROUP BY cust "
                                         "WITH ROLLUP")).text,
                  QString()) << server;
        EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM sysobjects WHERE name = 'Order Totals'")).rows.size(), 1u) << server;
        // ANSI_NULLS: off, "= NULL" and "<> NULL" test for NULL.
        const QString equal = QStringLiteral("SELECT name FROM sysobjects WHERE name = 'orders' AND NULL = NULL");
        const QString unequal = QStringLiteral("SELECT name FROM sysobjects WHERE name = 'orders' AND name <> NULL");
        EXPECT_EQ(c.query(equal).rows.size(), 0u);
        EXPECT_EQ(c.query(unequal).rows.size(), 0u);
        ASSERT_EQ(c.error(QStringLiteral("SET ANSI_NULLS OFF")).text, QString());
        EXPECT_EQ(c.query(equal).rows.size(), 1u) << server;
        EXPECT_EQ(c.query(unequal).rows.size(), 1u) << server;
        ASSERT_EQ(c.error(QStringLiteral("SET ANSI_NULLS ON")).text, QString());
        EXPECT_EQ(c.query(unequal).rows.size(), 0u);
        // PRINT answers its value as a message.
        const std::vector<Fetched> printed = c.run(QStringLiteral("PRINT 'Now at the ' + 'inserts ....'"));
        ASSERT_FALSE(printed.empty());
        ASSERT_FALSE(printed[0].diags.empty());
        EXPECT_EQ(printed[0].diags[0].state, QStringLiteral("01000"));
        EXPECT_TRUE(printed[0].diags[0].text.endsWith(QStringLiteral("Now at the inserts ...."))) << printed[0].diags[0].text.toStdString();
        // IDENTITY_INSERT: a table with an identity column, one table at a time.
        ASSERT_EQ(c.error(QStringLiteral("CREATE TABLE jobs (job_id smallint IDENTITY (1, 1) NOT NULL, d varchar(50) NULL)")).text, QString());
        ASSERT_EQ(c.error(QStringLiteral("CREATE TABLE ranks (id int IDENTITY NOT NULL)")).text, QString());
        EXPECT_EQ(c.error(QStringLiteral("SET IDENTITY_INSERT jobs ON")).text, QString()) << server;
        EXPECT_EQ(c.error(QStringLiteral("SET IDENTITY_INSERT jobs ON")).text, QString());
        EXPECT_EQ(c.error(QStringLiteral("SET IDENTITY_INSERT ranks ON")).native, 8107) << server;
        EXPECT_EQ(c.error(QStringLiteral("SET IDENTITY_INSERT jobs OFF\r\nSET IDENTITY_INSERT ranks ON")).text, QString());
    }
}

}  // namespace
