// The HTTP client's answers (the internet connection's download, as the
// live update fetches the catalogue and its interfaces): whatever bytes a
// server answers with, the download ends within its time-outs, and either
// fails with a message or succeeds only where the answer's final status is
// 200, with no more bytes of body than the server sent.
//
// Input: the bytes the server sends as its whole answer before it closes
// the connection. A loopback server answers for www.example.test; every
// other host goes to a proxy that is not there, so no redirect leaves the
// machine.

#include "ObjectLibrary.h"

#include <internet/HttpTestServer.h>
#include <Object.h>

#include <interfaces/InternetConnection.h>
#include <interfaces/ProtocolConstants.h>

#include <os/Ansi.h>
#include <os/Internet.h>

#include <QRegularExpression>
#include <QTcpServer>

#include <memory>

namespace {

std::unique_ptr<kxtest::HttpTestServer> server;
std::unique_ptr<os::ScopedInternetTestSetup> setup;

// Whether some status line of the answer (after any 1xx ones) says 200.
bool saysOk(const QByteArray& answer)
{
    static const QRegularExpression status(QStringLiteral("(?:^|\\n)HTTP/[0-9.]+ +200(?:[ \\r\\n]|$)"));
    return status.match(QString::fromLatin1(answer)).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 nowhere = closed.serverPort();
    closed.close();
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(nowhere);
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qputenv(name, proxy);
    qputenv("no_proxy", "www.example.test");
    qputenv("NO_PROXY", "www.example.test");
    server = std::make_unique<kxtest::HttpTestServer>();
    setup = std::make_unique<os::ScopedInternetTestSetup>(os::ScopedInternetTestSetup::Settings{
        {server->connectTo(QStringLiteral("www.example.test"), 80)}, QString(), 1000, 1000});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kxtest::HttpReply reply;
    reply.raw = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    if (reply.raw.isNull()) reply.raw = QByteArray("");
    server->route("/answer", reply);
    auto connection = kxlib::make<kxlib::InternetConnection>();
    connection->SetMaximumSize(1 << 20);
    QString error, text;
    connection->Connect(kxlib::kxProtocolHTTP, QStringLiteral("www.example.test"), QString(), QString(), error);
    kxfuzz::expect(error.isEmpty(), "the loopback server cannot be reached", error);
    connection->Download(QStringLiteral("/answer"), text, error);
    connection->Disconnect();
    if (!error.isEmpty()) return 0;
    kxfuzz::expect(saysOk(reply.raw), "a download succeeded without the status 200");
    kxfuzz::expect(os::unicodeToAnsi(text).size() <= reply.raw.size(), "a download gave more bytes than were sent");
    return 0;
}
