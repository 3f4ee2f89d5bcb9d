// Finding top-level windows by class and caption, here and in the user's
// other processes, and the requests that reach another process's window:
// the published list, the socket's three requests and nothing else, the
// private folder, and the lists of ended processes.

#include "UiTestSupport.h"
#include "os/EventPump.h"
#include "ui/TopLevelWindows.h"
#include "ui/Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace ui;
using namespace Qt::StringLiterals;

namespace {

class Window : public QWidget {
    Q_OBJECT
};

// A local socket served on its own thread: notes each request line and
// answers with the answer set.
class ServerThread : public QThread {
public:
    explicit ServerThread(const QString& path) : m_path(path)
    {
        start();
        m_started.acquire();
    }
    ~ServerThread() override
    {
        quit();
        wait();
    }
    bool ready() const { return m_listening; }
    QByteArrayList received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    void setAnswer(const QByteArray& answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = answer;
    }

protected:
    void run() override
    {
        QLocalServer server;
        m_listening = server.listen(m_path);
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
            QLocalSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] {
                if (!s->canReadLine()) return;
                QByteArray answer;
                {
                    std::lock_guard lock(m_mutex);
                    m_received << s->readLine().trimmed();
                    answer = m_answer;
                }
                s->write(answer + '\n');
                s->flush();
            });
        });
        m_started.release();
        exec();
    }

private:
    QString m_path;
    QSemaphore m_started;
    std::atomic<bool> m_listening{false};
    mutable std::mutex m_mutex;
    QByteArrayList m_received;
    QByteArray m_answer = "ok";
};

class TopLevelWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { kxtest::app(); }

    static QString listOf(qint64 pid) { return publishedWindowsRoot() + u"/windows/"_s + QString::number(pid); }
    static QJsonArray published()
    {
        QFile f(listOf(::getpid()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(u"windows"_s).toArray();
    }
    static int mode(const QString& path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return int(st.st_mode & 0777);
    }
    // Sends one request to a process's socket, letting this process's loop
    // serve it; the answer line, or empty.
    static QByteArray request(qint64 pid, const QByteArray& line)
    {
        QLocalSocket socket;
        socket.connectToServer(publishedWindowsRoot() + u"/ui-"_s + QString::number(pid));
        if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 2000)) return {};
        socket.write(line);
        socket.flush();
        if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 2000)) return {};
        return socket.readLine().trimmed();
    }
    // A process of the user that is alive and has no windows of its own.
    struct Bystander {
        QProcess process;
        Bystander()
        {
            process.start(u"sleep"_s, {u"60"_s});
            process.waitForStarted();
        }
        ~Bystander()
        {
            process.kill();
            process.waitForFinished();
        }
        qint64 pid() const { return process.processId(); }
    };
    static void publishFor(qint64 pid, const QJsonArray& windows)
    {
        QDir().mkpath(publishedWindowsRoot() + u"/windows"_s);
        QFile f(listOf(pid));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{u"windows"_s, windows}}).toJson());
    }
};

}  // namespace

TEST_F(TopLevelWindowsTest, FindWindowComparesClassAndCaptionWithoutRegardToCase)
{
    Window main;
    main.setWindowTitle(u"Kestrix 4.0 (SR-1)"_s);
    QWidget hidden;
    hidden.setWindowTitle(u"Hidden One"_s);
    WindowDescription d;
    d.className = u"ThunderRT6FormDC"_s;
    d.text = u"Other"_s;
    const HWND record = createWindow(d);
    const char* className = Window::staticMetaObject.className();
    const struct {
        QString cls, text;
        HWND expected;
    } cases[] = {
        {QString::fromLatin1(className), u"Kestrix 4.0 (SR-1)"_s, handleOf(&main)},
        {QString::fromLatin1(className).toUpper(), u"KESTRIX 4.0 (sr-1)"_s, handleOf(&main)},
        {QString(), u"kestrix 4.0 (sr-1)"_s, handleOf(&main)},
        {QString::fromLatin1(className), QString(), handleOf(&main)},
        {QString::fromLatin1(className), u"Kestrix 4.0"_s, 0},
        {u"QWidget"_s, u"Hidden One"_s, handleOf(&hidden)},  // hidden windows count
        {u"thunderrt6formdc"_s, u"other"_s, record},
        {u"ThunderRT6FormDC"_s, u""_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls.toStdString() + " / " + c.text.toStdString());
        EXPECT_EQ(FindWindow(c.cls, c.text), c.expected);
    }
    DestroyWindow(record);
}

TEST_F(TopLevelWindowsTest, RestoreAndForegroundBringAWidgetBack)
{
    QWidget w;
    w.setWindowTitle(u"Main"_s);
    w.show();
    w.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMinimized(); }, 2000));
    EXPECT_TRUE(ShowWindow(handleOf(&w), SW_RESTORE)) << "it was visible";
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(ShowWindow(handleOf(&w), SW_MINIMIZE)) << "a widget takes restore only";
    EXPECT_TRUE(SetForegroundWindow(handleOf(&w)));
    EXPECT_FALSE(SetForegroundWindow(HWND(0x7ff1)));

    QWidget never;
    EXPECT_FALSE(ShowWindow(handleOf(&never), SW_SHOWNORMAL)) << "was not visible";
    EXPECT_TRUE(never.isVisible());
}

TEST_F(TopLevelWindowsTest, PublishingListsTheVisibleWindowsInAPrivateFolder)
{
    Window shown;
    shown.setWindowTitle(u"Shown"_s);
    shown.show();
    QWidget hidden;
    hidden.setWindowTitle(u"Hidden"_s);
    ASSERT_TRUE(PublishTopLevelWindows());
    EXPECT_EQ(mode(publishedWindowsRoot()), 0700);
    EXPECT_EQ(mode(publishedWindowsRoot() + u"/windows"_s), 0700);
    EXPECT_EQ(mode(listOf(::getpid())) & 077, 0) << "the list is the user's own";
    QJsonArray windows = published();
    QStringList titles;
    for (const QJsonValue& v : windows) titles << v.toObject().value(u"text"_s).toString();
    EXPECT_TRUE(titles.contains(u"Shown"_s));
    EXPECT_FALSE(titles.contains(u"Hidden"_s));

    // A change of title or visibility is published by itself.
    shown.setWindowTitle(u"Renamed"_s);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QStringList now;
        for (const QJsonValue& v : published()) now << v.toObject().value(u"text"_s).toString();
        return now.contains(u"Renamed"_s) && now.contains(u"Hidden"_s) && !now.contains(u"Shown"_s);
    }, 2000));
    hidden.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QJsonValue& v : published())
            if (v.toObject().value(u"text"_s).toString() == u"Hidden"_s) return false;
        return true;
    }, 2000));
}

TEST_F(TopLevelWindowsTest, AFolderOpenToOthersIsNarrowedAndALinkIsRefused)
{
    const QString root = publishedWindowsRoot();
    QDir().mkpath(root);
    ::chmod(QFile::encodeName(root).constData(), 0755);
    ASSERT_TRUE(PublishTopLevelWindows());
    EXPECT_EQ(mode(root), 0700);

    QDir(root).removeRecursively();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), root));
    EXPECT_FALSE(PublishTopLevelWindows()) << "a link could lead anywhere";
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    QFile::remove(root);
    EXPECT_TRUE(PublishTopLevelWindows());
}

TEST_F(TopLevelWindowsTest, TheSocketCarriesRestoreRaiseAndCloseOfPublishedWindowsOnly)
{
    auto* shown = new Window;
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setWindowTitle(u"Target"_s);
    shown->show();
    QPointer<QWidget> alive(shown);
    QWidget hidden;
    ASSERT_TRUE(PublishTopLevelWindows());
    const QByteArray h = QByteArray::number(qulonglong(handleOf(shown)));
    const qint64 self = ::getpid();
    const struct {
        QByteArray line, answer;
    } refused[] = {
        {"close " + QByteArray::number(qulonglong(handleOf(&hidden))) + "\n", "no"},  // not published
        {"close 12345\n", "no"},
        {"destroy " + h + "\n", "no"},
        {"close " + h + " now\n", "no"},
        {"close\n", "no"},
        {"restore " + h + "\n", "ok"},
        {"raise " + h + "\n", "ok"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.line.toStdString());
        EXPECT_EQ(request(self, r.line), r.answer);
        EXPECT_TRUE(alive);
        EXPECT_TRUE(alive && alive->isVisible());
    }
    // An endless line is cut off without an answer.
    EXPECT_EQ(request(self, QByteArray(200, 'x')), QByteArray());
    EXPECT_EQ(request(self, "close " + h + "\n"), "ok");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 2000)) << "closed by the posted WM_CLOSE";
}

TEST_F(TopLevelWindowsTest, AnotherProcesssWindowIsFoundAndReachedThroughItsSocket)
{
    Bystander other;
    const qint64 pid = other.pid();
    publishFor(pid, QJsonArray{QJsonObject{{u"handle"_s, 4242}, {u"class"_s, u"kxlib::frmWorkspace"_s},
                                           {u"text"_s, u"Kestrix 4.0 (SR-1)"_s}, {u"minimized"_s, true}}});
    // Its socket, served on a thread of its own for the test (the requests
    // wait for their answer).
    ServerThread server(publishedWindowsRoot() + u"/ui-"_s + QString::number(pid));
    ASSERT_TRUE(server.ready());

    const HWND h = FindWindow(u"KXLIB::frmWorkspace"_s, u"kestrix 4.0 (sr-1)"_s);
    ASSERT_TRUE(h);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    EXPECT_EQ(qint64(owner), pid);
    EXPECT_EQ(GetWindowText(h), u"Kestrix 4.0 (SR-1)"_s);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(FindWindow(u"kxlib::frmWorkspace"_s, u"Kestrix 4.0 (SR-1)"_s), h) << "the same handle again";
    EXPECT_FALSE(FindWindow(u"kxlib::frmWorkspace"_s, u"Kestrix 4.0"_s));

    EXPECT_TRUE(SetForegroundWindow(h));
    EXPECT_TRUE(ShowWindow(h, SW_RESTORE));
    EXPECT_FALSE(IsIconic(h));
    EXPECT_FALSE(PostMessage(h, WM_KEYDOWN, 'A', 0)) << "only WM_CLOSE goes to another process";
    EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
    EXPECT_EQ(server.received(), (QByteArrayList{"raise 4242", "restore 4242", "close 4242"}));

    // A process that answers "no": the calls say so.
    server.setAnswer("no");
    EXPECT_FALSE(SetForegroundWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_CLOSE, 0, 0));
}

TEST_F(TopLevelWindowsTest, TheListOfAnEndedProcessIsDroppedWhenRead)
{
    QProcess gone;
    gone.start(u"true"_s);
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 pid = gone.processId() ? gone.processId() : 999999;
    const qint64 deadPid = pid;
    publishFor(deadPid, QJsonArray{QJsonObject{{u"handle"_s, 1}, {u"class"_s, u"C"_s}, {u"text"_s, u"Dead"_s}}});
    QFile(publishedWindowsRoot() + u"/ui-"_s + QString::number(deadPid)).open(QIODevice::WriteOnly);
    if (::kill(pid_t(deadPid), 0) == 0) GTEST_SKIP() << "the process id was taken again";
    EXPECT_FALSE(FindWindow(u"C"_s, u"Dead"_s));
    EXPECT_FALSE(QFileInfo::exists(listOf(deadPid)));
    EXPECT_FALSE(QFileInfo::exists(publishedWindowsRoot() + u"/ui-"_s + QString::number(deadPid)));
}

#include "TopLevelWindowsTest.moc"
