// Message: its body and items, the checks of its properties, and Send
// through the loopback web and FTP servers.

#include "InternetConnectionFixture.h"

#include <interfaces/Message.h>

#include <os/Ansi.h>
#include <testsupport/Raised.h>

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using kxlib::Message;
using kxtest::errorOf;

class MessageTest : public kxtest::InternetTest {
protected:
    com::ComPtr<Message> ready()
    {
        auto m = kxlib::make<Message>();
        m->putMessageType(u"UR"_s);
        m->putRecipient(u"someone@example.test"_s);
        m->putSubject(u"Report"_s);
        m->AddString(u"Text"_s, u"one\r\ntwo"_s);
        return m;
    }
    void describe(const QByteArray& text) { web->route("/K40_ftplogin.txt", body(text)); }
    // The names of the files in a folder of the FTP server.
    QStringList uploaded(const QString& folder = {}) const
    {
        return QDir(ftpRoot.path() + u'/' + folder).entryList(QDir::Files);
    }
};

TEST_F(MessageTest, BodyAlignsTheValuesAndEncodesThem)
{
    auto m = kxlib::make<Message>();
    EXPECT_EQ(m->Body(), u"Subject:   \r\nRecipient: "_s);
    m->putSubject(u"Hello"_s);
    m->AddLong(u"Count"_s, 5);
    m->AddBoolean(u"Flag"_s, true);
    m->AddBoolean(u"Off"_s, false);
    m->AddString(u"Path"_s, u"C:\\dir\r\nnext\rlone"_s);
    EXPECT_EQ(m->Body(), u"Subject:   Hello\r\nRecipient: \r\nCount:     5\r\nFlag:      Yes\r\nOff:       No\r\n"
                         u"Path:      C:\\\\dir\\nnext\rlone"_s);
    EXPECT_EQ(errorOf([&] { m->AddString(u"SUBJECT"_s, u"x"_s); }), -32767);
    EXPECT_EQ(errorOf([&] { m->AddLong(u"count"_s, 1); }), -32767);
}

TEST_F(MessageTest, PropertiesRefuseWhatTheyCannotHold)
{
    auto m = kxlib::make<Message>();
    EXPECT_EQ(errorOf([&] { m->putMessageType(u"ur"_s); }), -32751);
    EXPECT_EQ(m->MessageType(), QString());
    m->putMessageType(u"SR"_s);
    EXPECT_EQ(errorOf([&] { m->putMessageType(u"XX"_s); }), -32751);
    EXPECT_EQ(m->MessageType(), u"SR"_s);
    m->putRecipient(u"a@b"_s);
    EXPECT_EQ(errorOf([&] { m->putRecipient(u"nobody"_s); }), -32751);
    EXPECT_EQ(m->Recipient(), u"a@b"_s);
    EXPECT_EQ(errorOf([&] { m->putSubject(u"a:b"_s); }), -32751);
    // Without a subject nothing is sent.
    QString errMsg;
    EXPECT_EQ(errorOf([&] { m->Send(errMsg); }), -32751);
    EXPECT_TRUE(web->requests().isEmpty());
}

TEST_F(MessageTest, SendUploadsTheBodyIntoTheDropBoxFolder)
{
    describe("ftp.example.test\r\ninbox\r\nignored");
    QDir(ftpRoot.path()).mkdir(u"inbox"_s);
    auto m = ready();
    QString errMsg;
    m->Send(errMsg);
    ASSERT_EQ(errMsg, QString());
    m->Send(errMsg);
    ASSERT_EQ(errMsg, QString());
    const QStringList files = uploaded(u"inbox"_s);
    ASSERT_EQ(files.size(), 2);
    static const QRegularExpression name(u"^K40UR[0-9A-F]{32}$"_s);
    for (const QString& f : files) {
        EXPECT_TRUE(name.match(f).hasMatch()) << f.toStdString();
        EXPECT_EQ(ftpFile(u"inbox/"_s + f), os::unicodeToAnsi(m->Body()));
    }
    EXPECT_TRUE(web->requests().value(0).startsWith("GET /K40_ftplogin.txt HTTP/1.0\r\n"));

    // Without a second line the file goes to the starting folder.
    describe("  ftp.example.test  ");
    m->Send(errMsg);
    EXPECT_EQ(errMsg, QString());
    EXPECT_EQ(uploaded().size(), 1);
}

TEST_F(MessageTest, ADropBoxDescriptionThatIsNoPlainHostAndFolderIsRefused)
{
    QDir(ftpRoot.path()).mkdir(u"inbox"_s);
    for (const QByteArray& text : {QByteArray("a b\r\ninbox"), QByteArray("ftp.example.test\r\nin\rbox"),
                                   QByteArray("ftp.example.test;rm\r\ninbox"), QByteArray(70000, 'a')}) {
        describe(text);
        auto m = ready();
        QString errMsg;
        m->Send(errMsg);
        if (text.size() > 65536)
            EXPECT_EQ(errMsg, u"Couldn't download file 'K40_ftplogin.txt'.\r\nReason: The file is larger than 65536 bytes."_s);
        else
            EXPECT_EQ(errMsg, u"The drop box description of 'example.test' is not valid."_s);
    }
    EXPECT_TRUE(uploaded(u"inbox"_s).isEmpty());
    EXPECT_TRUE(ftp->commands().isEmpty());

    // An empty host fails at the connection.
    describe("");
    auto m = ready();
    QString errMsg;
    m->Send(errMsg);
    EXPECT_TRUE(errMsg.startsWith(u"Couldn't establish connection.\r\nReason: InternetConnect returned error code "_s))
        << errMsg.toStdString();
}

TEST_F(MessageTest, HostNamesAndAddresses)
{
    for (const QString& ok : {u"ftp.example.test"_s, u"a"_s, u"x-1.example"_s, u"10.0.0.1"_s, u"ftp.example.test."_s})
        EXPECT_TRUE(Message::IsValidHostName(ok)) << ok.toStdString();
    for (const QString& bad : {u"a b"_s, u"-a.example"_s, u"a..b"_s, u"999.1.1.1"_s, u"ftp.example.test:21"_s,
                               u"a\r\nPASS x"_s, QString(254, u'a')})
        EXPECT_FALSE(Message::IsValidHostName(bad)) << bad.toStdString();
}

TEST_F(MessageTest, TheWebRequestGoesThroughTheProxyOfTheEnvironment)
{
    web->route("http://www.example.test/K40_ftplogin.txt", body("ftp.example.test"));
    // The web server is reached as the proxy only.
    setup.reset();
    setup.emplace(os::ScopedInternetTestSetup::Settings{{ftp->connectTo(u"ftp.example.test"_s, 21)}, {}, 5000, 1000});
    qputenv("http_proxy", u"http://127.0.0.1:%1"_s.arg(web->port()).toUtf8());
    auto m = ready();
    m->putRecipient(u"a@example.test"_s);
    QString errMsg;
    m->Send(errMsg);
    qunsetenv("http_proxy");
    EXPECT_EQ(errMsg, QString());
    EXPECT_TRUE(web->requests().value(0).startsWith("GET http://www.example.test/K40_ftplogin.txt HTTP/1.0\r\n"))
        << web->requests().value(0).toStdString();
    EXPECT_EQ(uploaded().size(), 1);
}

}  // namespace
