#include "FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include "LoopThread.h"

#include <functional>

namespace kxtest {

struct FtpTestServer::Impl {
    QString root;
    LoopThread thread;
    QObject* context = nullptr;
    QTcpServer* server = nullptr;
    quint16 port = 0;
    mutable QMutex mutex;
    bool refuse = false;
    QStringList commands;

    struct Session {
        QTcpSocket* control = nullptr;
        QByteArray pending;
        bool loggedIn = false;
        QString cwd = QStringLiteral("/");
        QHostAddress dataHost;
        quint16 dataPort = 0;
    };

    void start()
    {
        LoopThread::ensureApplication();
        context = new QObject;
        context->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            context,
            [this] {
                server = new QTcpServer(context);
                QObject::connect(server, &QTcpServer::newConnection, context, [this] {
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

    // The virtual path of `arg` seen from `cwd`, never above the root.
    static QString resolve(const QString& cwd, const QString& arg)
    {
        const QString joined = arg.startsWith(QLatin1Char('/')) ? arg : cwd + QLatin1Char('/') + arg;
        QStringList parts;
        for (const QString& p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (p == QLatin1String(".")) continue;
            if (p == QLatin1String("..")) {
                if (!parts.isEmpty()) parts.removeLast();
                continue;
            }
            parts << p;
        }
        return QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }

    QString local(const QString& virtualPath) const { return root + virtualPath; }

    static void reply(Session* s, const QByteArray& text) { s->control->write(text + "\r\n"); }

    void serve(QTcpSocket* socket)
    {
        socket->setParent(context);
        auto* s = new Session;
        s->control = socket;
        QObject::connect(socket, &QObject::destroyed, [s] { delete s; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, s] {
            s->pending += s->control->readAll();
            for (int end; (end = s->pending.indexOf("\r\n")) >= 0;) {
                const QByteArray line = s->pending.left(end);
                s->pending.remove(0, end + 2);
                command(s, line);
            }
        });
        reply(s, "220 kxtest FTP server ready.");
    }

    void command(Session* s, const QByteArray& line)
    {
        const int blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QString arg = blank < 0 ? QString() : QString::fromUtf8(line.mid(blank + 1));
        {
            QMutexLocker lock(&mutex);
            commands << (verb == "PASS" ? QStringLiteral("PASS") : QString::fromUtf8(line));
        }
        if (verb == "USER") return reply(s, "331 Username ok, send password.");
        if (verb == "PASS") {
            bool refused;
            {
                QMutexLocker lock(&mutex);
                refused = refuse;
            }
            if (refused) return reply(s, "530 Authentication failed.");
            s->loggedIn = true;
            return reply(s, "230 Login successful.");
        }
        if (verb == "QUIT") {
            reply(s, "221 Goodbye.");
            s->control->disconnectFromHost();
            return;
        }
        if (!s->loggedIn) return reply(s, "530 Log in with USER and PASS first.");
        if (verb == "PWD") return reply(s, "257 \"" + s->cwd.toUtf8() + "\" is the current directory.");
        if (verb == "SYST") return reply(s, "215 UNIX Type: L8");
        if (verb == "NOOP") return reply(s, "200 I successfully done nothin'.");
        if (verb == "TYPE") return reply(s, "200 Type set to: Binary.");
        if (verb == "CWD" || verb == "CDUP") {
            const QString target = resolve(s->cwd, verb == "CDUP" ? QStringLiteral("..") : arg);
            if (!QFileInfo(local(target)).isDir()) return reply(s, "550 No such file or directory.");
            s->cwd = target;
            return reply(s, "250 \"" + target.toUtf8() + "\" is the current directory.");
        }
        if (verb == "EPRT") {
            const QStringList f = arg.split(QLatin1Char('|'));
            if (f.size() < 5) return reply(s, "501 Invalid EPRT format.");
            s->dataHost = QHostAddress(f[2]);
            s->dataPort = quint16(f[3].toUInt());
            return reply(s, "200 Active data connection established.");
        }
        if (verb == "PORT") {
            const QStringList f = arg.split(QLatin1Char(','));
            if (f.size() != 6) return reply(s, "501 Invalid PORT format.");
            s->dataHost = QHostAddress(f.mid(0, 4).join(QLatin1Char('.')));
            s->dataPort = quint16(f[4].toUInt() * 256 + f[5].toUInt());
            return reply(s, "200 Active data connection established.");
        }
        if (verb == "PASV" || verb == "EPSV") return reply(s, "502 Command not implemented.");
        if (verb == "SIZE") {
            const QFileInfo info(local(resolve(s->cwd, arg)));
            if (!info.isFile()) return reply(s, "550 No such file or directory.");
            return reply(s, "213 " + QByteArray::number(info.size()));
        }
        if (verb == "RETR") {
            QFile file(local(resolve(s->cwd, arg)));
            if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
                return reply(s, "550 No such file or directory.");
            const QByteArray bytes = file.readAll();
            transfer(s, [bytes](QTcpSocket* data) {
                data->write(bytes);
                data->disconnectFromHost();
            }, {});
            return;
        }
        if (verb == "STOR") {
            const QString path = local(resolve(s->cwd, arg));
            if (!QFileInfo(QFileInfo(path).path()).isDir()) return reply(s, "550 No such file or directory.");
            auto* received = new QByteArray;
            transfer(s, [received](QTcpSocket* data) {
                QObject::connect(data, &QTcpSocket::readyRead, data, [data, received] { *received += data->readAll(); });
            }, [path, received](QTcpSocket* data) {
                *received += data->readAll();
                QFile out(path);
                const bool ok = out.open(QIODevice::WriteOnly) && out.write(*received) == received->size();
                delete received;
                return ok;
            });
            return;
        }
        reply(s, "500 Command not understood.");
    }

    // Opens the data connection to the client's address; `onOpen` starts the
    // transfer, `onClosed` (when given) finishes an upload.
    void transfer(Session* s, std::function<void(QTcpSocket*)> onOpen, std::function<bool(QTcpSocket*)> onClosed)
    {
        if (s->dataPort == 0) return reply(s, "425 Use PORT or EPRT first.");
        reply(s, "150 File status okay. About to open data connection.");
        auto* data = new QTcpSocket(s->control);
        const QHostAddress host = s->dataHost;
        const quint16 port = s->dataPort;
        s->dataPort = 0;
        QPointer<QTcpSocket> control(s->control);
        QObject::connect(data, &QTcpSocket::connected, data, [data, onOpen] { onOpen(data); });
        QObject::connect(data, &QTcpSocket::disconnected, data, [s, data, onClosed, control] {
            const bool ok = onClosed ? onClosed(data) : true;
            if (control) reply(s, ok ? "226 Transfer complete." : "451 Local error in processing.");
            data->deleteLater();
        });
        QObject::connect(data, &QTcpSocket::errorOccurred, data, [s, data, control](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError) return;
            if (control && data->state() != QAbstractSocket::ConnectedState)
                reply(s, "425 Can't open data connection.");
        });
        data->connectToHost(host, port);
    }
};

FtpTestServer::FtpTestServer(const QString& rootFolder) : d(std::make_unique<Impl>())
{
    d->root = QDir(rootFolder).absolutePath();
    d->start();
}

FtpTestServer::~FtpTestServer()
{
    d->stop();
}

quint16 FtpTestServer::port() const
{
    return d->port;
}

QString FtpTestServer::connectTo(const QString& host, int port) const
{
    return QStringLiteral("%1:%2:127.0.0.1:%3").arg(host).arg(port).arg(d->port);
}

void FtpTestServer::refuseLogins(bool refuse)
{
    QMutexLocker lock(&d->mutex);
    d->refuse = refuse;
}

QStringList FtpTestServer::commands() const
{
    QMutexLocker lock(&d->mutex);
    return d->commands;
}

}  // namespace kxtest
