// kxsqladmin run loads an install script of the era as its command-line tool
// did: batch by batch, each reported when the stand-in does not implement it
// or it fails, the run going on, a summary at the end; --stop-on-error for
// all or nothing. The script's encoding comes from its byte-order mark, and
// its texts keep the line ends the file has.
#include "ServerFixture.h"

#include <QProcess>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

struct Ran {
    int code = -1;
    QByteArray out, err;
};

class ScriptLoadTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    bool seven() const { return QLatin1String(GetParam()) == QLatin1String("Alpha"); }
    Ran admin(const QStringList& args)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QLatin1String("/kxsqladmin"), args);
        p.waitForFinished(120000);
        return Ran{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // Runs the bytes as a script file on this test's server.
    Ran run(const QByteArray& bytes, const QStringList& extra = {})
    {
        QFile f(dir.path() + QLatin1String("/script.sql"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        f.write(bytes);
        f.close();
        return admin(QStringList{QStringLiteral("run"), QLatin1String(GetParam()), f.fileName()} + extra);
    }
    static QByteArray fixture(const char* name)
    {
        QFile f(QStringLiteral(KXSQL_FIXTURES "/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString storedText(const QString& database, const QString& object)
    {
        OdbcClient c;
        open(c, QLatin1String(GetParam()));
        const Fetched f = c.query(QStringLiteral("USE %1\r\nSELECT text FROM syscomments WHERE id = OBJECT_ID('%2') ORDER BY number, colid")
                                      .arg(database, object));
        QString all;
        for (const QStringList& row : f.rows) all += row.at(0);
        return all;
    }
    static QByteArray utf16(const QString& text, bool little)
    {
        QByteArray out = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (little) out += char(u & 0xFF), out += char(u >> 8);
            else out += char(u >> 8), out += char(u & 0xFF);
        }
        return out;
    }
};

}  // namespace

TEST_P(ScriptLoadTest, TheBookshopScriptLoadsBatchByBatchWithASummary)
{
    // The 7.00 form (bracketed and quoted names, its procedures with CR LF
    // line ends, the rest LF only) and the 6.50 port (quoted names, LF only).
    const QByteArray script = fixture(seven() ? "bookshop.sql" : "bookshop65.sql");
    ASSERT_FALSE(script.isEmpty());
    ASSERT_EQ(script.count("\nGO\n") + script.count("\nGO\r\n"), 100);
    const Ran r = run(script);
    // Not every batch ran, so the run says so in its exit code.
    EXPECT_EQ(r.code, 1) << r.err.constData();
    EXPECT_TRUE(r.err.endsWith("kxsqladmin: 100 batches: 70 ran, 29 not implemented, 1 failed\n")) << r.err.constData();
    // Each batch that did not run is named with its number, line and first line.
    EXPECT_TRUE(r.err.contains("kxsqladmin: batch 6 (line 13) not implemented: if exists (select * from sysdatabases where "
                               "name='bookshop')\n"))
        << r.err.constData();
    EXPECT_TRUE(r.err.contains("kxsqladmin: batch 32 (line 275) not implemented: insert authors\n")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("kxsqladmin: batch 69 (line 380) failed: CREATE NONCLUSTERED INDEX pubnameind ON publishers (pubname) "
                               "[Msg 207: Invalid column name 'pubname'.]\n"))
        << r.err.constData();
    EXPECT_EQ(r.err.count("not implemented: "), 29);
    EXPECT_TRUE(r.out.contains("Now at the create view section ....\n")) << r.out.constData();
    // A RAISERROR of severity 1 is a message, as PRINT's text is.
    EXPECT_TRUE(r.out.contains("Now at the inserts to authors ....\n")) << r.out.constData();

    // What ran is there: tables, the summary views and procedures, the
    // binding; the failed index is not.
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const Fetched objects = c.query(QStringLiteral("USE bookshop\r\nSELECT name, type FROM sysobjects WHERE type IN ('U', 'V', 'P', 'R', 'TR') "
                                                   "OR (type = 'D' AND category = 0) ORDER BY name"));
    QStringList names;
    for (const QStringList& row : objects.rows) names << row.at(0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("authors"), QStringLiteral("byroyalty"), QStringLiteral("discounts"),
                                  QStringLiteral("employee"), QStringLiteral("employee_insupd"), QStringLiteral("jobs"),
                                  QStringLiteral("order lines"), QStringLiteral("Order Lines Of"), QStringLiteral("publishers"),
                                  QStringLiteral("reptq1"), QStringLiteral("reptq2"), QStringLiteral("sales"),
                                  QStringLiteral("Sales By Publisher"), QStringLiteral("Sales Summary"), QStringLiteral("state_default"),
                                  QStringLiteral("stores"), QStringLiteral("Ten Best Sellers"), QStringLiteral("titleauthor"),
                                  QStringLiteral("titles"), QStringLiteral("Titles By Type"), QStringLiteral("titleview"),
                                  QStringLiteral("zip_rule")}))
        << names.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(storedText(QStringLiteral("bookshop"), QStringLiteral("Sales By Publisher")),
              QStringLiteral("CREATE VIEW \"Sales By Publisher\"\nAS\nselect pub_id, grouping(pub_id) AS summary_row, sum(ytd_sales) "
                             "AS sold\nfrom titles\ngroup by pub_id with rollup\n"));
    EXPECT_TRUE(storedText(QStringLiteral("bookshop"), QStringLiteral("reptq2"))
                    .endsWith(seven() ? QStringLiteral("\r\nCOMPUTE avg(ytd_sales) BY pub_id\r\n") : QStringLiteral("\nCOMPUTE avg(ytd_sales) BY pub_id\n")));
    EXPECT_TRUE(storedText(QStringLiteral("bookshop"), QStringLiteral("Order Lines Of"))
                    .startsWith(seven() ? QStringLiteral("CREATE PROCEDURE [Order Lines Of] @ord_num varchar(20)\r\n")
                                        : QStringLiteral("CREATE PROCEDURE \"Order Lines Of\" @ord_num varchar(20)\n")));
    // Column-level checks keep their column, the table-level one has none.
    const Fetched checks = c.query(QStringLiteral("USE bookshop\r\nSELECT o.name, k.colid FROM sysobjects o, sysconstraints k WHERE o.id = k.constid "
                                                  "AND o.name IN ('CK_royaltyper', 'CK order lines qty') ORDER BY o.name"));
    ASSERT_EQ(checks.rows.size(), 2u);
    EXPECT_EQ(checks.rows[0], (QStringList{QStringLiteral("CK order lines qty"), QStringLiteral("4")}));
    EXPECT_EQ(checks.rows[1], (QStringList{QStringLiteral("CK_royaltyper"), QStringLiteral("0")}));
    EXPECT_EQ(c.query(QStringLiteral("USE bookshop\r\nSELECT name FROM sysindexes WHERE name IN ('titleind', 'pubnameind')")).rows.size(),
              1u);
    EXPECT_EQ(c.query(QStringLiteral("USE bookshop\r\nSELECT c.name FROM syscolumns c, sysobjects o WHERE c.id = o.id AND o.name = 'stores' "
                                     "AND c.domain = OBJECT_ID('zip_rule')")).rows.size(),
              1u);
}

TEST_P(ScriptLoadTest, StopOnErrorStopsAtTheFirstBatchThatDoesNotRunAndUndoesTheScript)
{
    ASSERT_EQ(run("CREATE DATABASE Shop\nGO\n").code, 0);
    const QByteArray script = "USE Shop\nGO\nCREATE RULE first_rule AS @x > 1\nGO\nset dateformat mdy\nGO\n"
                              "INSERT INTO nowhere VALUES (1)\nGO\nDROP VIEW nothing\nGO\nCREATE RULE last_rule AS @x < 9\nGO\n";
    const Ran stopped = run(script, {QStringLiteral("--stop-on-error")});
    EXPECT_EQ(stopped.code, 1);
    EXPECT_TRUE(stopped.err.endsWith("kxsqladmin: 6 batches, stopped at batch 4, nothing was changed: 3 ran, 1 not implemented, 0 failed\n"))
        << stopped.err.constData();
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const QString rules = QStringLiteral("USE Shop\r\nSELECT name FROM sysobjects WHERE type = 'R' ORDER BY name");
    EXPECT_EQ(c.query(rules).rows.size(), 0u);
    // Without it each batch stands alone: the failing ones leave nothing, the others stay.
    const Ran all = run(script);
    EXPECT_EQ(all.code, 1);
    EXPECT_TRUE(all.err.endsWith("kxsqladmin: 6 batches: 4 ran, 1 not implemented, 1 failed\n")) << all.err.constData();
    EXPECT_TRUE(all.err.contains("kxsqladmin: batch 5 (line 9) failed: DROP VIEW nothing [Msg ")) << all.err.constData();
    const Fetched after = c.query(rules);
    ASSERT_EQ(after.rows.size(), 2u);
    EXPECT_EQ(after.rows[0].at(0), QStringLiteral("first_rule"));
    EXPECT_EQ(after.rows[1].at(0), QStringLiteral("last_rule"));
    // A script of batches that all run ends with 0.
    const Ran fine = run("USE Shop\r\nGO\r\nSET NOCOUNT ON\r\nCHECKPOINT\r\nPRINT 'done'\r\n");
    EXPECT_EQ(fine.code, 0) << fine.err.constData();
    EXPECT_TRUE(fine.err.endsWith("kxsqladmin: 2 batches: 2 ran, 0 not implemented, 0 failed\n")) << fine.err.constData();
    EXPECT_TRUE(fine.out.endsWith("done\n")) << fine.out.constData();
}

TEST_P(ScriptLoadTest, AScriptWithAByteOrderMarkIsReadInItsEncoding)
{
    ASSERT_EQ(run("CREATE DATABASE Shop\nGO\n").code, 0);
    // Names and texts beyond Windows-1252 and beyond the 16-bit plane.
    const QString text = QStringLiteral("CREATE PROCEDURE a\u00E7\u00E3o AS\r\nSELECT '\u20AC \u0394\u03B5\u03BB\u03C4\u03B1 \U0001D11E'\r\n");
    struct Case { const char* name; QByteArray bytes; } cases[] = {
        {"UTF-16 little-endian", utf16(QStringLiteral("USE Shop\r\nGO\r\n") + text, true)},
        {"UTF-16 big-endian", utf16(QStringLiteral("USE Shop\r\nGO\r\n") + text, false)},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + (QStringLiteral("USE Shop\r\nGO\r\n") + text).toUtf8()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Ran r = run(k.bytes, {QStringLiteral("--charset"), QStringLiteral("cp1252")});
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("a\u00E7\u00E3o")), text);
        OdbcClient c;
        open(c, QLatin1String(GetParam()));
        ASSERT_EQ(c.error(QStringLiteral("USE Shop\r\nDROP PROCEDURE a\u00E7\u00E3o")).text, QString());
    }
    // A broken UTF-16 text is refused before anything runs, naming the byte.
    QByteArray lone = utf16(QStringLiteral("USE Shop\r\nGO\r\nCREATE RULE r AS @x > 1\r\n"), true);
    lone.insert(8, QByteArray("\x00\xDC", 2));
    const Ran refused = run(lone);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("not valid UTF-16 at byte offset 8")) << refused.err.constData();
    const Ran odd = run(utf16(QStringLiteral("USE Shop\r\n"), true) + 'x');
    EXPECT_TRUE(odd.err.contains("not valid UTF-16 at byte offset 22")) << odd.err.constData();
    // Without a mark: UTF-8 unless told Windows-1252.
    const QByteArray cp1252 = "USE Shop\r\nGO\r\nCREATE PROCEDURE caf\xE9 AS SELECT 1\r\n";
    // The refusal names the file, the line and the option that reads Windows-1252.
    const Ran refusedUtf8 = run(cp1252);
    EXPECT_EQ(refusedUtf8.code, 1);
    EXPECT_TRUE(refusedUtf8.err.contains("script.sql, line 3: not valid UTF-8 at byte offset 34 (0xe9); a script in Windows-1252 "
                                         "is read with --charset cp1252."))
        << refusedUtf8.err.constData();
    EXPECT_FALSE(refusedUtf8.err.contains("CharSet=")) << refusedUtf8.err.constData();
    EXPECT_FALSE(refusedUtf8.err.contains("AutoTranslate")) << refusedUtf8.err.constData();
    EXPECT_EQ(run(cp1252, {QStringLiteral("--charset"), QStringLiteral("cp1252")}).code, 0);
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("caf\u00E9")), QStringLiteral("CREATE PROCEDURE caf\u00E9 AS SELECT 1\r\n"));
}

TEST_P(ScriptLoadTest, TextsKeepTheLineEndsOfTheFile)
{
    ASSERT_EQ(run("CREATE DATABASE Shop\nGO\n").code, 0);
    EXPECT_EQ(run("USE Shop\nGO\nCREATE PROCEDURE unix AS\nSELECT 1\n\nGO\n").code, 0);
    EXPECT_EQ(run("USE Shop\r\nGO\r\nCREATE PROCEDURE dos AS\r\nSELECT 1\r\ngo\r\n").code, 0);
    EXPECT_EQ(run("USE Shop\r\nGO\r\nCREATE VIEW mixed AS\nSELECT 1 AS one\r\nGO").code, 0);
    EXPECT_EQ(run("USE Shop\nGO\nCREATE RULE last AS @x > 1").code, 0);
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("unix")), QStringLiteral("CREATE PROCEDURE unix AS\nSELECT 1\n\n"));
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("dos")), QStringLiteral("CREATE PROCEDURE dos AS\r\nSELECT 1\r\n"));
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("mixed")), QStringLiteral("CREATE VIEW mixed AS\nSELECT 1 AS one\r\n"));
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("last")), QStringLiteral("CREATE RULE last AS @x > 1"));
}

TEST_P(ScriptLoadTest, ALineOfGoAndBlanksEndsABatch)
{
    // Tabs, spaces and CR around GO, in any case; a line that only begins
    // with GO stays in its batch.
    const QByteArray script = "CREATE DATABASE Shop\r\nGO\t\t\r\nUSE Shop\r\n  go \t\r\nCREATE TABLE a (x int NULL)\r\n\tGO\t\r\n"
                              "CREATE TABLE b (y int NULL)\r\nGo\r\nCREATE PROCEDURE p AS\r\nGOTO done\r\ndone:\r\nSELECT 1\r\nGO\t\r\n"
                              "CREATE RULE r AS @x > 1\nGO\t\n";
    const Ran r = run(script);
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.err.endsWith("kxsqladmin: 6 batches: 6 ran, 0 not implemented, 0 failed\n")) << r.err.constData();
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    EXPECT_EQ(c.query(QStringLiteral("USE Shop\r\nSELECT name FROM sysobjects WHERE name IN ('a', 'b') AND type = 'U'")).rows.size(), 2u);
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("p")), QStringLiteral("CREATE PROCEDURE p AS\r\nGOTO done\r\ndone:\r\nSELECT 1\r\n"));
    EXPECT_EQ(storedText(QStringLiteral("Shop"), QStringLiteral("r")), QStringLiteral("CREATE RULE r AS @x > 1\n"));
}

TEST_P(ScriptLoadTest, AfterAUseThatFailedTheRunSaysWhereTheBatchesThatFollowGo)
{
    ASSERT_EQ(run("CREATE DATABASE Shop\nGO\n").code, 0);
    const Ran r = run("USE Shop\r\nGO\r\nUSE nowhere\r\nGO\r\nCREATE RULE r1 AS @x > 1\r\nGO\r\nDROP VIEW nothing\r\nGO\r\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("kxsqladmin: batch 2 (line 3) failed: USE nowhere [Msg 911: ")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("]\nkxsqladmin: the batches that follow run in database 'Shop'\nkxsqladmin: batch 4")) << r.err.constData();
    // A batch that fails without a USE says nothing of the database.
    EXPECT_EQ(r.err.count("the batches that follow run"), 1) << r.err.constData();
    const Ran fresh = run("USE nowhere\r\nGO\r\nCREATE RULE r2 AS @x > 1\r\n");
    EXPECT_TRUE(fresh.err.contains("kxsqladmin: the batches that follow run in database 'master'\n")) << fresh.err.constData();
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    EXPECT_EQ(c.query(QStringLiteral("USE Shop\r\nSELECT name FROM sysobjects WHERE name = 'r1'")).rows.size(), 1u);
    EXPECT_EQ(c.query(QStringLiteral("USE master\r\nSELECT name FROM sysobjects WHERE name = 'r2'")).rows.size(), 1u);
}

TEST_P(ScriptLoadTest, TheBooksellersInstallScriptLoadsWhole)
{
    // A 7.00 install script in the era's style, CR LF throughout: user types
    // and a progress message in one batch, GO lines with trailing tabs.
    if (!seven()) GTEST_SKIP() << "a 7.00 script";
    const QByteArray script = fixture("booksellers.sql");
    ASSERT_FALSE(script.isEmpty());
    ASSERT_EQ(script.count("\r\n"), script.count('\n'));
    ASSERT_GE(script.count("\nGO\t"), 6);
    const Ran r = run(script);
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.err.endsWith("kxsqladmin: 37 batches: 37 ran, 0 not implemented, 0 failed\n")) << r.err.constData();
    for (const char* message : {"Now at the create table section ....\n", "Now at the create trigger section ....\n",
                                "Now at the create view section ....\n", "Now at the create index section ....\n",
                                "Ending instsell.sql ....\n"})
        EXPECT_TRUE(r.out.contains(message)) << message << "\n" << r.out.constData();

    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const auto names = [&](const QString& query) { return rows(c, QStringLiteral("USE booksellers\r\n") + query, QLatin1Char(' ')); };
    EXPECT_EQ(names(QStringLiteral("SELECT name FROM sysobjects WHERE type = 'U' ORDER BY name")),
              (QStringList{QStringLiteral("books"), QStringLiteral("bookwriters"), QStringLiteral("branches"), QStringLiteral("imprint_info"),
                           QStringLiteral("imprints"), QStringLiteral("offers"), QStringLiteral("orders"), QStringLiteral("positions"),
                           QStringLiteral("royaltybands"), QStringLiteral("staff"), QStringLiteral("writers")}));
    EXPECT_EQ(names(QStringLiteral("SELECT name, type FROM sysobjects WHERE type IN ('V', 'TR') ORDER BY name")),
              (QStringList{QStringLiteral("bookview V "), QStringLiteral("staff_insupd TR")}));
    EXPECT_EQ(names(QStringLiteral("SELECT name FROM systypes WHERE name IN ('wid', 'bkid', 'staffid') ORDER BY name")),
              (QStringList{QStringLiteral("bkid"), QStringLiteral("staffid"), QStringLiteral("wid")}));
    // Every index of the script, on its table.
    QStringList indexes = names(QStringLiteral("SELECT o.name, i.name FROM sysindexes i, sysobjects o WHERE i.id = o.id AND o.type = 'U' "
                                               "AND i.indid > 0 ORDER BY o.name, i.name"));
    // The primary key the server names itself.
    EXPECT_EQ(indexes.removeIf([](const QString& n) { return n.startsWith(QLatin1String("positions PK__positions__")); }), 1);
    EXPECT_EQ(indexes,
              (QStringList{QStringLiteral("books booktitleind"), QStringLiteral("books UPKCL_bookidind"),
                           QStringLiteral("bookwriters bookid_ind"), QStringLiteral("bookwriters UPKCL_bwind"),
                           QStringLiteral("bookwriters writerid_ind"), QStringLiteral("branches UPK_branchid"),
                           QStringLiteral("imprint_info UPKCL_impinfo"), QStringLiteral("imprints UPKCL_imprintind"),
                           QStringLiteral("orders bookid_ind"), QStringLiteral("orders UPKCL_orders"),
                           QStringLiteral("royaltybands book_ind"), QStringLiteral("staff PK_staff_id"), QStringLiteral("staff staff_ind"),
                           QStringLiteral("writers UPKCL_writerind"), QStringLiteral("writers wname")}));
    // The texts are the script's, CR LF kept.
    EXPECT_TRUE(storedText(QStringLiteral("booksellers"), QStringLiteral("bookview"))
                    .startsWith(QStringLiteral("CREATE VIEW bookview\r\nAS\r\nselect title, writer_order, surname")));
    EXPECT_TRUE(storedText(QStringLiteral("booksellers"), QStringLiteral("staff_insupd"))
                    .endsWith(QStringLiteral("      16, 1, @position_id, @min_grade, @max_grade)\r\n   ROLLBACK TRANSACTION\r\nend\r\n")));
    // The order's value is computed from its copies and price.
    EXPECT_EQ(names(QStringLiteral("SELECT c.name, c.xtype, c.iscomputed FROM syscolumns c WHERE c.id = OBJECT_ID('orders') "
                                   "AND c.iscomputed = 1")),
              QStringList{QStringLiteral("order_value 60 1")});
}

TEST_P(ScriptLoadTest, TheTradingCompanyScriptLoadsEveryTableOnceItsDatabaseExists)
{
    // Quoted names and types, GO lines with two tabs; the guards and rows of
    // the script are not run, every table and index is made.
    if (!seven()) GTEST_SKIP() << "a 7.00 script";
    const QByteArray script = fixture("harbourline.sql");
    ASSERT_FALSE(script.isEmpty());
    ASSERT_EQ(script.count("\nGO\t\t\r\n"), 3);
    ASSERT_EQ(run("CREATE DATABASE harbourline\r\nGO\r\n").code, 0);
    const Ran r = run(script);
    EXPECT_TRUE(r.err.endsWith("kxsqladmin: 43 batches: 36 ran, 7 not implemented, 0 failed\n")) << r.err.constData();
    OdbcClient c;
    open(c, QLatin1String(GetParam()));
    const auto names = [&](const QString& query) { return rows(c, QStringLiteral("USE harbourline\r\n") + query, QLatin1Char(' ')); };
    EXPECT_EQ(names(QStringLiteral("SELECT name FROM sysobjects WHERE type = 'U' ORDER BY name")),
              (QStringList{QStringLiteral("Carriers"), QStringLiteral("Categories"), QStringLiteral("Clients"),
                           QStringLiteral("ClientSegmentLinks"), QStringLiteral("ClientSegments"), QStringLiteral("Districts"),
                           QStringLiteral("Goods"), QStringLiteral("Order Lines"), QStringLiteral("Orders"), QStringLiteral("Staff"),
                           QStringLiteral("StaffZones"), QStringLiteral("Vendors"), QStringLiteral("Zones")}));
    EXPECT_EQ(names(QStringLiteral("SELECT name, type FROM sysobjects WHERE type IN ('V', 'P') ORDER BY name")),
              (QStringList{QStringLiteral("Current Goods List V "), QStringLiteral("Orders Qry V "), QStringLiteral("Sales by Year P "),
                           QStringLiteral("Staff Sales by Country P "), QStringLiteral("Ten Dearest Goods P ")}));
    EXPECT_EQ(names(QStringLiteral("SELECT o.name, i.name FROM sysindexes i, sysobjects o WHERE i.id = o.id AND o.type = 'U' "
                                   "AND i.name IN ('CategoryName', 'OrderID', 'GoodsName', 'ClientID') ORDER BY o.name, i.name")),
              (QStringList{QStringLiteral("Categories CategoryName"), QStringLiteral("Goods GoodsName"),
                           QStringLiteral("Order Lines OrderID"), QStringLiteral("Orders ClientID")}));
    // Every foreign key of the script.
    EXPECT_EQ(names(QStringLiteral("SELECT o.name FROM sysreferences r, sysobjects o WHERE o.id = r.constid")).size(), 13);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, ScriptLoadTest, ::testing::Values("Alpha", "Beta"));
