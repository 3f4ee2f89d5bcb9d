// The command-line script host: WScript, CreateObject over the class
// registry, error reports and exit codes.

#include <script/ScriptControl.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString hostPath()
{
    QByteArray dir = qgetenv("KX_BIN_DIR");
    if (dir.isEmpty()) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        buf[n > 0 ? n : 0] = 0;
        return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath() + QStringLiteral("/kxscript");
    }
    return QString::fromLocal8Bit(dir) + QStringLiteral("/kxscript");
}

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class KxScript : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", dir.filePath(QStringLiteral("registry")).toUtf8());
        ASSERT_EQ(script::registerScriptControl(), com::S_OK);
    }

    QString write(const QString& name, const QString& code)
    {
        QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(code.toUtf8());
        return path;
    }

    Outcome run(const QString& script, const QStringList& args = {})
    {
        QProcess p;
        p.start(hostPath(), QStringList{script} + args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(KxScript, CreatesComponentByProgIdAndEchoes)
{
    QString path = write(QStringLiteral("make.vbs"), QStringLiteral(
        "Set sc = CreateObject(\"MSScriptControl.ScriptControl\")\n"
        "sc.Language = \"VBScript\"\n"
        "sc.AddCode \"Function Twice(x)\" & vbCrLf & \"Twice = x * 2\" & vbCrLf & \"End Function\"\n"
        "WScript.Echo \"twice:\", sc.Run(\"Twice\", 21), TypeName(sc.Error)\n"
        "WScript.Quit 3\n"
        "WScript.Echo \"not reached\"\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QStringLiteral("twice: 42 IScriptError\n"));
    EXPECT_EQ(o.err, QString());
    EXPECT_EQ(o.exitCode, 3);
}

TEST_F(KxScript, CreatesSupportCollectionWhenItIsBuilt)
{
    const QString bin = QFileInfo(hostPath()).absolutePath();
    const QString library = bin + QStringLiteral("/libzkcom10.so");
    const QString regsvr = bin + QStringLiteral("/regsvr");
    if (!QFileInfo::exists(library) || !QFileInfo::exists(regsvr))
        GTEST_SKIP() << "the support library is not built in this tree";
    QProcess reg;
    reg.start(regsvr, {library});
    ASSERT_TRUE(reg.waitForFinished(20000));
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();

    QString path = write(QStringLiteral("collection.vbs"), QStringLiteral(
        "Set c = CreateObject(\"zkcom.Collection\")\n"
        "c.Add CreateObject(\"zkcom.Collection\"), \"first\"\n"
        "WScript.Echo \"count:\", c.Count\n"
        "WScript.Quit c.Count + 6\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QStringLiteral("count: 1\n"));
    EXPECT_EQ(o.err, QString());
    EXPECT_EQ(o.exitCode, 7);
}

TEST_F(KxScript, ArgumentsAndScriptName)
{
    QString path = write(QStringLiteral("args.vbs"), QStringLiteral(
        "WScript.Echo WScript.Arguments.Count, WScript.Arguments(1), WScript.ScriptName\n"
        "For Each a In WScript.Arguments: s = s & \"[\" & a & \"]\": Next\n"
        "WScript.Echo s\n"));
    Outcome o = run(path, {QStringLiteral("one"), QStringLiteral("two words")});
    EXPECT_EQ(o.out, QStringLiteral("2 two words args.vbs\n[one][two words]\n"));
    EXPECT_EQ(o.exitCode, 0);
}

TEST_F(KxScript, CompileErrorIsReportedWithPositionAndExitCodeOne)
{
    QString path = write(QStringLiteral("bad.vbs"), QStringLiteral("WScript.Echo 1\nx = 1 2\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QString());  // nothing runs when the file does not compile
    EXPECT_EQ(o.err, QFileInfo(path).absoluteFilePath() +
                         QStringLiteral("(2, 7) Microsoft VBScript compilation error: Expected end of statement\n"));
    EXPECT_EQ(o.exitCode, 1);
}

TEST_F(KxScript, RuntimeErrorIsReportedWithPositionAndExitCodeOne)
{
    QString path = write(QStringLiteral("fail.vbs"), QStringLiteral(
        "WScript.Echo \"before\"\nSet o = CreateObject(\"No.Such.Class\")\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QStringLiteral("before\n"));
    EXPECT_EQ(o.err, QFileInfo(path).absoluteFilePath() +
                         QStringLiteral("(2, 1) Microsoft VBScript runtime error: ActiveX component can't create object\n"));
    EXPECT_EQ(o.exitCode, 1);
}

TEST_F(KxScript, ClassWithRegExpRewritesValuesAndTerminatesOnce)
{
    QString path = write(QStringLiteral("class.vbs"), QStringLiteral(
        "Class Rewriter\n"
        "  Private re\n"
        "  Private Sub Class_Initialize()\n"
        "    Set re = New RegExp\n"
        "    re.Pattern = \"(\\w+)@(\\w+)\"\n"
        "    re.Global = True\n"
        "  End Sub\n"
        "  Private Sub Class_Terminate()\n"
        "    WScript.Echo \"terminated\"\n"
        "  End Sub\n"
        "  Public Default Function Rewrite(s)\n"
        "    Rewrite = re.Replace(s, \"$2 at $1\")\n"
        "  End Function\n"
        "End Class\n"
        "Set r = New Rewriter\n"
        "Set same = r\n"
        "WScript.Echo r(\"a@b, c@d\"), Eval(\"1 + 1\")\n"
        "Set r = Nothing\n"
        "WScript.Echo \"still held\"\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QStringLiteral("b at a, d at c 2\nstill held\nterminated\n"));
    EXPECT_EQ(o.err, QString());
    EXPECT_EQ(o.exitCode, 0);
}

TEST_F(KxScript, QuitInsideErrorHandlingStillEndsTheScript)
{
    QString path = write(QStringLiteral("quit.vbs"), QStringLiteral(
        "On Error Resume Next\nSub s()\n WScript.Quit 5\nEnd Sub\ns\nWScript.Echo \"continued\"\n"));
    Outcome o = run(path);
    EXPECT_EQ(o.out, QString());
    EXPECT_EQ(o.exitCode, 5);
}

}  // namespace
