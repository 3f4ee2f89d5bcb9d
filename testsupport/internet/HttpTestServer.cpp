#include "HttpTestServer.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include "LoopThread.h"
#include <QTimer>

#include <sys/socket.h>

namespace kxtest {

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Ends the connection with a reset (RST) in place of an orderly close.
void resetSocket(QTcpSocket* socket)
{
    struct linger l {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    socket->abort();
}

}  // namespace

struct HttpTestServer::Impl {
    LoopThread thread;
    QObject* context = nullptr;  // lives on the thread
    QTcpServer* server = nullptr;
    quint16 port = 0;
    mutable QMutex mutex;
    QMap<QByteArray, HttpReply> routes;
    QList<QByteArray> requests;

    void start(const QString& certificateFile, const QString& keyFile)
    {
        LoopThread::ensureApplication();
        context = new QObject;
        context->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            context,
            [this, certificateFile, keyFile] {
                if (certificateFile.isEmpty()) {
                    server = new QTcpServer(context);
                } else {
                    auto* ssl = new QSslServer(context);
                    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
                    QFile cert(certificateFile), key(keyFile);
                    cert.open(QIODevice::ReadOnly);
                    key.open(QIODevice::ReadOnly);
                    config.setLocalCertificateChain(QSslCertificate::fromData(cert.readAll(), QSsl::Pem));
                    const QByteArray keyBytes = key.readAll();
                    QSslKey k(keyBytes, QSsl::Ec, QSsl::Pem);
                    if (k.isNull()) k = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
                    config.setPrivateKey(k);
                    config.setPeerVerifyMode(QSslSocket::VerifyNone);
                    ssl->setSslConfiguration(config);
                    server = ssl;
                }
                QObject::connect(server, &QTcpServer::pendingConnectionAvailable, context, [this] {
                    while (QTcpSocket* s = server->nextPendingConnection()) serve(s);
                });
                server->listen(QHostAddress::LocalHost, 0);
                port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    void stop()
    {
        QMetaObject::invokeMethod(context, [this] { delete context; }, Qt::BlockingQueuedConnection);
        thread.stopLoop();
    }

    void serve(QTcpSocket* socket)
    {
        socket->setParent(context);
        auto* head = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [head] { delete head; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            if (head->endsWith("\r\n\r\n")) {
                socket->readAll();
                return;
            }
            *head += socket->readAll();
            const int end = head->indexOf("\r\n\r\n");
            if (end < 0) return;
            head->truncate(end + 4);
            answer(socket, *head);
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        const QByteArray line = head.left(head.indexOf("\r\n"));
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray target = parts.size() > 1 ? parts[1] : QByteArray();
        HttpReply reply;
        {
            QMutexLocker lock(&mutex);
            requests.append(head);
            auto it = routes.find(target);
            if (it != routes.end()) {
                reply = *it;
            } else {
                reply.status = 404;
                reply.body = "<html><body>Not found</body></html>";
            }
        }
        if (reply.silent) return;
        if (reply.reset) {
            resetSocket(socket);
            return;
        }
        if (!reply.raw.isNull()) {
            socket->write(reply.raw);
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.0 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
        out += "Server: kxtest\r\n";
        if (reply.sendLength)
            out += "Content-Length: " +
                   QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
        if (!reply.location.isEmpty()) out += "Location: " + reply.location + "\r\n";
        for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        QByteArray body = reply.body;
        if (reply.cutAfter >= 0) body.truncate(reply.cutAfter);
        if (reply.dripMs > 0) {
            socket->write(out);
            auto* timer = new QTimer(socket);
            auto* at = new qsizetype(0);
            QObject::connect(timer, &QObject::destroyed, [at] { delete at; });
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, at] {
                if (*at >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid(*at, 1));
                ++*at;
            });
            timer->start(reply.dripMs);
            return;
        }
        socket->write(out + body);
        socket->disconnectFromHost();
    }
};

HttpTestServer::HttpTestServer() : d(std::make_unique<Impl>())
{
    d->start(QString(), QString());
}

HttpTestServer::HttpTestServer(const QString& certificateFile, const QString& keyFile) : d(std::make_unique<Impl>())
{
    d->start(certificateFile, keyFile);
}

HttpTestServer::~HttpTestServer()
{
    d->stop();
}

quint16 HttpTestServer::port() const
{
    return d->port;
}

QString HttpTestServer::connectTo(const QString& host, int port) const
{
    return QStringLiteral("%1:%2:127.0.0.1:%3").arg(host).arg(port).arg(d->port);
}

void HttpTestServer::route(const QByteArray& target, const HttpReply& reply)
{
    QMutexLocker lock(&d->mutex);
    d->routes.insert(target, reply);
}

QList<QByteArray> HttpTestServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

}  // namespace kxtest
