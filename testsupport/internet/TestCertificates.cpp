#include "TestCertificates.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace kxtest {

using namespace Qt::StringLiterals;

namespace {

bool openssl(const QStringList& args, QString* error)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2").arg(args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// A certificate for `names` signed by the authority in `dir`.
bool issue(const QString& dir, const QString& base, const QString& names, QString* error,
           const QString& days = u"2"_s)
{
    const QString ext = dir + u'/' + base + u".ext"_s;
    if (!writeText(ext, "subjectAltName=" + names.toUtf8() + "\nbasicConstraints=CA:FALSE\n")) return false;
    return openssl(QStringList{QStringLiteral("req")} + kEcKey +
                       QStringList{QStringLiteral("-keyout"), dir + u'/' + base + u".key"_s, QStringLiteral("-out"),
                                   dir + u'/' + base + u".csr"_s, QStringLiteral("-subj"), u"/CN="_s + base},
                   error) &&
           openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), dir + u'/' + base + u".csr"_s,
                    QStringLiteral("-CA"), dir + u"/ca.pem"_s, QStringLiteral("-CAkey"), dir + u"/ca.key"_s,
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), days,
                    QStringLiteral("-extfile"), ext, QStringLiteral("-out"), dir + u'/' + base + u".pem"_s},
                   error);
}

TestCertificates make()
{
    static QTemporaryDir folder;
    TestCertificates c;
    const QString dir = folder.path();
    const QStringList selfSigned{QStringLiteral("req"), QStringLiteral("-x509")};
    if (!openssl(selfSigned + kEcKey +
                     QStringList{QStringLiteral("-keyout"), dir + u"/ca.key"_s, QStringLiteral("-out"), dir + u"/ca.pem"_s,
                                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                 QStringLiteral("/CN=Kestrix Test Authority")},
                 &c.error) ||
        !issue(dir, QStringLiteral("server"),
               QStringLiteral("DNS:interfaces.dravonix.example,DNS:www.example.test,DNS:web.example.test,DNS:localhost"), &c.error) ||
        !issue(dir, QStringLiteral("wrongname"), QStringLiteral("DNS:elsewhere.example"), &c.error) ||
        // Valid until a day before it was made.
        !issue(dir, QStringLiteral("expired"), QStringLiteral("DNS:expired.example.test"), &c.error, u"-1"_s) ||
        !openssl(selfSigned + kEcKey +
                     QStringList{QStringLiteral("-keyout"), dir + u"/untrusted.key"_s, QStringLiteral("-out"),
                                 dir + u"/untrusted.pem"_s, QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=interfaces.dravonix.example"),
                                 QStringLiteral("-addext"),
                                 QStringLiteral("subjectAltName=DNS:interfaces.dravonix.example")},
                 &c.error))
        return c;
    c.caFile = dir + u"/ca.pem"_s;
    c.serverCert = dir + u"/server.pem"_s;
    c.serverKey = dir + u"/server.key"_s;
    c.wrongNameCert = dir + u"/wrongname.pem"_s;
    c.wrongNameKey = dir + u"/wrongname.key"_s;
    c.expiredCert = dir + u"/expired.pem"_s;
    c.expiredKey = dir + u"/expired.key"_s;
    c.untrustedCert = dir + u"/untrusted.pem"_s;
    c.untrustedKey = dir + u"/untrusted.key"_s;
    c.ok = true;
    return c;
}

const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy",
                                       "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "NO_PROXY"};

}  // namespace

const TestCertificates& TestCertificates::get()
{
    static const TestCertificates certificates = make();
    return certificates;
}

struct ScopedNoProxy::Saved {
    std::vector<std::pair<const char*, std::optional<QByteArray>>> values;
};

ScopedNoProxy::ScopedNoProxy() : m_saved(new Saved)
{
    for (const char* name : kProxyVariables) {
        const char* value = std::getenv(name);
        m_saved->values.emplace_back(name, value ? std::optional<QByteArray>(value) : std::nullopt);
        ::unsetenv(name);
    }
}

ScopedNoProxy::~ScopedNoProxy()
{
    for (const auto& [name, value] : m_saved->values) {
        if (value)
            ::setenv(name, value->constData(), 1);
        else
            ::unsetenv(name);
    }
    delete m_saved;
}

}  // namespace kxtest
