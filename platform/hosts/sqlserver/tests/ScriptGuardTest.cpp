// Two forms the drivers' change scripts use, on both versions: a guard that
// raises when what the script was built from is gone (IF [NOT] EXISTS
// (SELECT ...) RAISERROR (...)), and a column's own check added again to
// its column (ADD CONSTRAINT ... CHECK (...) FOR column).
#include "ServerFixture.h"

#include <memory>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class ScriptGuardTest : public ServerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // Made after the fixture names the test's own driver list.
        cp = std::make_unique<OdbcClient>();
        open(c(), QLatin1String(GetParam()));
        ASSERT_EQ(c().transaction(QStringLiteral("CREATE DATABASE Shop")).text, QString());
        ASSERT_EQ(c().transaction(QStringLiteral("USE Shop\r\nCREATE TABLE t (a int NULL, b int NULL)")).text, QString());
    }
    QString one(const QString& sql)
    {
        const Fetched f = c().query(QStringLiteral("USE Shop\r\n") + sql);
        return f.rows.empty() ? QString() : f.rows.front().join(QLatin1Char('|'));
    }
    OdbcClient& c() { return *cp; }
    std::unique_ptr<OdbcClient> cp;
};

}  // namespace

TEST_P(ScriptGuardTest, AGuardRaisesItsTextAndTheWholeScriptIsUndone)
{
    const QString id = one(QStringLiteral("SELECT id FROM sysobjects WHERE name='t'"));
    ASSERT_FALSE(id.isEmpty());
    const QString holds = QStringLiteral("IF NOT EXISTS (SELECT id FROM sysobjects (HOLDLOCK) WHERE id=%1 AND name='t') "
                                         "RAISERROR('t is gone', 16, 1)").arg(id);
    EXPECT_EQ(c().transaction(QStringLiteral("USE Shop\r\n") + holds + QStringLiteral("\r\nGO\r\nCREATE RULE r1 AS @v > 0"))
                  .text,
              QString());
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM sysobjects WHERE name='r1'")), QStringLiteral("r1"));

    const Diag raised = c().transaction(QStringLiteral("USE Shop\r\nGO\r\nCREATE RULE r2 AS @v > 0\r\nGO\r\n"
                                                     "IF EXISTS (SELECT id FROM sysobjects WHERE name='r1') "
                                                     "RAISERROR('r1 is ''there''', 16, 1)\r\nGO\r\nCREATE RULE r3 AS @v > 0"));
    EXPECT_EQ(raised.native, 50000);
    EXPECT_TRUE(raised.text.endsWith(QStringLiteral("r1 is 'there'"))) << raised.text.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM sysobjects WHERE name='r2'")), QString()) << "undone";
    EXPECT_EQ(one(QStringLiteral("SELECT name FROM sysobjects WHERE name='r3'")), QString()) << "never run";

    // Any other IF stays a statement the server does not run.
    EXPECT_NE(c().transaction(QStringLiteral("USE Shop\r\nIF EXISTS (SELECT id FROM sysobjects) RAISERROR('x', 16, 1) "
                                           "ELSE RAISERROR('y', 16, 1)"))
                  .native,
              50000);
}

TEST_P(ScriptGuardTest, ACheckForAColumnIsThatColumnsOwn)
{
    ASSERT_EQ(c().transaction(QStringLiteral("USE Shop\r\nALTER TABLE t ADD CONSTRAINT CK_b CHECK (b > 0) FOR b\r\n"
                                           "ALTER TABLE t ADD CONSTRAINT CK_ab CHECK (a <> b)"))
                  .text,
              QString());
    const QString own = one(QStringLiteral("SELECT id FROM sysobjects WHERE name='CK_b'"));
    EXPECT_EQ(one(QStringLiteral("SELECT k.colid FROM sysconstraints k INNER JOIN sysobjects o ON o.id=k.constid "
                                 "WHERE o.name='CK_b'")),
              QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("SELECT domain FROM syscolumns WHERE name='b' AND id=OBJECT_ID('t')")), own);
    EXPECT_EQ(one(QStringLiteral("SELECT k.colid FROM sysconstraints k INNER JOIN sysobjects o ON o.id=k.constid "
                                 "WHERE o.name='CK_ab'")),
              QStringLiteral("0"));
    EXPECT_NE(c().transaction(QStringLiteral("USE Shop\r\nALTER TABLE t ADD CONSTRAINT CK_c CHECK (a > 0) FOR c")).native, 0)
        << "no column c";
}

INSTANTIATE_TEST_SUITE_P(BothVersions, ScriptGuardTest, ::testing::Values("Alpha", "Beta"));
