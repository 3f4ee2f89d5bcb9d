// The connection through a real ODBC driver manager: SQLite's driver for
// the general paths, the SQL Server stand-in for what SQLite cannot answer.
#include "OdbcFixture.h"

#include <TypeLibrary.h>
#include <com/LateBound.h>
#include <com/Variant.h>


using namespace Qt::StringLiterals;

namespace {

using kxtest::OdbcFixture;
using ODBCConnectionTest = OdbcFixture;

const QString kDiagnosticInfo = u"\r\n\r\nDIAGNOSTIC INFO:\r\n"_s;

int32_t tableCount(kxlib::ODBCConnection& c, const QString& name)
{
    auto r = c.Execute(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'"_s.arg(name));
    return r->Value(1, 1).i4Val();
}

TEST_F(ODBCConnectionTest, ActivateReadsTheLoginAndDeactivateForgetsIt)
{
    auto c = com::make<kxlib::ODBCConnection>();
    EXPECT_EQ(c->LoginTimeout(), 15);
    c->putLoginTimeout(3);
    EXPECT_EQ(c->LoginTimeout(), 3);
    EXPECT_EQ(c->ConnectionString(), QString());
    c->Activate(sqlite());
    EXPECT_EQ(c->ConnectionString(), sqlite());
    EXPECT_EQ(c->LoginID(), 7);
    EXPECT_EQ(c->LoginName(), u"kxtester"_s);
    c->Deactivate();
    EXPECT_EQ(c->ConnectionString(), QString());
    EXPECT_EQ(c->LoginID(), 0);
    EXPECT_EQ(c->LoginName(), QString());
    c->Deactivate();  // nothing when not connected
    c->Activate(sqlite());  // the handles serve again
    EXPECT_EQ(c->LoginID(), 7);
}

TEST_F(ODBCConnectionTest, AFailedLoginQueryRaisesAndLeavesTheObjectConnected)
{
    auto c = com::make<kxlib::ODBCConnection>();
    const com::Error e = raised([&] { c->Activate(sqlite(false)); });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).contains(u"SUSER_ID"_s)) << message(e).toStdString();
    EXPECT_TRUE(message(e).endsWith(kDiagnosticInfo + u"SQLExecDirect\r\nSELECT SUSER_ID(), SUSER_NAME()"_s));
    EXPECT_EQ(c->ConnectionString(), sqlite(false));
    EXPECT_EQ(c->LoginID(), 0);
    EXPECT_EQ(c->LoginName(), QString());
    EXPECT_EQ(c->Execute(u"SELECT 1"_s)->RowCount(), 1);
}

TEST_F(ODBCConnectionTest, AFailedConnectRaisesWithTheDriverMessageAndLeavesTheObjectUnconnected)
{
    auto c = com::make<kxlib::ODBCConnection>();
    const QString missing = u"DRIVER=SQLite3;NoCreat=1;Database="_s + dir.path() + u"/no/such/folder/x.db"_s;
    const com::Error e = raised([&] { c->Activate(missing); });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).endsWith(kDiagnosticInfo + u"SQLDriverConnect"_s)) << message(e).toStdString();
    EXPECT_FALSE(message(e).startsWith(kDiagnosticInfo));  // the driver's message comes first
    EXPECT_TRUE(e.description().contains(u"kxlib.ODBCConnection.CheckStatus."_s));
    EXPECT_TRUE(e.description().contains(u"kxlib.ODBCConnection.Activate."_s));
    EXPECT_EQ(c->ConnectionString(), QString());
    c->Activate(sqlite());  // and may try again
    EXPECT_EQ(c->ConnectionString(), sqlite());
}

TEST_F(ODBCConnectionTest, CallsOutOfStateRaiseInvalidState)
{
    auto idle = com::make<kxlib::ODBCConnection>();
    auto active = connected(sqlite());
    const std::function<void()> calls[] = {
        [&] { active->Activate(sqlite()); },
        [&] { active->BrowseConnect(u"DRIVER=SQLite3"_s); },
        [&] { idle->Execute(u"SELECT 1"_s); },
        [&] { idle->ExecuteTransaction(u"SELECT 1"_s); },
        [&] { idle->UserID(u"main"_s); },
    };
    for (const auto& call : calls) {
        const com::Error e = raised(call);
        EXPECT_EQ(e.number(), -32750);
        EXPECT_EQ(message(e), u"Object not in proper state."_s);
    }
    EXPECT_EQ(active->ConnectionString(), sqlite());
}

TEST(ODBCConnectionBatches, ScriptsSplitAtGoLinesOnly)
{
    struct Case {
        QString script;
        QStringList batches;
    } cases[] = {
        {u"A\r\ngo\r\nB"_s, {u"A"_s, u"B"_s}},
        {u"A\r\n  GO  \r\nB"_s, {u"A"_s, u"B"_s}},
        {u"A\r\nGO;\r\nB"_s, {u"A\r\nGO;\r\nB"_s}},
        {u"A\r\n\tGO\r\nB"_s, {u"A"_s, u"B"_s}},
        {u"A\r\nGO\t\t\r\nB"_s, {u"A"_s, u"B"_s}},
        {u"A\r\n \tgo \t\r\nB"_s, {u"A"_s, u"B"_s}},
        {u"A\r\nGO\t--\r\nB"_s, {u"A\r\nGO\t--\r\nB"_s}},
        {u"A\r\nGO 2\r\nB"_s, {u"A\r\nGO 2\r\nB"_s}},
        {u"A\nGO\nB"_s, {u"A\nGO\nB"_s}},  // a lone LF does not split
        {u"GO\r\nGO"_s, {QString(), QString(), QString()}},
        {QString(), {QString()}},
        // A batch keeps its own line ends and gains none: not after its last
        // line, nor after a last line that has none.
        {u"A\nB"_s, {u"A\nB"_s}},
        {u"A\r\n\r\nGO\r\nB\r\n"_s, {u"A\r\n"_s, u"B\r\n"_s}},
        {u"A\r\nB\r\nGO"_s, {u"A\r\nB"_s, QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxlib::ODBCConnection::SplitBatches(c.script), c.batches) << c.script.toStdString();
}

TEST_F(ODBCConnectionTest, ExecuteTransactionRunsEveryBatchAndCommits)
{
    auto c = connected(sqlite());
    c->ExecuteTransaction(u"CREATE TABLE a (x INTEGER)\r\ngo\r\nCREATE TABLE b (x INTEGER)\r\n GO \r\n"
                          "INSERT INTO a VALUES (1)\r\ngo\r\nINSERT INTO b VALUES (2)"_s);
    c->Deactivate();
    c->Activate(sqlite());
    EXPECT_EQ(tableCount(*c, u"a"_s), 1);
    EXPECT_EQ(c->Execute(u"SELECT x FROM b"_s)->Value(1, 1).i4Val(), 2);
}

TEST_F(ODBCConnectionTest, GoWithASemicolonIsNoSeparatorSoTheWholeScriptFails)
{
    auto c = connected(sqlite());
    const com::Error e = raised([&] { c->ExecuteTransaction(u"CREATE TABLE a (x INTEGER)\r\nGO;\r\nCREATE TABLE b (x INTEGER)"_s); });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_EQ(tableCount(*c, u"a"_s), 0);
}

TEST_F(ODBCConnectionTest, AFailingBatchRollsBackTheWholeScript)
{
    auto c = connected(sqlite());
    c->ExecuteTransaction(u"CREATE TABLE kept (x INTEGER)\r\nGO\r\nINSERT INTO kept VALUES (1)"_s);
    const QString second = u"INSERT INTO nosuch VALUES (1)"_s;
    const com::Error e = raised([&] {
        c->ExecuteTransaction(u"CREATE TABLE a (x INTEGER)\r\nGO\r\nINSERT INTO kept VALUES (2)\r\nGO\r\n"_s + second);
    });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).contains(u"nosuch"_s));
    EXPECT_TRUE(message(e).endsWith(kDiagnosticInfo + u"SQLExecDirect\r\n"_s + second))
        << message(e).toStdString();
    EXPECT_TRUE(e.description().contains(u"kxlib.ODBCConnection.ExecuteTransaction."_s));
    EXPECT_EQ(tableCount(*c, u"a"_s), 0);
    EXPECT_EQ(c->Execute(u"SELECT COUNT(*) FROM kept"_s)->Value(1, 1).i4Val(), 1);
}

TEST_F(ODBCConnectionTest, EmptyScriptsCommitWithoutRunningAnything)
{
    auto c = connected(sqlite());
    for (const QString& script : {QString(), u"GO\r\n\r\n  go  \r\n   "_s, u"\r\n"_s})
        EXPECT_NO_THROW(c->ExecuteTransaction(script)) << script.toStdString();
}

TEST_F(ODBCConnectionTest, ExtractItemsParsesOneKeywordsList)
{
    const QString browse = u"SERVER:Server={A,B,C};UID:Login ID=?;Database:Db={x,,y};Empty={};Open={p,q"_s;
    struct Case {
        QString keyword;
        QStringList items;
        int32_t count;
    } cases[] = {
        {u"server"_s, {u"A"_s, u"B"_s, u"C"_s}, 3},
        {u"Db"_s, {u"x"_s, QString(), u"y"_s}, 3},
        {u"Empty"_s, {QString()}, 0},
        {u"Missing"_s, {QString()}, 0},
    };
    auto c = com::make<kxlib::ODBCConnection>();
    for (const Case& k : cases) {
        QStringList items{u"stale"_s};
        int32_t count = -1;
        c->ExtractItems(browse, k.keyword, items, count);
        EXPECT_EQ(items, k.items) << k.keyword.toStdString();
        EXPECT_EQ(count, k.count) << k.keyword.toStdString();
    }
    QStringList items;
    int32_t count = 0;
    EXPECT_EQ(raised([&] { c->ExtractItems(browse, u"Open"_s, items, count); }).number(), -32751);
}

TEST_F(ODBCConnectionTest, BrowseConnectRaisesTheDriverManagersMessage)
{
    auto c = com::make<kxlib::ODBCConnection>();
    const com::Error e = raised([&] { c->BrowseConnect(u"DRIVER=SQLite3"_s); });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).endsWith(kDiagnosticInfo + u"SQLBrowseConnect\r\nDRIVER=SQLite3"_s))
        << message(e).toStdString();
    EXPECT_FALSE(message(e).startsWith(kDiagnosticInfo));
    EXPECT_EQ(c->ConnectionString(), QString());
}

TEST_F(ODBCConnectionTest, AUserLookupThatFailsCachesNothing)
{
    auto c = connected(sqlite());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const com::Error e = raised([&] { c->UserID(u"main"_s); });
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(message(e).endsWith(u"SQLExecDirect\r\nUSE main\r\nSELECT USER_ID(), USER_NAME()"_s))
            << message(e).toStdString();
        EXPECT_TRUE(e.description().contains(u"kxlib.ODBCConnection.UserID."_s));
    }
}

// The SQL Server stand-in: a server made with kxsqladmin, the Unix user its
// administrator over a trusted connection.
class ODBCConnectionServerTest : public OdbcFixture {
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        QProcess admin;
        admin.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + u"/kxsqladmin"_s,
                    {u"create"_s, u"Alpha"_s, u"--version"_s, u"7.00"_s});
        ASSERT_TRUE(admin.waitForFinished(60000));
        ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
        QFile script(dir.path() + u"/shop.sql"_s);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("CREATE DATABASE Shop\r\nGO\r\n");
        script.close();
        admin.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + u"/kxsqladmin"_s,
                    {u"run"_s, u"Alpha"_s, script.fileName()});
        ASSERT_TRUE(admin.waitForFinished(60000));
        ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    }
    static QString server() { return u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"_s; }
};

TEST_F(ODBCConnectionServerTest, UseBeforeASelectYieldsTheSelectsRows)
{
    auto c = connected(server());
    EXPECT_FALSE(c->LoginName().isEmpty());
    auto r = c->Execute(u"USE master\r\nSELECT name FROM sysdatabases ORDER BY name"_s);
    ASSERT_GE(r->RowCount(), 1);
    bool master = false;
    for (int i = 1; i <= r->RowCount(); ++i) master = master || r->Value(i, 1).bstrVal() == u"master"_s;
    EXPECT_TRUE(master);
}

TEST_F(ODBCConnectionServerTest, TheDatabaseUserIsAskedOncePerDatabase)
{
    auto c = connected(server());
    const int32_t id = c->UserID(u"Shop"_s);
    const QString name = c->Username(u"Shop"_s);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(c->Execute(u"SELECT DB_NAME()"_s)->Value(1, 1).bstrVal(), u"Shop"_s);
    c->Execute(u"USE master\r\nSELECT 1"_s);
    // From the cache, in any letter case: the current database stays master.
    EXPECT_EQ(c->UserID(u"SHOP"_s), id);
    EXPECT_EQ(c->Username(u"shop"_s), name);
    EXPECT_EQ(c->Execute(u"SELECT DB_NAME()"_s)->Value(1, 1).bstrVal(), u"master"_s);
    // Deactivate keeps the cache.
    c->Deactivate();
    c->Activate(server());
    EXPECT_EQ(c->UserID(u"Shop"_s), id);
    EXPECT_EQ(c->Execute(u"SELECT DB_NAME()"_s)->Value(1, 1).bstrVal(), u"master"_s);
}

TEST_F(ODBCConnectionServerTest, AFailingStatementRollsBackTheWholeExecute)
{
    auto c = connected(server());
    const QString sql = u"USE Shop\r\nCREATE TABLE t (x int)\r\nCREATE TABLE t (x int)"_s;
    const com::Error e = raised([&] { c->Execute(sql); });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).contains(u"'t'"_s)) << message(e).toStdString();
    EXPECT_EQ(c->Execute(u"USE Shop\r\nSELECT name FROM sysobjects WHERE name = 't'"_s)->RowCount(), 0);
}

TEST_F(ODBCConnectionServerTest, AFailingScriptLeavesNoTraceOfItsEarlierBatches)
{
    auto c = connected(server());
    const com::Error e = raised([&] {
        c->ExecuteTransaction(u"USE Shop\r\nGO\r\nCREATE TABLE a (x int)\r\nGO\r\nCREATE TABLE a (y int)"_s);
    });
    EXPECT_EQ(e.number(), -32767);
    EXPECT_TRUE(message(e).endsWith(u"SQLExecDirect\r\nCREATE TABLE a (y int)"_s)) << message(e).toStdString();
    EXPECT_EQ(c->Execute(u"USE Shop\r\nSELECT name FROM sysobjects WHERE name = 'a'"_s)->RowCount(), 0);
    c->ExecuteTransaction(u"USE Shop\r\nGO\r\nCREATE TABLE a (x int)"_s);
    EXPECT_EQ(c->Execute(u"USE Shop\r\nSELECT name FROM sysobjects WHERE name = 'a'"_s)->RowCount(), 1);
}

TEST_F(ODBCConnectionServerTest, InformationalMessagesDoNotRaise)
{
    // Each USE answers with the notice that the current database changed.
    auto c = connected(server());
    EXPECT_NO_THROW(c->ExecuteTransaction(u"USE Shop\r\nGO\r\nUSE master\r\nGO\r\nUSE Shop"_s));
    EXPECT_EQ(c->Execute(u"SELECT DB_NAME()"_s)->Value(1, 1).bstrVal(), u"Shop"_s);
}

}  // namespace

namespace {

using LateBoundODBC = kxtest::OdbcFixture;

// The way the drivers use the class: created by name, called late-bound.
TEST_F(LateBoundODBC, TheConnectionIsCreatableAndItsResultsReadable)
{
    com::ComPtr<com::IDispatch> c = kxlib::createObject(u"ODBCConnection"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(com::getProperty(c.get(), u"LoginTimeout"_s).i4Val(), 15);
    com::putProperty(c.get(), u"LoginTimeout"_s, 4);
    EXPECT_EQ(com::getProperty(c.get(), u"LoginTimeout"_s).i4Val(), 4);
    com::call(c.get(), u"Activate"_s, sqlite());
    com::Variant result = com::call(c.get(), u"Execute"_s, u"SELECT SUSER_ID(), SUSER_NAME()"_s);
    ASSERT_TRUE(result.isObject());
    com::ComPtr<com::IDispatch> r(result.dispatchVal());
    EXPECT_EQ(com::getProperty(r.get(), u"RowCount"_s).i4Val(), 1);
    EXPECT_EQ(com::vb::CStr(com::call(r.get(), u"Value"_s, 1, 2)), u"kxtester"_s);

    com::Variant items;
    com::Variant count(0);
    com::call(c.get(), u"ExtractItems"_s, u"Server={A,B}"_s, u"server"_s, com::Variant::byRef(&items),
              com::Variant::byRef(&count));
    EXPECT_EQ(count.i4Val(), 2);
    ASSERT_TRUE(items.arrayVal());
    EXPECT_EQ(items.arrayVal()->lbound(), 0);
    EXPECT_EQ(items.arrayVal()->element(1).bstrVal(), u"B"_s);
}

}  // namespace
