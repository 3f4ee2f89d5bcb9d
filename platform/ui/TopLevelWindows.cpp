#include "TopLevelWindows.h"

#include "os/Process.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

constexpr int kAnswerWaitMs = 2000;
constexpr qint64 kLongestRequest = 64;

QString runtimeBase()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base;
}

// Makes the folder (mode 0700) or checks the one there: a real folder of
// this user, narrowed to 0700 when it was wider.
bool privateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

bool privateFolders()
{
    const QString base = runtimeBase();
    return !base.isEmpty() && QDir().mkpath(base) && privateFolder(publishedWindowsRoot()) &&
           privateFolder(publishedWindowsRoot() + QStringLiteral("/windows"));
}

QString listPath(qint64 pid)
{
    return publishedWindowsRoot() + QStringLiteral("/windows/") + QString::number(pid);
}

QString socketPath(qint64 pid)
{
    return publishedWindowsRoot() + QStringLiteral("/ui-") + QString::number(pid);
}

bool processAlive(qint64 pid)
{
    if (pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

const char* verbName(detail::RemoteVerb verb)
{
    switch (verb) {
    case detail::RemoteVerb::Restore: return "restore";
    case detail::RemoteVerb::Raise: return "raise";
    case detail::RemoteVerb::Close: return "close";
    }
    return "";
}

// Sends one request and waits for the answer.
bool sendRequest(qint64 pid, qint64 handle, detail::RemoteVerb verb)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(pid));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(QByteArray(verbName(verb)) + ' ' + QByteArray::number(handle) + '\n');
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerWaitMs)) return false;
    return socket.readLine().trimmed() == "ok";
}

class Publisher : public QObject {
public:
    static Publisher* instance()
    {
        static QPointer<Publisher> p;
        if (!p && QCoreApplication::instance()) p = new Publisher();
        return p;
    }

    bool publish()
    {
        m_pending = false;
        if (!privateFolders()) return false;
        // The folder is read afresh: a socket made in another one (the
        // runtime folder changed) is made again here.
        if (m_server && m_socketPath != socketPath(::getpid())) withdraw();
        if (!m_server) listen();
        if (!m_server) return false;
        QJsonArray windows;
        std::set<HWND> handles;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
            const HWND h = handleOf(w);
            handles.insert(h);
            windows.append(QJsonObject{{QStringLiteral("handle"), qint64(h)},
                                       {QStringLiteral("class"), GetClassName(h)},
                                       {QStringLiteral("text"), GetWindowText(h)},
                                       {QStringLiteral("minimized"), w->isMinimized()}});
        }
        QSaveFile file(listPath(::getpid()));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("windows"), windows}}).toJson(QJsonDocument::Compact));
        if (!file.commit()) return false;
        m_published = std::move(handles);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowTitleChange:
        case QEvent::WindowStateChange:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    Publisher() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { withdraw(); });
    }
    ~Publisher() override { withdraw(); }

    void schedule()
    {
        if (m_pending || !m_server) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] { publish(); });
    }

    void listen()
    {
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        const QString path = socketPath(::getpid());
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            delete server;
            return;
        }
        connect(server, &QLocalServer::newConnection, this, [this, server] {
            while (QLocalSocket* s = server->nextPendingConnection()) serve(s);
        });
        m_server = server;
        m_socketPath = path;
        m_listPath = listPath(::getpid());
    }

    void serve(QLocalSocket* socket)
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest) socket->abort();
                return;
            }
            const QList<QByteArray> words = socket->readLine(kLongestRequest + 1).trimmed().split(' ');
            const bool done = words.size() == 2 && answer(words.at(0), words.at(1));
            socket->write(done ? "ok\n" : "no\n");
            socket->flush();
            socket->disconnectFromServer();
        });
    }

    bool answer(const QByteArray& verb, const QByteArray& handleText)
    {
        bool ok = false;
        const HWND h = HWND(handleText.toULongLong(&ok));
        if (!ok || !m_published.count(h) || !widgetOf(h)) return false;
        if (verb == "restore") return ShowWindow(h, SW_RESTORE) || widgetOf(h)->isVisible();
        if (verb == "raise") return SetForegroundWindow(h);
        if (verb == "close") return PostMessage(h, WM_CLOSE, 0, 0);
        return false;
    }

    void withdraw()
    {
        if (!m_server) return;
        m_server->close();
        delete m_server;
        m_server = nullptr;
        QFile::remove(m_listPath);
        m_socketPath.clear();
    }

    QLocalServer* m_server = nullptr;
    QString m_socketPath;
    QString m_listPath;
    bool m_pending = false;
    std::set<HWND> m_published;
};

// The local records of other processes' windows: (pid, their handle).
std::map<std::pair<qint64, qint64>, HWND>& remoteRecords()
{
    static std::map<std::pair<qint64, qint64>, HWND> records;
    return records;
}

}  // namespace

QString publishedWindowsRoot()
{
    return runtimeBase() + QStringLiteral("/kestrix");
}

bool PublishTopLevelWindows()
{
    Publisher* p = Publisher::instance();
    return p && p->publish();
}

namespace detail {

HWND findPublishedWindow(const QString& className, const QString& windowName)
{
    const QString root = publishedWindowsRoot();
    struct stat st {};
    const QByteArray native = QFile::encodeName(root);
    // Only a folder of this user is read.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return 0;
    const qint64 self = ::getpid();
    const auto matches = [](const QString& wanted, const QString& actual) {
        return wanted.isNull() || QString::compare(wanted, actual, Qt::CaseInsensitive) == 0;
    };
    auto& records = remoteRecords();
    const QStringList names = QDir(root + QStringLiteral("/windows")).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (!numeric || pid == self) continue;
        if (!processAlive(pid)) {
            QFile::remove(listPath(pid));
            QFile::remove(socketPath(pid));
            for (auto it = records.begin(); it != records.end();) {
                if (it->first.first == pid) {
                    DestroyWindow(it->second);
                    it = records.erase(it);
                } else {
                    ++it;
                }
            }
            continue;
        }
        QFile file(listPath(pid));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QJsonArray windows = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("windows")).toArray();
        for (const QJsonValue& value : windows) {
            const QJsonObject w = value.toObject();
            const QString cls = w.value(QStringLiteral("class")).toString();
            const QString text = w.value(QStringLiteral("text")).toString();
            if (!matches(className, cls) || !matches(windowName, text)) continue;
            const qint64 handle = qint64(w.value(QStringLiteral("handle")).toDouble());
            const DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                (w.value(QStringLiteral("minimized")).toBool() ? WS_MINIMIZE : 0);
            const auto key = std::make_pair(pid, handle);
            auto found = records.find(key);
            if (found != records.end() && IsWindow(found->second)) {
                updateRemoteWindow(found->second, text, style);
                return found->second;
            }
            WindowDescription d;
            d.className = cls;
            d.text = text;
            d.style = style;
            d.processId = DWORD(pid);
            const HWND local = createRemoteWindow(
                d, [pid, handle](RemoteVerb verb) { return sendRequest(pid, handle, verb); });
            if (!local) continue;
            records[key] = local;
            return local;
        }
    }
    return 0;
}

}  // namespace detail

}  // namespace ui
