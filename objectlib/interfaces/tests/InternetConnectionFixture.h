#pragma once
// The test servers of the internet tests as the library meets them: a web
// server for interfaces.dravonix.example and www.example.test on port 80,
// the same names over TLS on 443 (a certificate of the test authority,
// which the transfers trust), servers with an untrusted certificate and
// with one of another name, an FTP server for ftp.example.test over a
// folder of the test's own, and a closed port for down.example.test. The
// proxy variables are cleared; the receive time-out is 1 s.

#include <errors/tests/ErrorsFixture.h>
#include <os/tests/TestSupport.h>

#include <internet/FtpTestServer.h>
#include <internet/HttpTestServer.h>
#include <internet/TestCertificates.h>
#include <os/Internet.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

namespace kxtest {

// The servers and the seam, for the life of the object.
struct LoopbackServers {
    LoopbackServers()
    {
        app();  // before the servers' threads, which need an application object
        const auto& certs = TestCertificates::get();
        ok = certs.ok;
        error = certs.error;
        if (!ok) return;
        web.emplace();
        tls.emplace(certs.serverCert, certs.serverKey);
        untrusted.emplace(certs.untrustedCert, certs.untrustedKey);
        wrongName.emplace(certs.wrongNameCert, certs.wrongNameKey);
        ftp.emplace(ftpRoot.path());
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 closedPort = closed.serverPort();
        closed.close();
        const QString library = QStringLiteral("interfaces.dravonix.example");
        const QString www = QStringLiteral("www.example.test");
        os::ScopedInternetTestSetup::Settings settings{
            {web->connectTo(library, 80), web->connectTo(www, 80), tls->connectTo(library, 443),
             tls->connectTo(www, 443), untrusted->connectTo(QStringLiteral("untrusted.example.test"), 443),
             wrongName->connectTo(QStringLiteral("wrong.example.test"), 443),
             ftp->connectTo(QStringLiteral("ftp.example.test"), 21),
             QStringLiteral("down.example.test:80:127.0.0.1:%1").arg(closedPort),
             QStringLiteral("down.example.test:443:127.0.0.1:%1").arg(closedPort)},
            certs.caFile, 5000, 1000};
        setup.emplace(settings);
    }
    ~LoopbackServers()
    {
        setup.reset();
        ftp.reset();
        web.reset();
        tls.reset();
        untrusted.reset();
        wrongName.reset();
    }

    static HttpReply body(const QByteArray& bytes)
    {
        HttpReply r;
        r.body = bytes;
        return r;
    }
    QByteArray ftpFile(const QString& relative) const
    {
        QFile f(ftpRoot.path() + u'/' + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool ok = false;
    QString error;
    ScopedNoProxy noProxy;
    QTemporaryDir ftpRoot;
    std::optional<HttpTestServer> web, tls, untrusted, wrongName;
    std::optional<FtpTestServer> ftp;
    std::optional<os::ScopedInternetTestSetup> setup;
};

class InternetTest : public ErrorsTest, public LoopbackServers {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        ASSERT_TRUE(ok) << error.toStdString();
    }
};

}  // namespace kxtest
