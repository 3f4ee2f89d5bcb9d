// What 7.00 added to the language, as the catalogue keeps it: computed
// columns, ALTER PROCEDURE / VIEW / TRIGGER in place; and RAISERROR below
// severity 11, which both versions answer as a message.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class SevenFormsTest : public ServerFixture {
protected:
    // The informational messages of a batch that must succeed.
    static std::vector<Diag> messages(OdbcClient& c, const QString& batch)
    {
        std::vector<Diag> out;
        for (const Fetched& f : c.run(batch))
            for (const Diag& d : f.diags) {
                EXPECT_TRUE(d.state.startsWith(QLatin1String("01"))) << d.text.toStdString();
                out.push_back(d);
            }
        return out;
    }
    static QString objectId(OdbcClient& c, const char* name)
    {
        return c.query(QStringLiteral("SELECT OBJECT_ID('%1')").arg(QLatin1String(name))).rows.at(0).at(0);
    }
};

TEST_F(SevenFormsTest, ARaiserrorBelowSeverityElevenIsAMessageAndTheBatchRunsOn)
{
    for (const char* server : {"Alpha", "Beta"}) {
        SCOPED_TRACE(server);
        OdbcClient c;
        openShop(c, QLatin1String(server));
        // The install scripts' batch: user types, then a progress message.
        const std::vector<Diag> m = messages(
            c, QStringLiteral("execute sp_addtype id      ,'varchar(11)' ,'NOT NULL'\r\nexecute sp_addtype tid     ,'varchar(6)'  ,'NOT NULL'\r\n"
                              "execute sp_addtype empid   ,'char(9)'     ,'NOT NULL'\r\n\r\n"
                              "raiserror('Now at the create table section ....',0,1)\r\n"));
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m.back().native, 50000);
        EXPECT_EQ(m.back().state, QStringLiteral("01000"));
        EXPECT_TRUE(m.back().text.endsWith(QStringLiteral("]Now at the create table section ...."))) << m.back().text.toStdString();
        EXPECT_EQ(rows(c, QStringLiteral("SELECT name FROM systypes WHERE name IN ('id', 'tid', 'empid') ORDER BY name")),
                  (QStringList{QStringLiteral("empid"), QStringLiteral("id"), QStringLiteral("tid")}));
        // The arguments go in as the server formats them.
        struct Case { const char* batch; const char* text; } cases[] = {
            {"RAISERROR ('%s: %d of %5d%%', 10, 1, 'tables', 3, 11) WITH NOWAIT", "tables: 3 of    11%"},
            {"raiserror('[%-6s] %05d %x %X %#o %+d', 1, 2, 'ab', -42, 255, 255, 8, 7)", "[ab    ] -0042 ff FF 010 +7"},
            {"raiserror('%.3s and %s and %d', 5, 1, 'abcdef')", "abc and (null) and (null)"},
            {"raiserror('100%% done, 50%', 0, 1)", "100% done, 50%"},
            // The stale-text check's form: below 11 a message, not a refusal.
            {"IF NOT EXISTS (SELECT * FROM sysobjects WHERE name = 'nothing') RAISERROR('no %s here', 10, 1)", "no (null) here"},
        };
        for (const Case& k : cases) {
            const std::vector<Diag> one = messages(c, QLatin1String(k.batch));
            ASSERT_EQ(one.size(), 1u) << k.batch;
            EXPECT_EQ(one[0].native, 50000) << k.batch;
            EXPECT_TRUE(one[0].text.endsWith(QLatin1Char(']') + QLatin1String(k.text))) << k.batch << "\n" << one[0].text.toStdString();
        }
        // From 11 on the check fails its batch, as before.
        const Diag refused = c.error(QStringLiteral("IF NOT EXISTS (SELECT * FROM sysobjects WHERE name = 'nothing') RAISERROR('gone', 16, 1)"));
        EXPECT_EQ(refused.native, 50000);
        EXPECT_TRUE(refused.text.endsWith(QStringLiteral("]gone"))) << refused.text.toStdString();
    }
}

TEST_F(SevenFormsTest, ComputedColumnsAreCataloguedAsTheServerKeepsThem)
{
    OdbcClient c;
    openShop(c, QStringLiteral("Alpha"));
    ASSERT_EQ(c.error(QStringLiteral("EXEC sp_addtype qty_t, 'smallint', 'NOT NULL'")).text, QString());
    ASSERT_EQ(c.error(QStringLiteral("CREATE TABLE lines (\r\n  qty qty_t,\r\n  price money NULL,\r\n  total AS qty * price,\r\n"
                                     "  label AS 'No. ' + code,\r\n  code char(6) NULL,\r\n  due AS dateadd(day, 30, getdate()),\r\n"
                                     "  ratio AS CONVERT(numeric(9,2), qty) / 4,\r\n  half AS qty / 2.5,\r\n  n AS CAST(code AS int))"))
                  .text,
              QString());
    // colstat 4 is iscomputed; the type is the expression's (a user type's
    // base; decimal arithmetic's precision and scale).
    EXPECT_EQ(rows(c, QStringLiteral("SELECT name, xtype, xusertype, length, prec, scale, iscomputed, colstat, status FROM syscolumns "
                                     "WHERE id = OBJECT_ID('lines') ORDER BY colid")),
              (QStringList{QStringLiteral("qty|52|257|2|5|0|0|0|0"), QStringLiteral("price|60|60|8|19|4|0|0|8"),
                           QStringLiteral("total|60|60|8|19|4|1|4|8"), QStringLiteral("label|167|167|10|10|0|1|4|8"),
                           QStringLiteral("code|175|175|6|6|0|0|0|8"), QStringLiteral("due|61|61|8|23|3|1|4|8"),
                           QStringLiteral("ratio|108|108|13|20|13|1|4|8"), QStringLiteral("half|108|108|9|12|6|1|4|8"),
                           QStringLiteral("n|56|56|4|10|0|1|4|8")}));
    // The expression's text sits in syscomments under the table, numbered by the column.
    EXPECT_EQ(rows(c, QStringLiteral("SELECT number, colid, text FROM syscomments WHERE id = OBJECT_ID('lines') ORDER BY number")),
              (QStringList{QStringLiteral("3|1|(qty * price)"), QStringLiteral("4|1|('No. ' + code)"),
                           QStringLiteral("6|1|(dateadd(day, 30, getdate()))"), QStringLiteral("7|1|(CONVERT(numeric(9,2), qty) / 4)"),
                           QStringLiteral("8|1|(qty / 2.5)"), QStringLiteral("9|1|(CAST(code AS int))")}));
    EXPECT_EQ(rows(c, QStringLiteral("SELECT c.name FROM syscolumns c, syscomments m WHERE c.id = m.id AND m.number = c.colid "
                                     "AND c.iscomputed = 1 AND c.id = OBJECT_ID('lines') ORDER BY c.colid")),
              (QStringList{QStringLiteral("total"), QStringLiteral("label"), QStringLiteral("due"), QStringLiteral("ratio"),
                           QStringLiteral("half"), QStringLiteral("n")}));
    // A dropped computed column takes its text; the table's go with the table.
    ASSERT_EQ(c.error(QStringLiteral("ALTER TABLE lines DROP COLUMN label")).text, QString());
    EXPECT_EQ(rows(c, QStringLiteral("SELECT number FROM syscomments WHERE id = OBJECT_ID('lines') ORDER BY number")),
              (QStringList{QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}));
    const QString lines = objectId(c, "lines");
    ASSERT_EQ(c.error(QStringLiteral("DROP TABLE lines")).text, QString());
    EXPECT_EQ(c.query(QStringLiteral("SELECT number FROM syscomments WHERE id = ") + lines).rows.size(), 0u);
    EXPECT_EQ(rows(c, QStringLiteral("SELECT name FROM syscolumns WHERE iscomputed = 1")), QStringList());
}

TEST_F(SevenFormsTest, AlterReplacesTheTextAndKeepsTheObject)
{
    OdbcClient c;
    openShop(c, QStringLiteral("Alpha"));
    ASSERT_EQ(c.error(QStringLiteral("CREATE PROCEDURE tally @n int AS SELECT @n")).text, QString());
    ASSERT_EQ(c.error(QStringLiteral("GRANT EXECUTE ON tally TO public")).text, QString());
    ASSERT_EQ(c.error(QStringLiteral("CREATE VIEW big AS SELECT id, amount FROM orders")).text, QString());
    ASSERT_EQ(c.error(QStringLiteral("CREATE TRIGGER audit ON orders FOR INSERT AS SELECT 1")).text, QString());
    const QString tally = objectId(c, "tally"), big = objectId(c, "big"), audit = objectId(c, "audit");

    // The stored text is the CREATE the ALTER stands for, the rest byte for byte.
    struct Case { const char* object; const char* alter; const char* stored; } cases[] = {
        {"tally", "/* second form */\r\nALTER PROCEDURE tally @n AS int, @m AS int = 2 AS\r\nSELECT @n + @m\r\n",
         "/* second form */\r\nCREATE PROCEDURE tally @n AS int, @m AS int = 2 AS\r\nSELECT @n + @m\r\n"},
        {"big", "alter view big\r\nAS\r\nSELECT id, cust, amount FROM orders WHERE amount > 100\r\n",
         "CREATE view big\r\nAS\r\nSELECT id, cust, amount FROM orders WHERE amount > 100\r\n"},
        {"audit", "ALTER TRIGGER audit ON orders FOR INSERT, UPDATE NOT FOR REPLICATION AS\r\nSELECT 2",
         "CREATE TRIGGER audit ON orders FOR INSERT, UPDATE NOT FOR REPLICATION AS\r\nSELECT 2"},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(c.error(QLatin1String(k.alter)).text, QString()) << k.alter;
        EXPECT_EQ(rows(c, QStringLiteral("SELECT number, colid, text FROM syscomments WHERE id = OBJECT_ID('%1')").arg(QLatin1String(k.object))),
                  QStringList{QStringLiteral("1|1|") + QLatin1String(k.stored)});
    }
    EXPECT_EQ(objectId(c, "tally"), tally);
    EXPECT_EQ(objectId(c, "big"), big);
    EXPECT_EQ(objectId(c, "audit"), audit);
    // The permission stays; the view's columns are its new select list's.
    EXPECT_EQ(c.query(QStringLiteral("SELECT action FROM sysprotects WHERE id = OBJECT_ID('tally')")).rows.size(), 1u);
    EXPECT_EQ(rows(c, QStringLiteral("SELECT name FROM syscolumns WHERE id = OBJECT_ID('big') ORDER BY colid")),
              (QStringList{QStringLiteral("id"), QStringLiteral("cust"), QStringLiteral("amount")}));
    EXPECT_EQ(rows(c, QStringLiteral("SELECT parent_obj, status FROM sysobjects WHERE name = 'audit'")),
              QStringList{c.query(QStringLiteral("SELECT OBJECT_ID('orders')")).rows.at(0).at(0) + QStringLiteral("|2097152")});

    // What ALTER cannot do: another kind of object, a trigger on another table.
    EXPECT_EQ(c.error(QStringLiteral("ALTER VIEW tally AS SELECT 1 AS a")).native, 208);
    EXPECT_EQ(c.error(QStringLiteral("ALTER TRIGGER audit ON customers FOR DELETE AS SELECT 3")).native, 8197);
    // A failed ALTER leaves the text as it was.
    EXPECT_EQ(c.error(QStringLiteral("ALTER VIEW big AS SELECT id FROM nowhere")).native, 208);
    EXPECT_EQ(c.query(QStringLiteral("SELECT name FROM syscolumns WHERE id = OBJECT_ID('big')")).rows.size(), 3u);
}

}  // namespace
