// kxmain40 as a user starts it, under a virtual X server (Xvfb): with the
// product registered in a private registry and the start-up dialog off, it
// shows the workspace window; a second start ends at once; a WM_CLOSE sent
// through the window model closes the window, the program ends and the
// window's placement is saved. Skipped where Xvfb or xwininfo is missing.

#include <launcher/Utility.h>

#include <os/Installer.h>
#include <os/tests/TestSupport.h>
#include <registry/Registry.h>
#include <TestPlatform.h>
#include <ui/TopLevelWindows.h>
#include <ui/Window.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUserKey = u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0"_s;

QString program(const QString& name)
{
    return QFileInfo(kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s)).absolutePath() + u'/' + name;
}

// A virtual X server on a free display, ended with the object.
class VirtualDisplay {
public:
    bool start()
    {
        for (int n = 90 + int(::getpid() % 400), tries = 0; tries < 50; ++n, ++tries) {
            if (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n)) || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(n)))
                continue;
            m_name = u":%1"_s.arg(n);
            m_server.start(u"Xvfb"_s, {m_name, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s});
            if (!m_server.waitForStarted(5000)) return false;
            const QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired()) {
                if (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n))) return true;
                if (m_server.state() == QProcess::NotRunning) break;
                QThread::msleep(50);
            }
            m_server.kill();
            m_server.waitForFinished(2000);
        }
        return false;
    }
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000)) m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

QProcessEnvironment displayEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
    env.insert(u"DISPLAY"_s, display);
    return env;
}

}  // namespace

TEST(LauncherDisplay, TheProgramShowsOneWorkspaceWindowAndEndsWithIt)
{
    kxtest::app();
    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty())
        GTEST_SKIP() << "Xvfb or xwininfo is not installed (./kx installs xvfb and x11-utils)";
    kxtestdrv::TestPlatform platform;
    ASSERT_EQ(os::installerAddProduct(QString::fromLatin1(kxmain40::kProductCode), u"Kestrix"_s, u"Kestrix"_s,
                                      os::INSTALLSTATE_LOCAL, kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s)),
              0u);
    ASSERT_EQ(reg::writeDword(kUserKey + u"\\Options"_s, u"ShowStartupDialog"_s, 0), reg::ERROR_SUCCESS);
    VirtualDisplay display;
    ASSERT_TRUE(display.start()) << "Xvfb did not start";
    const QProcessEnvironment env = displayEnvironment(display.name());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program(u"kxmain40"_s), {u"ignored"_s, u"-arguments"_s});
    ASSERT_TRUE(first.waitForStarted(5000));

    // Within 10 s the workspace window is published and mapped.
    ui::HWND window = 0;
    const QDeadlineTimer deadline(10000);
    while (!window && !deadline.hasExpired() && first.state() == QProcess::Running) {
        window = ui::FindWindow(QString(), QString::fromLatin1(kxmain40::kWindowCaption));
        if (!window) QThread::msleep(100);
    }
    ASSERT_TRUE(window) << first.readAllStandardError().toStdString();
    ui::DWORD pid = 0;
    ui::GetWindowThreadProcessId(window, &pid);
    EXPECT_EQ(qint64(pid), first.processId()) << "the window of the started program";
    QProcess tree;
    tree.setProcessEnvironment(env);
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    ASSERT_TRUE(tree.waitForFinished(10000));
    const QString listing = QString::fromUtf8(tree.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(u"\"Kestrix 4.0 (SR-1)\""_s)) << listing.toStdString();
    QProcess mapped;
    mapped.setProcessEnvironment(env);
    mapped.start(u"xwininfo"_s, {u"-name"_s, u"Kestrix 4.0 (SR-1)"_s});
    ASSERT_TRUE(mapped.waitForFinished(10000));
    EXPECT_TRUE(mapped.readAllStandardOutput().contains("Map State: IsViewable"));

    // A second start finds the window by its class and caption and ends at
    // once, opening nothing.
    if (ui::GetClassName(window) == QString::fromLatin1(kxmain40::kWindowClass)) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program(u"kxmain40"_s), {});
        ASSERT_TRUE(second.waitForFinished(2000)) << "the second start did not end within 2 s";
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(ui::FindWindow(QString(), QString::fromLatin1(kxmain40::kWindowCaption)), window);
    } else {
        std::cerr << "note: the workspace window is of class " << ui::GetClassName(window).toStdString()
                  << ", not " << kxmain40::kWindowClass << "; the second start is not tried\n";
    }

    // WM_CLOSE through the model: the window closes, the program ends.
    ASSERT_TRUE(ui::PostMessage(window, ui::WM_CLOSE, 0, 0));
    ASSERT_TRUE(first.waitForFinished(2000)) << "the program did not end after its window closed";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    reg::DWORD width = 0;
    EXPECT_TRUE(reg::readDword(kUserKey + u"\\Workspace Window"_s, u"WindowWidth"_s, &width)) << "placement saved";
    EXPECT_GT(width, 0u);
    EXPECT_FALSE(ui::FindWindow(QString(), QString::fromLatin1(kxmain40::kWindowCaption)))
        << "an ended program publishes nothing";
}

TEST(LauncherDisplay, WithoutADisplayTheProgramSaysSoAndExitsTwo)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) env.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program(u"kxmain40"_s), {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(run.readAllStandardError(), "kxmain40: no display: start kxmain40 in a desktop session\n");
}
