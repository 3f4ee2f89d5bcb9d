// Connecting, browsing, logins and the session's identity, through the
// driver manager as the drivers reach the server.
#include "ServerFixture.h"
#include "SqlError.h"

#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

using namespace sqlsrv;
using namespace sqlsrv::test;

namespace {

class ConnectionTest : public ServerFixture {};

QString browse(SQLRETURN& rc, SQLSMALLINT bufferSize, SQLSMALLINT& length, std::vector<Diag>* diags = nullptr)
{
    OdbcClient c;
    QByteArray in("DRIVER=SQL Server");
    QByteArray out(bufferSize + 1, '\0');
    rc = SQLBrowseConnect(c.dbc(), reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                          bufferSize ? reinterpret_cast<SQLCHAR*>(out.data()) : nullptr, bufferSize, &length);
    if (diags) *diags = c.diags(SQL_HANDLE_DBC);
    SQLDisconnect(c.dbc());
    return QString::fromUtf8(out.constData());
}

}  // namespace

TEST_F(ConnectionTest, BrowseListsTheServersAndAsksForTheLogin)
{
    SQLRETURN rc = 0;
    SQLSMALLINT length = 0;
    const QString text = browse(rc, 1000, length);
    EXPECT_EQ(rc, SQL_NEED_DATA);
    EXPECT_EQ(text, QStringLiteral("SERVER:Server={Alpha,Beta};UID:Login ID=?;PWD:Password=?;*APP:AppName=?;"
                                   "*WSID:WorkStation ID=?"));
    EXPECT_EQ(length, text.size());

    // The caller's first step: a buffer of length 0 to learn the length; a
    // short one is cut with 01004 and still reports the full length.
    SQLSMALLINT probed = 0;
    browse(rc, 0, probed);
    EXPECT_EQ(rc, SQL_NEED_DATA);
    EXPECT_EQ(probed, length);
    std::vector<Diag> diags;
    SQLSMALLINT cut = 0;
    EXPECT_EQ(browse(rc, 10, cut, &diags), text.left(9));
    EXPECT_EQ(rc, SQL_NEED_DATA);
    EXPECT_EQ(cut, length);
    ASSERT_FALSE(diags.empty());
    EXPECT_EQ(diags[0].state, QStringLiteral("01004"));
}

TEST_F(ConnectionTest, LoginsAreCheckedAndPasswordsNeverStored)
{
    {
        OdbcClient admin;
        open(admin);
        admin.query(QStringLiteral("EXEC sp_addlogin 'fred', 'S3cret!pw', 'master'\r\nSELECT 1"));
    }
    OdbcClient good;
    QString out;
    ASSERT_TRUE(SQL_SUCCEEDED(good.connect(sqlLogin(QStringLiteral("alpha"), QStringLiteral("fred"), QStringLiteral("S3cret!pw")), &out)));
    EXPECT_FALSE(out.contains(QLatin1String("S3cret"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("UID=fred"))) << out.toStdString();
    const Fetched who = good.query(QStringLiteral("SELECT SUSER_ID(), SUSER_NAME()"));
    ASSERT_EQ(who.rows.size(), 1u);
    EXPECT_EQ(who.rows[0][1], QStringLiteral("fred"));
    EXPECT_EQ(who.types[0], SQL_INTEGER);

    struct Case { const char* login; const char* password; } bad[] = {
        {"fred", "wrong"}, {"fred", ""}, {"nobody", "S3cret!pw"}, {"FRED", "s3cret!pw"}};
    for (const auto& b : bad) {
        OdbcClient c;
        EXPECT_EQ(c.connect(sqlLogin(QStringLiteral("Alpha"), QLatin1String(b.login), QLatin1String(b.password))), SQL_ERROR);
        const auto d = c.diags(SQL_HANDLE_DBC);
        ASSERT_FALSE(d.empty()) << b.login;
        EXPECT_EQ(d[0].native, 18456);
        EXPECT_EQ(d[0].state, QStringLiteral("28000"));
        EXPECT_EQ(d[0].text, QStringLiteral("[kxsqlsrv][SQL Server]Login failed for user '%1'.").arg(QLatin1String(b.login)));
    }

    QFile master(dir.path() + QLatin1String("/servers/Alpha/master.db"));
    ASSERT_TRUE(master.open(QIODevice::ReadOnly));
    const QByteArray bytes = master.readAll();
    EXPECT_FALSE(bytes.contains("S3cret!pw"));
    EXPECT_FALSE(bytes.contains(QString(QStringLiteral("S3cret!pw")).toUtf8().toHex()));
}

TEST_F(ConnectionTest, UnknownServerIsRefused)
{
    OdbcClient c;
    EXPECT_EQ(c.connect(trusted(QStringLiteral("Gamma"))), SQL_ERROR);
    EXPECT_EQ(c.diags(SQL_HANDLE_DBC).at(0).state, QStringLiteral("08001"));
}

TEST_F(ConnectionTest, VersionTextPerServer)
{
    struct Case { const char* server; const char* head; } cases[] = {
        {"Alpha", "Microsoft SQL Server  7.00"}, {"Beta", "Microsoft SQL Server  6.50"}};
    for (const auto& k : cases) {
        OdbcClient c;
        open(c, QLatin1String(k.server));
        const Fetched f = c.query(QStringLiteral("SELECT @@VERSION"));
        ASSERT_EQ(f.rows.size(), 1u);
        EXPECT_EQ(f.rows[0][0].left(26), QLatin1String(k.head));
        EXPECT_TRUE(f.rows[0][0].endsWith(QLatin1String("\nKestrix stand-in")));
        EXPECT_EQ(f.types[0], QLatin1String(k.server) == QLatin1String("Alpha") ? SQL_WVARCHAR : SQL_VARCHAR);
    }
}

TEST_F(ConnectionTest, UseChangesTheDatabaseAndItsMessageRidesOnTheNextResult)
{
    OdbcClient c;
    open(c);
    const auto results = c.run(QStringLiteral("USE master\r\nSELECT name FROM sysdatabases ORDER BY name"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, SQL_SUCCESS_WITH_INFO);
    ASSERT_FALSE(results[0].diags.empty());
    EXPECT_EQ(results[0].diags[0].native, 5701);
    EXPECT_EQ(results[0].diags[0].state, QStringLiteral("01000"));
    EXPECT_EQ(results[0].rows.size(), 1u);
    EXPECT_EQ(results[0].rows[0][0], QStringLiteral("master"));

    const Diag none = c.error(QStringLiteral("USE nowhere"));
    EXPECT_EQ(none.native, 911);
}

TEST_F(ConnectionTest, SetuserMovesTheUserNotTheLogin)
{
    OdbcClient c;
    open(c);
    c.query(QStringLiteral("CREATE DATABASE Shop\r\nSELECT 1"));
    c.query(QStringLiteral("EXEC sp_addlogin 'fred', 'pw'\r\nSELECT 1"));
    c.query(QStringLiteral("USE Shop\r\nEXEC sp_adduser 'fred'\r\nSELECT 1"));
    const Fetched before = c.query(QStringLiteral("USE Shop\r\nSELECT USER_ID(), USER_NAME(), SUSER_ID(), SUSER_NAME()"));
    c.query(QStringLiteral("SETUSER 'fred'\r\nSELECT 1"));
    const Fetched during = c.query(QStringLiteral("SELECT USER_ID(), USER_NAME(), SUSER_ID(), SUSER_NAME()"));
    c.query(QStringLiteral("SETUSER\r\nSELECT 1"));
    const Fetched after = c.query(QStringLiteral("SELECT USER_ID(), USER_NAME()"));
    ASSERT_EQ(during.rows.size(), 1u);
    EXPECT_EQ(before.rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(before.rows[0][1], QStringLiteral("dbo"));
    EXPECT_NE(during.rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(during.rows[0][1], QStringLiteral("fred"));
    EXPECT_EQ(during.rows[0][2], before.rows[0][2]);
    EXPECT_EQ(during.rows[0][3], before.rows[0][3]);
    EXPECT_EQ(after.rows[0][1], QStringLiteral("dbo"));

    // fred himself is no dbo: he may not act as another user, and without a
    // user row he cannot enter a database that has no guest.
    OdbcClient fred;
    ASSERT_TRUE(SQL_SUCCEEDED(fred.connect(sqlLogin(QStringLiteral("Alpha"), QStringLiteral("fred"), QStringLiteral("pw")))));
    EXPECT_EQ(fred.error(QStringLiteral("USE Shop\r\nSETUSER 'dbo'")).native, 15247);
    c.query(QStringLiteral("CREATE DATABASE Closed\r\nSELECT 1"));
    const Diag closed = fred.error(QStringLiteral("USE Closed"));
    EXPECT_EQ(closed.native, 916);
    EXPECT_EQ(closed.text, QStringLiteral("[kxsqlsrv][SQL Server]Server user 'fred' is not a valid user in database 'Closed'."));
}

TEST_F(ConnectionTest, RollbackUndoesTheWorkOfTheTransaction)
{
    OdbcClient c;
    open(c);
    c.autocommit(false);
    c.query(QStringLiteral("EXEC sp_addlogin 'temp', 'pw'\r\nSELECT 1"));
    EXPECT_EQ(c.query(QStringLiteral("SELECT SUSER_ID('temp')")).rows[0][0].isEmpty(), false);
    EXPECT_EQ(c.endTran(false), SQL_SUCCESS);
    EXPECT_EQ(c.query(QStringLiteral("SELECT SUSER_ID('temp')")).rows[0][0], QStringLiteral("<NULL>"));
    // CREATE DATABASE is refused inside a transaction.
    c.query(QStringLiteral("SELECT 1"));
    const Diag d = c.error(QStringLiteral("CREATE DATABASE Late"));
    EXPECT_EQ(d.native, 226);
    c.endTran(true);
    c.autocommit(true);
    EXPECT_EQ(c.error(QStringLiteral("CREATE DATABASE Late")).native, 0);
    EXPECT_EQ(c.error(QStringLiteral("CREATE DATABASE late")).native, 1801);

    // Another session that saw the database keeps working after it is dropped
    // and made again: the new one never takes the old one's place.
    OdbcClient other;
    open(other);
    other.query(QStringLiteral("USE Late\r\nEXEC sp_addtype old_type, 'int', 'NULL'\r\nSELECT 1"));
    other.query(QStringLiteral("USE master\r\nSELECT 1"));
    EXPECT_EQ(c.error(QStringLiteral("DROP DATABASE Late")).native, 0);
    EXPECT_EQ(c.error(QStringLiteral("CREATE DATABASE Late")).native, 0);
    EXPECT_EQ(other.query(QStringLiteral("USE Late\r\nSELECT name FROM systypes WHERE name = 'old_type'")).rows.size(), 0u);
}

// With autocommit on, a batch's reads share one transaction that ends with
// the batch, however the batch ends: another session writes the files the
// batch read at once (a lock left behind makes it wait 5 s and fail with
// 1222), and the next batch sees what it wrote.
TEST_F(ConnectionTest, AnAutocommitBatchLeavesNoLockAndTheNextOneSeesOtherSessionsWrites)
{
    OdbcClient a, b;
    open(a);
    open(b);
    ASSERT_EQ(a.error(QStringLiteral("CREATE DATABASE Shop")).native, 0);
    const QString seen = QStringLiteral("USE Shop\r\nSELECT name FROM systypes WHERE name = 't%1'");
    struct Case {
        const char* batch;  // run by a, then b writes master and Shop
        int native;         // a's first error
    } cases[] = {
        {"USE Shop\r\nSELECT name FROM sysobjects", 0},
        {"SET QUOTED_IDENTIFIER OFF\r\nUSE Shop\r\nSETUSER 'dbo'\r\nSELECT USER_NAME()\r\nSETUSER\r\nSELECT 1", 0},
        {"USE Shop\r\nSELECT 1\r\nCREATE DATABASE Later\r\nUSE Later\r\nSELECT 2", 0},
        {"USE Shop\r\nSELECT 1\r\nEXEC sp_addtype early, 'int', 'NULL'\r\nSELECT name FROM systypes WHERE name = 'early'", 0},
        {"USE Shop\r\nSELECT name FROM nosuchtable", 208},
        {"USE Shop\r\nUSE NoSuchDatabase", 911},
        {"USE Shop\r\nSELECT 1\r\nEXEC sp_addtype early, 'int', 'NULL'", 15029},
    };
    int n = 0;
    for (const Case& k : cases) {
        ++n;
        SCOPED_TRACE(k.batch);
        EXPECT_EQ(a.query(seen.arg(n)).rows.size(), 0u);
        EXPECT_EQ(a.error(QString::fromLatin1(k.batch)).native, k.native);
        EXPECT_EQ(b.error(QStringLiteral("EXEC sp_addlogin 'login%1', 'pw'").arg(n)).native, 0);
        EXPECT_EQ(b.error(QStringLiteral("USE Shop\r\nEXEC sp_addtype t%1, 'int', 'NULL'").arg(n)).native, 0);
        EXPECT_EQ(a.query(seen.arg(n)).rows.size(), 1u);
        EXPECT_EQ(a.query(QStringLiteral("SELECT SUSER_ID('login%1')").arg(n)).rows.at(0).at(0) == QLatin1String("<NULL>"), false);
    }
}

TEST_F(ConnectionTest, IsqlRunsABatchThroughTheDriver)
{
    const QString isql = QStringLiteral("/usr/bin/isql");
    if (!QFile::exists(isql)) GTEST_SKIP() << "isql is not installed";
    QProcess p;
#if defined(__SANITIZE_ADDRESS__)
    // In the sanitizer build the driver needs the sanitizer's runtime, which
    // a program built without it (isql) loads only when it is preloaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at < 0 || !line.contains("/libasan.so")) continue;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QString::fromUtf8(line.mid(at)));
        // What isql itself keeps at its end is not ours to report.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(env);
        break;
    }
#endif
    p.start(isql, {QStringLiteral("-k"), QStringLiteral("-b"), trusted(QStringLiteral("Beta"))});
    ASSERT_TRUE(p.waitForStarted());
    p.write("SELECT name FROM sysdatabases\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("master"));
}

TEST_F(ConnectionTest, ForwardedServerPassesCallsToTheOtherDriver)
{
    ServerStore::createForward(QStringLiteral("Relay"), QStringLiteral("SQLite3"));
    OdbcClient c;
    const QString file = dir.path() + QLatin1String("/relay.db");
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect(QStringLiteral("DRIVER={SQL Server};SERVER=relay;DATABASE=%1").arg(file))))
        << (c.diags(SQL_HANDLE_DBC).empty() ? std::string() : c.diags(SQL_HANDLE_DBC)[0].text.toStdString());
    const Fetched f = c.query(QStringLiteral("SELECT 1 + 1 AS two"));
    ASSERT_EQ(f.rows.size(), 1u);
    EXPECT_EQ(f.rows[0][0], QStringLiteral("2"));
    // The other driver's own errors come back as they are.
    EXPECT_FALSE(c.error(QStringLiteral("SELECT * FROM no_such_table")).text.contains(QLatin1String("kxsqlsrv")));
    // A browse still lists the forwarding server among the others.
    OdbcClient b;
    QByteArray in("DRIVER=SQL Server");
    SQLCHAR out[512] = {0};
    SQLSMALLINT len = 0;
    EXPECT_EQ(SQLBrowseConnect(b.dbc(), reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out, &len), SQL_NEED_DATA);
    EXPECT_TRUE(QByteArray(reinterpret_cast<char*>(out)).contains("Server={Alpha,Beta,Relay}"));
}

TEST_F(ConnectionTest, ForwardWithAServerNameSendsTheSectionFreeTdsReads)
{
    const QString tds = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    if (!QFile::exists(tds)) GTEST_SKIP() << "FreeTDS (tdsodbc) is not installed";
    // A listener stands for the real server; only the section of freetds.conf
    // names its port, so a connection reaches it only when the section is sent.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    QFile conf(dir.path() + QLatin1String("/freetds.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[prod]\n\thost = 127.0.0.1\n\tport = %1\n\ttds version = 7.0\n").arg(ntohs(addr.sin_port)).toUtf8());
    conf.close();
    qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());
    QFile inst(dir.path() + QLatin1String("/odbcinst.ini"));
    ASSERT_TRUE(inst.open(QIODevice::Append));
    inst.write("\n[FreeTDS]\nDriver=" + tds.toUtf8() + "\n");
    inst.close();

    QProcess admin;
    admin.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + QLatin1String("/kxsqladmin"),
                {QStringLiteral("forward"), QStringLiteral("prod"), QStringLiteral("FreeTDS"), QStringLiteral("--servername"),
                 QStringLiteral("prod")});
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    const auto info = ServerStore::find(QStringLiteral("prod"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->forward, QStringLiteral("FreeTDS"));
    EXPECT_EQ(info->serverName, QStringLiteral("prod"));

    SQLRETURN rc = SQL_SUCCESS;
    std::thread client([&] {
        OdbcClient c;
        SQLSetConnectAttr(c.dbc(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), SQL_IS_UINTEGER);
        rc = c.connect(sqlLogin(QStringLiteral("prod"), QStringLiteral("sa"), QStringLiteral("pw")));
    });
    pollfd p{listener, POLLIN, 0};
    const int ready = ::poll(&p, 1, 20000);
    QByteArray first;
    if (ready == 1) {
        const int peer = ::accept(listener, nullptr, nullptr);
        char b[8] = {0};
        pollfd q{peer, POLLIN, 0};
        if (::poll(&q, 1, 10000) == 1 && ::recv(peer, b, 1, 0) == 1) first = QByteArray(b, 1);
        ::close(peer);  // the "server" goes away: the login fails at once
    }
    client.join();
    ::close(listener);
    EXPECT_EQ(ready, 1) << "FreeTDS never reached the section's host and port";
    // A TDS 7.0 login (0x10) or pre-login (0x12) packet opens the exchange.
    EXPECT_TRUE(first == QByteArray("\x10") || first == QByteArray("\x12")) << first.toHex().toStdString();
    EXPECT_FALSE(SQL_SUCCEEDED(rc));

    // Values the tool refuses leave no server behind.
    EXPECT_THROW(ServerStore::createForward(QStringLiteral("odd"), QStringLiteral("FreeTDS"), QStringLiteral("a\nb")), SqlError);
    EXPECT_FALSE(ServerStore::find(QStringLiteral("odd")));
}

TEST_F(ConnectionTest, ManualCommitSetBeforeConnectAndDisconnectRollsBack)
{
    {
        // As the connection class does it: timeout and manual commit first, then connect.
        OdbcClient c;
        SQLSetConnectAttr(c.dbc(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(7), SQL_IS_UINTEGER);
        c.autocommit(false);
        ASSERT_TRUE(SQL_SUCCEEDED(c.connect(trusted(QStringLiteral("Alpha")))));
        SQLUINTEGER mode = 99;
        SQLGetConnectAttr(c.dbc(), SQL_ATTR_AUTOCOMMIT, &mode, SQL_IS_UINTEGER, nullptr);
        EXPECT_EQ(mode, SQLUINTEGER(SQL_AUTOCOMMIT_OFF));
        c.query(QStringLiteral("EXEC sp_addlogin 'uncommitted', 'pw'\r\nSELECT 1"));
        c.disconnect();
    }
    OdbcClient d;
    open(d);
    EXPECT_EQ(d.query(QStringLiteral("SELECT SUSER_ID('uncommitted')")).rows.at(0).at(0), QStringLiteral("<NULL>"));
}

TEST_F(ConnectionTest, DataSourceFillsInServerAndDatabase)
{
    QFile odbc(dir.path() + QLatin1String("/odbc.ini"));
    ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
    odbc.write("[Old]\nDriver=SQL Server\nServer=Beta\nDatabase=master\nTrusted_Connection=Yes\n");
    odbc.close();
    OdbcClient c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect(QStringLiteral("DSN=Old")))) << (c.diags(SQL_HANDLE_DBC).empty() ? std::string() : c.diags(SQL_HANDLE_DBC)[0].text.toStdString());
    EXPECT_EQ(c.query(QStringLiteral("SELECT @@VERSION")).rows.at(0).at(0).left(26), QStringLiteral("Microsoft SQL Server  6.50"));
    OdbcClient plain;
    QByteArray dsn("Old");
    EXPECT_TRUE(SQL_SUCCEEDED(SQLConnect(plain.dbc(), reinterpret_cast<SQLCHAR*>(dsn.data()), SQL_NTS, nullptr, 0, nullptr, 0)));
}
