// InternetConnection against the loopback servers: every failure text the
// callers show, whole files byte for byte, FTP download and upload.

#include "InternetConnectionFixture.h"

#include <interfaces/InternetConnection.h>
#include <interfaces/ProtocolConstants.h>

#include <TypeLibrary.h>
#include <com/LateBound.h>
#include <os/Ansi.h>
#include <testsupport/Raised.h>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using kxlib::InternetConnection;
using kxtest::HttpReply;

const QString kCatalog = u"/kestrix/interfaces/4.0/catalog.txt"_s;

class InternetConnectionTest : public kxtest::InternetTest {
protected:
    // Connects, downloads one file, disconnects; ErrMsg of the first step
    // that failed.
    QString fetch(int32_t protocol, const QString& server, const QString& file, QString* text = nullptr,
                  qint64 maximum = InternetConnection::kDefaultMaximumSize)
    {
        auto c = kxlib::make<InternetConnection>();
        c->SetMaximumSize(maximum);
        QString errMsg, got;
        c->Connect(protocol, server, {}, {}, errMsg);
        if (errMsg.isEmpty()) c->Download(file, got, errMsg);
        c->Disconnect();
        if (text) *text = got;
        return errMsg;
    }
};

TEST_F(InternetConnectionTest, DescriptionsOfTheWinInetCodes)
{
    EXPECT_EQ(InternetConnection::WinInetErrMsg(12002), u"The request has timed out."_s);
    EXPECT_EQ(InternetConnection::WinInetErrMsg(12005), u"The URL is invalid."_s);
    EXPECT_EQ(InternetConnection::WinInetErrMsg(12034), u"There is no message for this error."_s);
    EXPECT_EQ(InternetConnection::WinInetErrMsg(12045), u"The server's certificate is not from a trusted authority."_s);
    EXPECT_EQ(InternetConnection::WinInetErrMsg(6), u"There is no message for this error."_s);
    // 59 rows of the platform's table and the trusted-authority row.
    int described = 0;
    for (int32_t code = 11000; code < 13000; ++code)
        if (InternetConnection::WinInetErrMsg(code) != u"There is no message for this error."_s) ++described;
    EXPECT_EQ(described, 60);
}

TEST_F(InternetConnectionTest, HttpFailuresNameTheFunctionTheCodeAndItsText)
{
    HttpReply notFound;
    notFound.status = 404;
    notFound.body = "<html>gone</html>";
    HttpReply noLength = body("abc");
    noLength.sendLength = false;
    HttpReply truncated = body(QByteArray(6699, 'k'));
    truncated.cutAfter = 3000;
    HttpReply loop;
    loop.status = 302;
    loop.location = "/loop";
    HttpReply down;
    down.status = 302;
    down.location = "http://interfaces.dravonix.example/x";
    HttpReply silent;
    silent.silent = true;
    for (auto* s : {&*web, &*tls}) {
        s->route("/404", notFound);
        s->route("/nolength", noLength);
        s->route("/truncated", truncated);
        s->route("/loop", loop);
        s->route("/down", down);
        s->route("/silent", silent);
        s->route("/big", body(QByteArray(1048577, 'b')));
    }
    const QString tls = u"https://interfaces.dravonix.example"_s;
    const QString plain = u"interfaces.dravonix.example"_s;
    auto failed = [](const QString& file, const QString& reason) {
        return u"Couldn't download file '"_s + file + u"'.\r\nReason: "_s + reason;
    };
    struct Case {
        QString server, file, expected;
        qint64 maximum = InternetConnection::kDefaultMaximumSize;
    } cases[] = {
        {u"down.example.test"_s, kCatalog,
         failed(kCatalog, u"HttpSendRequest returned error code 12029: The attempt to connect to the server failed."_s)},
        {plain, u"/404"_s, failed(u"/404"_s, u"The server answered with status code 404."_s)},
        {tls, u"/nolength"_s,
         failed(u"/nolength"_s, u"HttpQueryInfo returned error code 12150: The requested header could not be located."_s)},
        {tls, u"/truncated"_s,
         failed(u"/truncated"_s,
                u"InternetReadFile returned error code 12030: The connection with the server has been terminated."_s)},
        {tls, u"/big"_s, failed(u"/big"_s, u"The file is larger than 1048576 bytes."_s), 1048576},
        {tls, u"/silent"_s, failed(u"/silent"_s, u"HttpSendRequest returned error code 12002: The request has timed out."_s)},
        {plain, u"/loop"_s,
         failed(u"/loop"_s, u"HttpSendRequest returned error code 12156: "_s + InternetConnection::WinInetErrMsg(12156))},
        {tls, u"/down"_s,
         failed(u"/down"_s, u"HttpSendRequest returned error code 12040: "_s + InternetConnection::WinInetErrMsg(12040))},
        {u"https://untrusted.example.test"_s, u"/"_s,
         failed(u"/"_s, u"HttpSendRequest returned error code 12045: The server's certificate is not from a trusted authority."_s)},
        {u"https://wrong.example.test"_s, u"/"_s,
         failed(u"/"_s, u"HttpSendRequest returned error code 12038: "_s + InternetConnection::WinInetErrMsg(12038))},
    };
    for (const Case& c : cases) {
        QString text = u"stale"_s;
        EXPECT_EQ(fetch(kxlib::kxProtocolHTTP, c.server, c.file, &text, c.maximum), c.expected) << c.file.toStdString();
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(InternetConnectionTest, HttpDownloadsEveryByteAndSendsTheRequestAsTheLibraryDoes)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i) all += char(i);
    web->route(kCatalog.toUtf8(), body(all));
    tls->route("/kestrix/interfaces/4.0/Orders.kxi", body(all + all));
    tls->route("/empty", body({}));
    QString text;
    EXPECT_EQ(fetch(kxlib::kxProtocolHTTP, u"interfaces.dravonix.example"_s, kCatalog, &text), QString());
    EXPECT_EQ(os::unicodeToAnsi(text), all);
    const QByteArray head = web->requests().value(0);
    EXPECT_TRUE(head.startsWith("GET /kestrix/interfaces/4.0/catalog.txt HTTP/1.0\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Kestrix\r\n"));

    // A name without "/" is below the root.
    EXPECT_EQ(fetch(kxlib::kxProtocolHTTP, u"https://interfaces.dravonix.example"_s,
                    u"kestrix/interfaces/4.0/Orders.kxi"_s, &text),
              QString());
    EXPECT_EQ(os::unicodeToAnsi(text), all + all);
    EXPECT_EQ(fetch(kxlib::kxProtocolHTTP, u"https://interfaces.dravonix.example"_s, u"/empty"_s, &text), QString());
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(InternetConnectionTest, MisuseRaisesAndMissingConnectionsFailInTheirFirstCall)
{
    auto c = kxlib::make<InternetConnection>();
    QString errMsg, text;
    EXPECT_EQ(kxtest::errorOf([&] { c->Connect(2, u"x"_s, {}, {}, errMsg); }), -32751);
    // Before any Connect the protocol is FTP and there is no connection.
    c->Download(u"/a.txt"_s, text, errMsg);
    EXPECT_EQ(errMsg, u"FtpOpenFile returned error code 6: There is no message for this error."_s);
    c->Connect(kxlib::kxProtocolHTTP, u"interfaces.dravonix.example"_s, {}, {}, errMsg);
    EXPECT_EQ(kxtest::errorOf([&] { c->Upload(u"a.txt"_s, u"x"_s, errMsg); }), -32750);
    c->Disconnect();
    c->Disconnect();

    errMsg.clear();
    c->Connect(kxlib::kxProtocolFTP, u"nowhere.invalid"_s, {}, {}, errMsg);
    EXPECT_EQ(errMsg, u"Couldn't establish connection.\r\n"
                      u"Reason: InternetConnect returned error code 12007: The server name could not be resolved."_s);
    c->Disconnect();
}

TEST_F(InternetConnectionTest, FtpDownloadsUploadsAndReportsTheServersRefusal)
{
    QDir(ftpRoot.path()).mkdir(u"pub"_s);
    QFile f(ftpRoot.path() + u"/pub/data.bin"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\xFF\r\n\x81", 5));
    f.close();
    QString text;
    EXPECT_EQ(fetch(kxlib::kxProtocolFTP, u"ftp.example.test"_s, u"pub/data.bin"_s, &text), QString());
    EXPECT_EQ(os::unicodeToAnsi(text), QByteArray("\x00\xFF\r\n\x81", 5));
    EXPECT_EQ(fetch(kxlib::kxProtocolFTP, u"ftp.example.test"_s, u"pub/none.bin"_s, &text),
              u"FtpOpenFile returned error code 550: No such file or directory."_s);

    auto c = kxlib::make<InternetConnection>();
    QString errMsg;
    c->Connect(kxlib::kxProtocolFTP, u"ftp.example.test"_s, {}, {}, errMsg);
    ASSERT_EQ(errMsg, QString());
    const QString body = QString::fromLatin1("Subject: \xE9t\xE9\r\nRecipient: a@b");
    EXPECT_TRUE(c->Upload(u"pub/up.txt"_s, body, errMsg));
    EXPECT_EQ(ftpFile(u"pub/up.txt"_s), os::unicodeToAnsi(body));
    EXPECT_FALSE(c->Upload(u"nofolder/up.txt"_s, body, errMsg));
    EXPECT_EQ(errMsg, u"Couldn't upload file 'nofolder/up.txt'.\r\n"
                      u"Reason: FtpOpenFile returned error code 550: No such file or directory."_s);
    c->Disconnect();

    ftp->refuseLogins(true);
    EXPECT_EQ(fetch(kxlib::kxProtocolFTP, u"ftp.example.test"_s, u"pub/data.bin"_s),
              u"Couldn't establish connection.\r\nReason: InternetConnect returned error code 12015: "
              u"The request to connect to and log on to an FTP server failed."_s);
}

}  // namespace

namespace {

// Both classes are created by name and answer late-bound calls.
TEST_F(InternetConnectionTest, ClassesAreCreatableByNameAndLateBound)
{
    com::ComPtr<com::IDispatch> connection = kxlib::createObject(u"InternetConnection"_s);
    ASSERT_TRUE(connection);
    EXPECT_EQ(kxtest::errorOf([&] { com::call(connection.get(), u"Connect"_s, 2, u"x"_s, QString(), QString(), QString()); }),
              -32751);
    com::ComPtr<com::IDispatch> message = kxlib::createObject(u"Message"_s);
    ASSERT_TRUE(message);
    EXPECT_EQ(com::getProperty(message.get(), u"Body"_s).bstrVal(), u"Subject:   \r\nRecipient: "_s);
}

}  // namespace
