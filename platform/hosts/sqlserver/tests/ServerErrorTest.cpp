// The server's errors: native number, SQLSTATE and text, and the transaction
// left as it was before the failing statement.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class ServerErrorTest : public ServerFixture {};

}  // namespace

TEST_F(ServerErrorTest, EachErrorWithItsStateAndTextAndTheTransactionIntact)
{
    OdbcClient c;
    open(c);
    ASSERT_EQ(c.transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    ASSERT_EQ(c.transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE t (a int)\r\nGO\r\nCREATE RULE r AS @x > 0\r\nGO\r\n"
                                           "EXEC sp_addtype udt, 'int', 'NULL'\r\nEXEC sp_bindrule 'r', 'udt'")).text, QString());
    struct Case { const char* batch; int native; const char* state; const char* text; } cases[] = {
        {"SELECT name FROM nowhere", 208, "42S02", "Invalid object name 'nowhere'."},
        {"SELECT nothing FROM sysobjects", 207, "42S22", "Invalid column name 'nothing'."},
        {"SELECT instrig FROM sysobjects", 207, "42S22", "Invalid column name 'instrig'."},
        {"SELECT keys1 FROM sysindexes", 207, "42S22", "Invalid column name 'keys1'."},
        {"SELECT name\r\nFROM sysobjects WHERE", 170, "42000", "Line 2: Incorrect syntax near 'WHERE'."},
        {"SELECT key.name FROM sysobjects key", 156, "42000", "Line 1: Incorrect syntax near the keyword 'KEY'."},
        {"SELECT 'open", 105, "42000", "Unclosed quotation mark before the character string 'open'."},
        {"SELECT 1\r\nCREATE VIEW v AS SELECT 1", 111, "42000", "'CREATE VIEW' must be the first statement in a query batch."},
        {"CREATE TABLE t (b int)", 2714, "42S01", "There is already an object named 't' in the database."},
        {"DROP PROCEDURE nothing", 3701, "42S02",
         "Cannot drop the procedure 'nothing', because it does not exist in the system catalog."},
        {"DROP RULE r", 3716, "42000", "The rule 'r' cannot be dropped because it is bound to one or more column."},
        {"USE nowhere", 911, "42000",
         "Could not locate entry in sysdatabases for database 'nowhere'. No entry found with that name. Make sure that the "
         "name is entered correctly."},
        {"CREATE DATABASE Other", 226, "25000", "CREATE DATABASE statement not allowed within multi-statement transaction."},
        {"EXEC sp_rename 't', 'r', 'OBJECT'", 15335, "42000",
         "Error: The @newname value 'r' is already in use as a object name and would cause a duplicate that is not permitted."},
        {"EXEC sp_rename 'nothing', 'x', 'OBJECT'", 15248, "42000",
         "Error: The parameter @oldname is either ambiguous or the claimed @objtype (OBJECT) is wrong."},
        {"SELECT 1 FROM sysobjects WHERE name = 'x' GO", 170, "42000", "Line 1: Incorrect syntax near 'GO'."},
    };
    for (const auto& k : cases) {
        c.autocommit(false);
        c.query(QStringLiteral("USE Shop\r\nEXEC sp_addtype marker, 'int', 'NULL'\r\nSELECT 1"));
        const Diag d = c.error(QString::fromUtf8(k.batch));
        EXPECT_EQ(d.native, k.native) << k.batch;
        EXPECT_EQ(d.state, QLatin1String(k.state)) << k.batch;
        EXPECT_EQ(d.text, QStringLiteral("[kxsqlsrv][SQL Server]") + QString::fromUtf8(k.text)) << k.batch;
        // Only the failing statement was undone: the marker of the open transaction stays.
        EXPECT_EQ(c.query(QStringLiteral("USE Shop\r\nSELECT name FROM systypes WHERE name = 'marker'")).rows.size(), 1u) << k.batch;
        c.endTran(false);
        c.autocommit(true);
    }
    EXPECT_EQ(c.query(QStringLiteral("USE Shop\r\nSELECT name FROM systypes WHERE name = 'marker'")).rows.size(), 0u);
}

TEST_F(ServerErrorTest, SyntaxErrorsAsEachVersionWordsThem)
{
    struct Case { const char* server; const char* batch; int native; const char* text; } cases[] = {
        {"Alpha", "SELECT name\r\nFROM", 170, "Line 2: Incorrect syntax near 'FROM'."},
        {"Beta", "SELECT name\r\nFROM", 102, "Incorrect syntax near 'FROM'."},
        {"Alpha", "USE master\r\nGO", 170, "Line 2: Incorrect syntax near 'GO'."},
        {"Beta", "SELECT [name] FROM sysobjects", 102, "Incorrect syntax near '['."},
        {"Beta", "SELECT name FROM sysobjects view", 156, "Incorrect syntax near the keyword 'VIEW'."},
        {"Alpha", "SELECT name FROM sysobjects view", 156, "Line 1: Incorrect syntax near the keyword 'VIEW'."},
    };
    for (const auto& k : cases) {
        OdbcClient c;
        open(c, QLatin1String(k.server));
        const Diag d = c.error(QString::fromUtf8(k.batch));
        EXPECT_EQ(d.native, k.native) << k.batch;
        EXPECT_EQ(d.text, QStringLiteral("[kxsqlsrv][SQL Server]") + QLatin1String(k.text)) << k.batch;
    }
}

TEST_F(ServerErrorTest, QuotedIdentifierRulesTheRestOfTheBatchAndTheSession)
{
    OdbcClient c;
    open(c);
    // On at connect: "name" is a column; switched off, a string.
    EXPECT_EQ(c.query(QStringLiteral("SELECT \"name\" FROM sysdatabases WHERE dbid = 1")).rows.at(0).at(0), QStringLiteral("master"));
    const Fetched off = c.query(QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nSELECT \"name\" FROM sysdatabases WHERE dbid = 1"));
    EXPECT_EQ(off.rows.at(0).at(0), QStringLiteral("name"));
    EXPECT_EQ(c.query(QStringLiteral("SELECT \"name\" FROM sysdatabases WHERE dbid = 1")).rows.at(0).at(0), QStringLiteral("name"));
    // A driver's script written for ON fails under OFF and leaves nothing behind.
    c.query(QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nSELECT 1"));
    const QString script = QStringLiteral("SET QUOTED_IDENTIFIER %1\r\nUSE master\r\nGO\r\nCREATE RULE \"Pattern Rule\" AS @v LIKE 'x'");
    EXPECT_EQ(c.transaction(script.arg(QStringLiteral("OFF"))).native, 170);
    EXPECT_EQ(c.transaction(script.arg(QStringLiteral("ON"))).native, 0);
    EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM sysobjects WHERE type = 'R'")).rows.size(), 1u);
}

TEST_F(ServerErrorTest, TypesOfEachVersion)
{
    struct Case { const char* server; const char* type; int native; } cases[] = {
        {"Alpha", "nvarchar(10)", 0}, {"Alpha", "uniqueidentifier", 0}, {"Beta", "nvarchar(10)", 2715},
        {"Beta", "uniqueidentifier", 2715}, {"Beta", "numeric(5,2)", 0}, {"Alpha", "nothing", 2715},
    };
    int n = 0;
    for (const auto& k : cases) {
        OdbcClient c;
        open(c, QLatin1String(k.server));
        EXPECT_EQ(c.transaction(QStringLiteral("CREATE TABLE t%1 (a %2)").arg(++n).arg(QLatin1String(k.type))).native, k.native) << k.type;
    }
}

TEST_F(ServerErrorTest, UnimplementedStatementsNameThemselves)
{
    OdbcClient c;
    open(c);
    struct Case { const char* batch; const char* kind; } cases[] = {
        {"INSERT INTO t VALUES (1)", "this statement: INSERT INTO t VALUES (1)"},
        {"EXEC sp_who 'x'", "the procedure sp_who: EXEC sp_who 'x'"},
        {"SELECT name FROM sysobjects GROUP BY name", "GROUP BY over the system tables"},
    };
    for (const auto& k : cases) {
        const Diag d = c.error(QString::fromUtf8(k.batch));
        EXPECT_EQ(d.state, QStringLiteral("HYC00")) << k.batch;
        EXPECT_TRUE(d.text.startsWith(QStringLiteral("[kxsqlsrv]The SQL Server stand-in does not implement ") + QLatin1String(k.kind)))
            << d.text.toStdString();
    }
}

TEST_F(ServerErrorTest, HostileNamesRoundTrip)
{
    OdbcClient c;
    open(c);
    const QStringList names{QStringLiteral("it's"), QStringLiteral("a]b"), QStringLiteral("say \"hi\""), QStringLiteral("x;y"),
                            QStringLiteral("--z"), QStringLiteral("/*c*/"), QStringLiteral("two\nlines")};
    for (const QString& n : names) {
        QString bracketed = n;
        bracketed.replace(QLatin1Char(']'), QStringLiteral("]]"));
        QString literal = n;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString db = QLatin1Char('[') + bracketed + QLatin1Char(']');
        ASSERT_EQ(c.transaction(QStringLiteral("CREATE DATABASE %1").arg(db)).text, QString()) << n.toStdString();
        ASSERT_EQ(c.transaction(QStringLiteral("USE %1\r\nGO\r\nCREATE PROCEDURE %1 AS SELECT 1").arg(db)).text, QString());
        const Fetched f = c.query(QStringLiteral("USE %1\r\nSELECT name FROM sysobjects WHERE name = '%2'").arg(db, literal));
        ASSERT_EQ(f.rows.size(), 1u) << n.toStdString();
        EXPECT_EQ(f.rows[0][0], n);
        EXPECT_EQ(c.query(QStringLiteral("USE master\r\nSELECT name FROM sysdatabases WHERE name = '%1'").arg(literal)).rows.size(), 1u);
    }
    // No name became a path: the server folder holds only numbered files.
    const QStringList files = QDir(dir.path() + QLatin1String("/servers/Alpha")).entryList(QDir::Files);
    for (const QString& f : files)
        EXPECT_TRUE(f == QLatin1String("server.ini") || f == QLatin1String("master.db") || f.endsWith(QLatin1String(".db")) ||
                    f.endsWith(QLatin1String("-journal")))
            << f.toStdString();
    EXPECT_EQ(files.size(), 2 + names.size());
}

TEST_F(ServerErrorTest, NestedJoinChainOfTheArticleQueryRuns)
{
    OdbcClient c;
    open(c);
    const Fetched f = c.query(QStringLiteral(
        "USE master\r\nSELECT pub.name, art.name, srcobj.name AS src, syncobj_owner.name, filt.name\r\n"
        "FROM dbo.sysusers syncobj_owner INNER JOIN dbo.sysobjects syncobj ON syncobj_owner.uid = syncobj.uid RIGHT OUTER JOIN "
        "dbo.sysusers srcobj_owner INNER JOIN dbo.sysobjects srcobj ON srcobj_owner.uid = srcobj.uid INNER JOIN "
        "dbo.syspublications pub INNER JOIN dbo.sysarticles art ON pub.pubid = art.pubid ON srcobj.id = art.objid ON "
        "syncobj.id = art.sync_objid LEFT OUTER JOIN dbo.sysusers filt_owner INNER JOIN dbo.sysobjects filt ON "
        "filt_owner.uid = filt.uid ON art.filter = filt.id\r\nWHERE art.objid=0x7FFFFFFF"));
    EXPECT_EQ(f.columns, (QStringList{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("src"), QStringLiteral("name"),
                                      QStringLiteral("name")}));
    EXPECT_EQ(f.rows.size(), 0u);
}

TEST_F(ServerErrorTest, LimitsOfNestingAndLocks)
{
    OdbcClient a;
    open(a);
    const QString deep = QStringLiteral("SELECT ") + QString(300, QLatin1Char('(')) + QStringLiteral("1") + QString(300, QLatin1Char(')'));
    EXPECT_EQ(a.error(deep).native, 191);
    const QString fine = QStringLiteral("SELECT ") + QString(50, QLatin1Char('(')) + QStringLiteral("1") + QString(50, QLatin1Char(')'));
    EXPECT_EQ(a.query(fine).rows.at(0).at(0), QStringLiteral("1"));

    // A writer holding its transaction open makes another writer wait 5 s, then give up.
    a.autocommit(false);
    a.query(QStringLiteral("EXEC sp_addlogin 'one', 'pw'\r\nSELECT 1"));
    OdbcClient b;
    open(b);
    const Diag d = b.error(QStringLiteral("EXEC sp_addlogin 'two', 'pw'"));
    EXPECT_EQ(d.native, 1222);
    EXPECT_EQ(d.text, QStringLiteral("[kxsqlsrv][SQL Server]Lock request time out period exceeded."));
    a.endTran(true);
    EXPECT_EQ(b.error(QStringLiteral("EXEC sp_addlogin 'two', 'pw'")).native, 0);
}
