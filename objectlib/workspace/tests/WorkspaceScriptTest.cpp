// A client script drives the workspace through the script host: the library
// registered with regsvr, the script run by kxscript in a process of its own.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString binary(const QString& name)
{
    const QByteArray dir = qgetenv("KX_BIN_DIR");
    const QString folder =
        dir.isEmpty() ? QFileInfo(u"/proc/self/exe"_s).canonicalPath() : QString::fromLocal8Bit(dir);
    return folder + u'/' + name;
}

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

Outcome runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(WorkspaceScript, AScriptCreatesTheWorkspaceAndFormsPathsUnderTheAlternateStore)
{
    // The test environment gives the process (and so both children) a
    // private registry, home and XDG folders.
    QTemporaryDir place;
    const Outcome reg = runProgram(binary(u"regsvr"_s), {binary(u"libkxlib40.so"_s)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();

    const QString root = place.path() + u"/store/root"_s;
    const QString script = place.path() + u"/workspace.vbs"_s;
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(uR"(Set ws = CreateObject("kxlib.Workspace")
WScript.Echo "version:", ws.Version
ws.AlternateDataStore = WScript.Arguments(0)
WScript.Echo "store:", ws.AlternateDataStore
WScript.Echo "path:", ws.ObjectTypes.Item("search").GetPath("Orders")
WScript.Echo "folder:", ws.ObjectTypes(2).FileFolder
WScript.Echo "types:", ws.ObjectTypes.Count, TypeName(ws.ObjectTypes.Item(5))
WScript.Echo "unload:", ws.Unload(0)
WScript.Echo "visible:", ws.IsVisible
Set ws = Nothing
)"_s.toUtf8());
    file.close();

    const Outcome run = runProgram(binary(u"kxscript"_s), {script, root});
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, u"version: 4.0.2116\n"_s + u"store: "_s + root + u"\n"_s + u"path: "_s + root +
                           u"/Searches/Orders.kxs\n"_s + u"folder: "_s + root + u"/Object Filters\n"_s +
                           u"types: 6 ObjectType\n"_s + u"unload: True\n"_s + u"visible: False\n"_s);

    // Setting the store made its folder and the six type folders: seven.
    QStringList made{root};
    for (const QString& sub : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) made << root + u'/' + sub;
    EXPECT_EQ(made.size(), 7) << made.join(u", "_s).toStdString();
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"Interfaces"_s, u"Object Filters"_s, u"Projects"_s, u"Property Filters"_s,
                           u"Searches"_s, u"Substitution Lists"_s}));
}

namespace {

// Runs one statement on a new workspace (`ws`) in kxscript, under the error
// trap, and gives what the script echoes: the error number and the first
// line of its description. `display` names the Qt platform the child gets;
// empty runs it with no display at all (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM), a console process without QApplication.
Outcome runStatement(const QString& folder, const QString& statement, const QString& display)
{
    const QString script = folder + u"/member.vbs"_s;
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((uR"(Set ws = CreateObject("kxlib.Workspace")
On Error Resume Next
)"_s + statement + uR"(
WScript.Echo Err.Number & "|" & Split(Err.Description & vbCrLf, vbCrLf)(0)
)"_s)
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) env.insert(u"QT_QPA_PLATFORM"_s, display);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary(u"kxscript"_s), {script});
    EXPECT_TRUE(p.waitForFinished(60000)) << statement.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Every member that shows a window, as a script calls it.
const QString kWindowMembers[] = {
    u"ws.Interact 0"_s,
    u"ws.ProblemLog.Interact"_s,
    u"ws.PropertySheet.Show True"_s,
    u"ws.AboutDialog.Interact 0"_s,
    u"ws.PropertyCache.Refresh True"_s,
    u"Set b = CreateObject(\"kxlib.Billboard\") : b.Show"_s,
};

}  // namespace

TEST(WorkspaceScript, AMemberThatShowsAWindowRaisesAnErrorInAProcessWithoutDisplay)
{
    QTemporaryDir place;
    const Outcome reg = runProgram(binary(u"regsvr"_s), {binary(u"libkxlib40.so"_s)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    for (const QString& member : kWindowMembers) {
        SCOPED_TRACE(member.toStdString());
        const Outcome run = runStatement(place.path(), member, QString());
        // Never an abort: the script goes on after the error and ends normally.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, u"-2147467259|This operation shows a window, and this process has no display.\n"_s)
            << run.err.toStdString();
    }
    // Asking whether the property sheet shows needs no window.
    const Outcome visible = runStatement(place.path(), u"WScript.Echo ws.PropertySheet.Visible"_s, QString());
    EXPECT_EQ(visible.out, u"False\n0|\n"_s) << visible.err.toStdString();
}

TEST(WorkspaceScript, AScriptOpensTheWindowsOffscreen)
{
    QTemporaryDir place;
    const Outcome reg = runProgram(binary(u"regsvr"_s), {binary(u"libkxlib40.so"_s)});
    ASSERT_EQ(reg.exitCode, 0) << reg.err.toStdString();
    for (const QString& member : kWindowMembers) {
        SCOPED_TRACE(member.toStdString());
        const Outcome run = runStatement(place.path(), member, u"offscreen"_s);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, u"0|\n"_s) << run.err.toStdString();
    }
    // The sheet shown is visible.
    const Outcome shown =
        runStatement(place.path(), u"ws.PropertySheet.Show False : WScript.Echo ws.PropertySheet.Visible"_s, u"offscreen"_s);
    EXPECT_EQ(shown.out, u"True\n0|\n"_s) << shown.err.toStdString();
}
