// The internet functions against the test servers on 127.0.0.1: every
// failure code a transfer can meet, the request as sent, whole reads, FTP
// login, download and upload.

#include "TestSupport.h"

#include <os/Internet.h>

#include <internet/FtpTestServer.h>
#include <internet/HttpTestServer.h>
#include <internet/TestCertificates.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Qt::StringLiterals;
using kxtest::HttpReply;
using kxtest::HttpTestServer;

// Where a transfer stopped and with which code; the body read.
struct Outcome {
    QString failedAt;  // "send", "read", "query" or "" for success
    os::DWORD code = 0;
    QByteArray body;
    QString status;
};

Outcome get(const QString& host, os::INTERNET_PORT port, const QString& path, bool secure)
{
    Outcome o;
    os::HINTERNET session = os::InternetOpen(u"Kestrix"_s, os::INTERNET_OPEN_TYPE_PRECONFIG, {}, {}, 0);
    os::HINTERNET c = os::InternetConnect(session, host, port, {}, {}, os::INTERNET_SERVICE_HTTP, 0, 0);
    os::HINTERNET r = os::HttpOpenRequest(c, u"GET"_s, path, u"HTTP/1.0"_s, {}, {},
                                          os::INTERNET_FLAG_RELOAD | (secure ? os::INTERNET_FLAG_SECURE : 0), 0);
    if (!os::HttpSendRequest(r, {}, {})) {
        o = {u"send"_s, os::GetLastError(), {}, {}};
    } else {
        QString length;
        os::HttpQueryInfo(r, os::HTTP_QUERY_STATUS_CODE, o.status);
        if (!os::HttpQueryInfo(r, os::HTTP_QUERY_CONTENT_LENGTH, length)) {
            o.failedAt = u"query"_s;
            o.code = os::GetLastError();
        }
        char buffer[1000];
        for (;;) {
            os::DWORD read = 0;
            if (!os::InternetReadFile(r, buffer, sizeof buffer, &read)) {
                o.failedAt = u"read"_s;
                o.code = os::GetLastError();
                break;
            }
            if (read == 0) break;
            o.body.append(buffer, read);
        }
    }
    os::InternetCloseHandle(r);
    os::InternetCloseHandle(c);
    os::InternetCloseHandle(session);
    return o;
}

quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class InternetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        const auto& certs = kxtest::TestCertificates::get();
        ASSERT_TRUE(certs.ok) << certs.error.toStdString();
        plain.emplace();
        tls.emplace(certs.serverCert, certs.serverKey);
        wrongName.emplace(certs.wrongNameCert, certs.wrongNameKey);
        untrusted.emplace(certs.untrustedCert, certs.untrustedKey);
        expired.emplace(certs.expiredCert, certs.expiredKey);
        setup.emplace(os::ScopedInternetTestSetup::Settings{
            {plain->connectTo(u"web.example.test"_s, 80), tls->connectTo(u"web.example.test"_s, 443),
             wrongName->connectTo(u"wrong.example.test"_s, 443),
             untrusted->connectTo(u"untrusted.example.test"_s, 443), expired->connectTo(u"expired.example.test"_s, 443),
             u"closed.example.test:80:127.0.0.1:%1"_s.arg(closedPort())},
            certs.caFile, 5000, 1000});
    }

    kxtest::ScopedNoProxy noProxy;
    std::optional<HttpTestServer> plain, tls, wrongName, untrusted, expired;
    std::optional<os::ScopedInternetTestSetup> setup;
};

TEST_F(InternetTest, HttpFailuresCarryTheirCodes)
{
    const QByteArray body(3000, 'x');
    HttpReply silent;
    silent.silent = true;
    HttpReply loop;
    loop.status = 302;
    loop.location = "/loop";
    HttpReply down;
    down.status = 302;
    down.location = "http://web.example.test/plain";
    HttpReply cut;
    cut.body = body;
    cut.cutAfter = 1000;
    HttpReply reset;
    reset.reset = true;
    HttpReply garbage;
    garbage.raw = "What is this?\r\n\r\n";
    HttpReply empty;
    empty.raw = "";
    // A status line that states no status, which the transfer library
    // reads as 200.
    HttpReply noStatus;
    noStatus.raw = QByteArray("HTTP/") + QByteArray(8, char(0xFF)) + "OK\r\nContent-Length: 5\r\n\r\nhello";
    HttpReply noLength;
    noLength.body = "abc";
    noLength.sendLength = false;
    for (HttpTestServer* s : {&*plain, &*tls}) {
        s->route("/silent", silent);
        s->route("/loop", loop);
        s->route("/down", down);
        s->route("/cut", cut);
        s->route("/reset", reset);
        s->route("/garbage", garbage);
        s->route("/empty", empty);
        s->route("/nostatus", noStatus);
        s->route("/nolength", noLength);
    }
    struct Case {
        QString host;
        bool secure;
        QString path;
        QString failedAt;
        os::DWORD code;
    } cases[] = {
        {u"nowhere.invalid"_s, false, u"/"_s, u"send"_s, os::ERROR_INTERNET_NAME_NOT_RESOLVED},
        {u"closed.example.test"_s, false, u"/"_s, u"send"_s, os::ERROR_INTERNET_CANNOT_CONNECT},
        {u"web.example.test"_s, false, u"/silent"_s, u"send"_s, os::ERROR_INTERNET_TIMEOUT},
        {u"web.example.test"_s, false, u"/loop"_s, u"send"_s, os::ERROR_HTTP_REDIRECT_FAILED},
        {u"web.example.test"_s, true, u"/down"_s, u"send"_s, os::ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR},
        {u"web.example.test"_s, false, u"/cut"_s, u"read"_s, os::ERROR_INTERNET_CONNECTION_ABORTED},
        {u"web.example.test"_s, true, u"/cut"_s, u"read"_s, os::ERROR_INTERNET_CONNECTION_ABORTED},
        {u"web.example.test"_s, false, u"/reset"_s, u"send"_s, os::ERROR_INTERNET_CONNECTION_RESET},
        {u"web.example.test"_s, false, u"/garbage"_s, u"send"_s, os::ERROR_HTTP_INVALID_SERVER_RESPONSE},
        {u"web.example.test"_s, false, u"/empty"_s, u"send"_s, os::ERROR_INTERNET_CONNECTION_ABORTED},
        {u"web.example.test"_s, false, u"/nostatus"_s, u"send"_s, os::ERROR_HTTP_INVALID_SERVER_RESPONSE},
        {u"web.example.test"_s, false, u"/nolength"_s, u"query"_s, os::ERROR_HTTP_HEADER_NOT_FOUND},
        {u"untrusted.example.test"_s, true, u"/"_s, u"send"_s, os::ERROR_INTERNET_INVALID_CA},
        {u"wrong.example.test"_s, true, u"/"_s, u"send"_s, os::ERROR_INTERNET_SEC_CERT_CN_INVALID},
        {u"expired.example.test"_s, true, u"/"_s, u"send"_s, os::ERROR_INTERNET_SEC_CERT_DATE_INVALID},
    };
    for (const Case& c : cases) {
        const Outcome o = get(c.host, 0, c.path, c.secure);
        EXPECT_EQ(o.failedAt, c.failedAt) << c.host.toStdString() << c.path.toStdString();
        EXPECT_EQ(o.code, c.code) << c.host.toStdString() << c.path.toStdString() << " secure " << c.secure;
    }
}

TEST_F(InternetTest, RequestLineAgentAndWholeBodies)
{
    QByteArray big(200000, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    HttpReply r;
    r.body = big;
    plain->route("/kestrix/a.kxi", r);
    tls->route("/kestrix/a.kxi", r);
    HttpReply drip;
    drip.body = "slow but whole";
    drip.dripMs = 20;
    plain->route("/drip", drip);
    HttpReply hop;
    hop.status = 301;
    hop.location = "/kestrix/a.kxi";
    tls->route("/hop", hop);

    // A name without "/" is taken from the root.
    Outcome o = get(u"web.example.test"_s, 0, u"kestrix/a.kxi"_s, false);
    EXPECT_EQ(o.failedAt, QString());
    EXPECT_EQ(o.status, u"200"_s);
    EXPECT_EQ(o.body, big);
    const QByteArray head = plain->requests().value(0);
    EXPECT_TRUE(head.startsWith("GET /kestrix/a.kxi HTTP/1.0\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Kestrix\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nHost: web.example.test\r\n")) << head.toStdString();

    o = get(u"web.example.test"_s, 0, u"/hop"_s, true);
    EXPECT_EQ(o.failedAt, QString());
    EXPECT_EQ(o.body, big);

    o = get(u"web.example.test"_s, 0, u"/drip"_s, false);
    EXPECT_EQ(o.body, QByteArray("slow but whole"));

    o = get(u"web.example.test"_s, 0, u"/missing"_s, false);
    EXPECT_EQ(o.status, u"404"_s);
}

TEST_F(InternetTest, ProxyOfTheEnvironmentGetsTheAbsoluteUrl)
{
    HttpReply r;
    r.body = "ftp.example.test";
    plain->route("http://www.example.test/K40_ftplogin.txt", r);
    qputenv("http_proxy", u"http://127.0.0.1:%1"_s.arg(plain->port()).toUtf8());
    const Outcome o = get(u"www.example.test"_s, 0, u"K40_ftplogin.txt"_s, false);
    qunsetenv("http_proxy");
    EXPECT_EQ(o.body, QByteArray("ftp.example.test"));
    EXPECT_TRUE(plain->requests().value(0).startsWith("GET http://www.example.test/K40_ftplogin.txt HTTP/1.0\r\n"));
}

TEST_F(InternetTest, HandlesOfTheWrongKindOrClosedFail)
{
    os::HINTERNET session = os::InternetOpen(u"Kestrix"_s, os::INTERNET_OPEN_TYPE_PRECONFIG, {}, {}, 0);
    EXPECT_EQ(os::HttpOpenRequest(session, u"GET"_s, u"/"_s, u"HTTP/1.0"_s, {}, {}, 0, 0), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_TRUE(os::InternetCloseHandle(session));
    EXPECT_FALSE(os::InternetCloseHandle(session));
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(os::HttpOpenRequest(0, u"GET"_s, u"/"_s, u"HTTP/1.0"_s, {}, {}, 0, 0), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INVALID_HANDLE);
}

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        QDir(folder.path()).mkdir(u"inbox"_s);
        QFile f(folder.path() + u"/inbox/hello.bin"_s);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        server.emplace(folder.path());
        setup.emplace(os::ScopedInternetTestSetup::Settings{
            {server->connectTo(u"ftp.example.test"_s, 21)}, {}, 5000, 2000});
        session = os::InternetOpen(u"Kestrix"_s, os::INTERNET_OPEN_TYPE_PRECONFIG, {}, {}, 0);
    }
    void TearDown() override { os::InternetCloseHandle(session); }

    os::HINTERNET connect()
    {
        return os::InternetConnect(session, u"ftp.example.test"_s, os::INTERNET_INVALID_PORT_NUMBER, {}, {},
                                   os::INTERNET_SERVICE_FTP, 0, 0);
    }

    kxtest::ScopedNoProxy noProxy;
    QTemporaryDir folder;
    QByteArray bytes = QByteArray("\x00\x01\r\n\xFF binary", 12);
    std::optional<kxtest::FtpTestServer> server;
    std::optional<os::ScopedInternetTestSetup> setup;
    os::HINTERNET session = 0;
};

TEST_F(FtpTest, DownloadsWithItsSizeAndUploadsAnonymously)
{
    os::HINTERNET c = connect();
    ASSERT_NE(c, 0u) << os::GetLastError();
    os::HINTERNET f = os::FtpOpenFile(c, u"inbox/hello.bin"_s, os::GENERIC_READ,
                                      os::FTP_TRANSFER_TYPE_BINARY | os::INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(f, 0u) << os::GetLastError();
    EXPECT_EQ(os::FtpGetFileSize(f, nullptr), os::DWORD(bytes.size()));
    char buffer[100];
    os::DWORD read = 0;
    ASSERT_TRUE(os::InternetReadFile(f, buffer, sizeof buffer, &read));
    EXPECT_EQ(QByteArray(buffer, int(read)), bytes);
    ASSERT_TRUE(os::InternetReadFile(f, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
    os::InternetCloseHandle(f);

    // The same connection uploads next; "/" names the root.
    f = os::FtpOpenFile(c, u"/inbox/up.txt"_s, os::GENERIC_WRITE, os::FTP_TRANSFER_TYPE_BINARY, 0);
    ASSERT_NE(f, 0u) << os::GetLastError();
    os::DWORD written = 0;
    EXPECT_TRUE(os::InternetWriteFile(f, "line 1\r\nline 2", 14, &written));
    EXPECT_TRUE(os::InternetCloseHandle(f));
    QFile up(folder.path() + u"/inbox/up.txt"_s);
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), QByteArray("line 1\r\nline 2"));
    os::InternetCloseHandle(c);
    EXPECT_TRUE(server->commands().contains(u"USER anonymous"_s));
    EXPECT_FALSE(server->commands().filter(u"EPRT"_s).isEmpty() && server->commands().filter(u"PORT"_s).isEmpty());
}

TEST_F(FtpTest, RefusalsCarryTheServersReply)
{
    os::HINTERNET c = connect();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(os::FtpOpenFile(c, u"inbox/none.bin"_s, os::GENERIC_READ, os::FTP_TRANSFER_TYPE_BINARY, 0), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INTERNET_EXTENDED_ERROR);
    os::DWORD code = 0;
    QString text;
    os::InternetGetLastResponseInfo(&code, text);
    EXPECT_EQ(code, 550u);
    EXPECT_EQ(text, u"No such file or directory."_s);
    EXPECT_EQ(os::FtpOpenFile(c, u"nofolder/up.txt"_s, os::GENERIC_WRITE, os::FTP_TRANSFER_TYPE_BINARY, 0), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INTERNET_EXTENDED_ERROR);
    os::InternetCloseHandle(c);

    server->refuseLogins(true);
    EXPECT_EQ(connect(), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INTERNET_LOGIN_FAILURE);

    setup.reset();
    setup.emplace(os::ScopedInternetTestSetup::Settings{
        {u"ftp.example.test:21:127.0.0.1:%1"_s.arg(closedPort())}, {}, 5000, 2000});
    EXPECT_EQ(connect(), 0u);
    EXPECT_EQ(os::GetLastError(), os::ERROR_INTERNET_CANNOT_CONNECT);
}

}  // namespace
