// Stored texts: a CREATE of a procedure, view, trigger, rule or default keeps
// its batch verbatim in syscomments, cut per version, in (number, colid) order;
// sp_helptext gives it back in rows of at most 255 characters.
#include "ServerFixture.h"

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class StoredTextTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    bool seven() const { return QLatin1String(GetParam()) == QLatin1String("Alpha"); }
    void SetUp() override
    {
        ServerFixture::SetUp();
        cp = std::make_unique<OdbcClient>();
        c = cp.get();
        open(*cp, QLatin1String(GetParam()));
        ASSERT_EQ(c->transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
    }
    QString readText(const QString& name, QStringList* numbers = nullptr)
    {
        const Fetched f = c->query(QStringLiteral("USE Shop\r\nSELECT number, colid, text, texttype FROM syscomments "
                                                 "WHERE id=OBJECT_ID('%1') ORDER BY number, colid").arg(name));
        QString all;
        for (const auto& row : f.rows) {
            all += row[2];
            if (numbers) *numbers << row[0] + QLatin1Char('/') + row[1] + QLatin1Char('/') + row[3];
        }
        return all;
    }
    std::unique_ptr<OdbcClient> cp;
    OdbcClient* c = nullptr;
};

// A 9,000-character body with CR LF, tabs, trailing blanks and non-ASCII text.
QString longProcedure()
{
    QString body = QStringLiteral("CREATE PROCEDURE dbo.Transfer\r\nAS\r\n\t-- Überweisung €   \r\n");
    int i = 0;
    while (body.size() < 9000) {
        body += QStringLiteral("\t-- line %1   \r\nSELECT %1\r\n").arg(i++);
    }
    return body.left(9000 - 2) + QStringLiteral("\r\n");
}

}  // namespace

TEST_P(StoredTextTest, LongTextReadsBackByteForByteInChunksOfTheVersion)
{
    const QString text = longProcedure();
    ASSERT_EQ(text.size(), 9000);
    // As the drivers write it: drop, switch to the owner, create.
    const QString script = QStringLiteral("USE Shop\r\nSETUSER\r\nGO\r\nSETUSER 'dbo'\r\nGO\r\n") + text + QStringLiteral("GO\r\nSETUSER\r\n");
    ASSERT_EQ(c->transaction(script).text, QString());
    QStringList rows;
    EXPECT_EQ(readText(QStringLiteral("Transfer"), &rows), text);
    EXPECT_EQ(rows.size(), seven() ? 3 : 36);
    EXPECT_EQ(rows.first(), QStringLiteral("1/1/2"));
    EXPECT_EQ(rows.last(), QStringLiteral("1/%1/2").arg(rows.size()));
}

TEST_P(StoredTextTest, NumberedGroupEncryptionAndRecreation)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE PROCEDURE p AS SELECT 1\r\nGO\r\n"
                                           "CREATE PROCEDURE p;2 WITH ENCRYPTION AS SELECT 2\r\nGO\r\n"
                                           "CREATE VIEW v AS SELECT name FROM sysobjects\r\nGO"))
                  .text,
              QString());
    QStringList rows;
    EXPECT_EQ(readText(QStringLiteral("p"), &rows),
              QStringLiteral("CREATE PROCEDURE p AS SELECT 1\r\nCREATE PROCEDURE p;2 WITH ENCRYPTION AS SELECT 2\r\n"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1/1/2"), QStringLiteral("2/1/6")}));
    // GO is the client's separator, not the server's.
    EXPECT_EQ(c->error(QStringLiteral("USE Shop\r\nGO")).native, seven() ? 170 : 102);
    EXPECT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE PROCEDURE p;2 AS SELECT 3")).native, 2729);

    // Re-creating the view changes only its own rows.
    const Fetched before = c->query(QStringLiteral("USE Shop\r\nSELECT id, name FROM sysobjects ORDER BY name"));
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nSETUSER\r\nDROP VIEW dbo.v\r\nGO\r\nSETUSER 'dbo'\r\nGO\r\n"
                                           "CREATE VIEW v AS SELECT id FROM sysobjects\r\nGO\r\nSETUSER\r\n"))
                  .text,
              QString());
    const Fetched after = c->query(QStringLiteral("USE Shop\r\nSELECT id, name FROM sysobjects ORDER BY name"));
    ASSERT_EQ(before.rows.size(), after.rows.size());
    for (size_t i = 0; i < before.rows.size(); ++i) {
        EXPECT_EQ(before.rows[i][1], after.rows[i][1]);
        if (before.rows[i][1] != QLatin1String("v")) {
            EXPECT_EQ(before.rows[i][0], after.rows[i][0]);
        }
    }
    EXPECT_EQ(c->query(QStringLiteral("USE Shop\r\nSELECT name FROM syscolumns WHERE id=OBJECT_ID('v')")).rows.at(0).at(0),
              QStringLiteral("id"));
}

TEST_P(StoredTextTest, CreateMustOpenItsBatchAndBodiesAreReadWithTheGrammar)
{
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE Orders (Qty int)")).text, QString());
    // The numbers of a syntax error near a keyword and near another token.
    const int keyword = 156;
    const int token = seven() ? 170 : 102;
    struct Case { const char* batch; int native; const char* near; } cases[] = {
        {"USE Shop\r\nCREATE PROCEDURE p AS SELECT 1", 111, ""},
        {"CREATE PROCEDURE p AS SELECT 'open", 105, ""},
        // Statements beyond the grammar are only lexed, and no name of a body is resolved.
        {"CREATE PROCEDURE p AS INSERT INTO nowhere VALUES (1) EXEC whatever", 0, ""},
        {"CREATE PROCEDURE p @n int AS\r\nIF @n > 0\r\nBEGIN\r\n  SELECT Qty FROM nowhere WHERE Qty = @n\r\n"
         "  TRUNCATE TABLE Orders\r\nEND\r\nELSE RETURN 1", 0, ""},
        {"CREATE TRIGGER t ON nowhere FOR INSERT AS SELECT 1", 208, ""},
        // A body that is no T-SQL fails where the server's parser stops.
        {"CREATE PROCEDURE p AS SELECT * FROM Sale$ Order Table, t", keyword, "'Table'"},
        // At the end of the batch the server names the last token read.
        {"CREATE PROCEDURE p AS\r\nSELECT Qty FROM Orders WHERE", token, "'WHERE'"},
        {"CREATE PROCEDURE p AS\r\nIF 1 = 1 BEGIN SELECT 1", token, "'1'"},
        {"CREATE PROCEDURE p AS SELECT 1 Qty Orders", token, "'Orders'"},
        {"CREATE TRIGGER t ON Orders FOR INSERT AS SELECT FROM Orders", keyword, "'FROM'"},
        {"CREATE PROCEDURE p AS SELECT 1\r\nCREATE VIEW v AS SELECT 1", 111, ""},
    };
    for (const auto& k : cases) {
        OdbcClient fresh;
        open(fresh, QLatin1String(GetParam()));
        fresh.query(QStringLiteral("USE Shop\r\nSELECT 1"));
        fresh.autocommit(false);
        const Diag e = fresh.error(QString::fromUtf8(k.batch));
        fresh.endTran(false);
        EXPECT_EQ(e.native, k.native) << k.batch << " | " << e.text.toStdString();
        EXPECT_TRUE(e.text.contains(QLatin1String(k.near), Qt::CaseInsensitive)) << k.batch << " | " << e.text.toStdString();
    }
}

TEST_P(StoredTextTest, HelpTextAnswersEveryKindOfTextInRowsOf255)
{
    // A procedure longer than a 7.00 row, with CR LF and LF-only lines and a
    // line of 600 characters; a view, rule, default and trigger.
    QString procedure = QStringLiteral("CREATE PROCEDURE \"Ten Most Expensive\" AS\r\n-- line ends of both kinds\nSELECT '");
    procedure += QString(600, QLatin1Char('x')) + QStringLiteral("'\r\n");
    while (procedure.size() < 9000) procedure += QStringLiteral("SELECT name FROM sysobjects WHERE id = %1\r\n").arg(procedure.size());
    const QString view = QStringLiteral("CREATE VIEW \"Order Totals\" AS\r\nSELECT name FROM sysobjects");
    const QString rule = QStringLiteral("CREATE RULE zip_rule AS @zip LIKE '[0-9][0-9][0-9][0-9][0-9]'");
    const QString deflt = QStringLiteral("CREATE DEFAULT state_default AS 'CA'\n");
    const QString trigger = QStringLiteral("CREATE TRIGGER orders_ins ON Orders FOR INSERT AS\r\nSELECT 1\r\n");
    ASSERT_EQ(c->transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE TABLE Orders (Qty int)\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n") +
                             procedure + QStringLiteral("\r\nGO\r\n") + view + QStringLiteral("\r\nGO\r\n") + rule +
                             QStringLiteral("\r\nGO\r\n") + deflt + QStringLiteral("\r\nGO\r\n") + trigger +
                             QStringLiteral("\r\nGO\r\nCREATE PROCEDURE hidden WITH ENCRYPTION AS SELECT 1"))
                  .text,
              QString());
    struct Case { QString name; QString text; } cases[] = {
        {QStringLiteral("'Ten Most Expensive'"), procedure + QStringLiteral("\r\n")},
        {QStringLiteral("'dbo.\"Order Totals\"'"), view + QStringLiteral("\r\n")},
        {QStringLiteral("zip_rule"), rule + QStringLiteral("\r\n")},
        {QStringLiteral("'state_default'"), deflt + QStringLiteral("\r\n")},
        {QStringLiteral("orders_ins"), trigger + QStringLiteral("\r\n")},
    };
    for (const Case& k : cases) {
        const Fetched f = c->query(QStringLiteral("USE Shop\r\nEXEC sp_helptext ") + k.name);
        ASSERT_EQ(f.columns, QStringList{seven() ? QStringLiteral("Text") : QStringLiteral("text")}) << k.name.toStdString();
        QString joined;
        for (const QStringList& row : f.rows) {
            EXPECT_LE(row.at(0).size(), 255) << k.name.toStdString();
            joined += row.at(0);
        }
        EXPECT_EQ(joined, k.text) << k.name.toStdString();
        if (seven()) {
            // 7.00 answers line by line: a row ends at a line end, or is 255 characters of a longer line.
            for (size_t i = 0; i + 1 < f.rows.size(); ++i)
                EXPECT_TRUE(f.rows[i].at(0).endsWith(QLatin1Char('\n')) || f.rows[i].at(0).size() == 255) << k.name.toStdString();
        } else {
            // 6.50 answers its stored rows as they are.
            const Fetched stored = c->query(QStringLiteral("USE Shop\r\nSELECT text FROM syscomments WHERE id = OBJECT_ID(%1) "
                                                           "ORDER BY number, colid").arg(k.name.startsWith(QLatin1Char('\'')) ? k.name : QLatin1Char('\'') + k.name + QLatin1Char('\'')));
            EXPECT_EQ(f.rows, stored.rows) << k.name.toStdString();
        }
    }
    const Fetched lines = c->query(QStringLiteral("USE Shop\r\nEXEC sp_helptext 'Ten Most Expensive'"));
    if (seven()) {
        ASSERT_GE(lines.rows.size(), 6u);
        EXPECT_EQ(lines.rows[0].at(0), QStringLiteral("CREATE PROCEDURE \"Ten Most Expensive\" AS\r\n"));
        EXPECT_EQ(lines.rows[1].at(0), QStringLiteral("-- line ends of both kinds\n"));
        EXPECT_EQ(lines.rows[2].at(0).size(), 255);
        EXPECT_EQ(lines.rows[4].at(0), QString(98, QLatin1Char('x')) + QStringLiteral("'\r\n"));
    }
    // What it refuses, and an encrypted text.
    EXPECT_EQ(c->error(QStringLiteral("USE Shop\r\nEXEC sp_helptext 'nowhere'")).native, 15009);
    EXPECT_EQ(c->error(QStringLiteral("USE Shop\r\nEXEC sp_helptext Orders")).native, 15197);
    EXPECT_EQ(c->error(QStringLiteral("USE Shop\r\nEXEC sp_helptext 'master.dbo.zip_rule'")).native, 15250);
    const std::vector<Fetched> hidden = c->run(QStringLiteral("USE Shop\r\nEXEC sp_helptext hidden"));
    bool said = false;
    for (const Fetched& f : hidden) {
        EXPECT_TRUE(f.rows.empty());
        for (const Diag& d : f.diags) said = said || d.text.endsWith(QStringLiteral("The object comments have been encrypted."));
    }
    EXPECT_TRUE(said);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, StoredTextTest, ::testing::Values("Alpha", "Beta"));
