// kxdiag40 --run-all as a program, with the object-library test library and
// both SQL Server test libraries registered and a stand-in server of each
// version set in the options: every test passes, the report is written and
// the program exits 0; a failing test makes it exit 1.

#include "../../framework/tests/DiagTest.h"

#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class RunAllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.emplace(components());
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u","_s).toStdString();
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_SQLSERVER", (dir.path() + u"/servers"_s).toLocal8Bit());
        QDir().mkpath(dir.path() + u"/odbc"_s);
        QFile ini(dir.path() + u"/odbc/odbcinst.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n");
        ini.close();
        for (const auto& [name, version] : {std::pair{u"Alpha65"_s, u"6.50"_s}, std::pair{u"Alpha70"_s, u"7.00"_s}}) {
            QProcess admin;
            admin.start(bin() + u"/kxsqladmin"_s, {u"create"_s, name, u"--version"_s, version});
            ASSERT_TRUE(admin.waitForFinished(60000) && admin.exitCode() == 0) << admin.readAllStandardError().constData();
        }
        auto options = kxcomd::NewOptions();
        options->putWorkFolder(dir.path() + u"/work"_s);
        options->putSQ65ServerName(u"Alpha65"_s);
        options->putSQ70ServerName(u"Alpha70"_s);
        options->Save();
    }
    // The components registered for the run, dependencies first.
    virtual QStringList components() const
    {
        return {u"zkcom10"_s,  u"kxdrv40"_s,  u"kxplat_script"_s, u"kxtestdrv"_s, u"kxlib40"_s,   u"kxsq7040"_s,
                u"kxsq6540"_s, u"kxcom40d"_s, u"kxlib40d"_s,      u"kxsq7040d"_s, u"kxsq6540d"_s};
    }
    static QString bin() { return QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")); }
    int runAll(QByteArray& out)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ODBCSYSINI"_s, dir.path() + u"/odbc"_s);
        env.insert(u"ODBCINI"_s, dir.path() + u"/odbc/odbc.ini"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        p.setProcessEnvironment(env);
        p.start(bin() + u"/kxdiag40"_s, {u"--run-all"_s});
        EXPECT_TRUE(p.waitForFinished(600000));
        out = p.readAllStandardOutput();
        return p.exitCode();
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
};

TEST_F(RunAllTest, EveryRegisteredTestPassesAndTheReportIsWritten)
{
    QByteArray out;
    EXPECT_EQ(runAll(out), 0) << out.constData();
    const QList<QByteArray> lines = out.split('\n');
    int passed = 0, failed = 0;
    QString report;
    for (const QByteArray& l : lines) {
        passed += l.startsWith("Passed ");
        failed += l.startsWith("Failed ");
        if (l.startsWith("report: ")) report = QString::fromLocal8Bit(l.mid(8));
    }
    EXPECT_EQ(passed, 5 + 85 + 7 + 7) << out.constData();
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(out.contains("Passed kxsq65.Replace.FieldNameWithSpaces"));
    EXPECT_TRUE(out.contains("Passed kxsq70.Search.Enumerate"));
    ASSERT_FALSE(report.isEmpty());
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_EQ(html.count("<TD COLSPAN=3 BGCOLOR=#FFFFC8><B><FONT SIZE=4>"), 104);
    EXPECT_FALSE(html.contains("#FF0000"));
    // Kept for a look in a browser (runner/tools/viewreport).
    const QString kept = QDir::tempPath() + u"/kxdiag-run-all.htm"_s;
    QFile::remove(kept);
    QFile::copy(report, kept);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + u"/work/kxlib.ObjectFilter.Empty"_s)) << "no folder is kept";
}

TEST_F(RunAllTest, AFailingTestMakesItExitOne)
{
    // Without its server the 7 library's data sets fail to connect.
    auto options = kxcomd::NewOptions();
    options->putSQ70ServerName(u"Nowhere"_s);
    options->putSQ65ServerName(QString());
    options->Save();
    QByteArray out;
    EXPECT_EQ(runAll(out), 1) << out.constData();
    // The first test of the 7 library fails in its data set's Delete; the
    // Delete after it fails too, which ends the run with its message.
    EXPECT_TRUE(out.contains("Failed kxsq70.Replace.KeyTerm")) << out.constData();
    EXPECT_TRUE(out.contains("kxdiag40: Run-time error -32767: "));
    EXPECT_FALSE(out.contains("kxsq65."));
}

// With the Access test libraries and their programs registered and both
// workgroup settings pointing at the stand-in's workgroup, the run lists
// every test of both Access libraries beside the others' and reports each
// as passed or failed.
class RunAllAccessTest : public RunAllTest {
protected:
    void SetUp() override
    {
        RunAllTest::SetUp();
        if (HasFatalFailure()) return;
        const QString workgroup = bin() + u"/system.mdw"_s;
        ASSERT_TRUE(QFile::exists(workgroup));
        auto options = kxcomd::NewOptions();
        options->putAC90WorkgroupPath(workgroup);
        options->putAC80WorkgroupPath(workgroup);
        options->Save();
    }
    QStringList components() const override
    {
        return RunAllTest::components()
               << u"kxaccess"_s << u"kxac9040"_s << u"kxac8040"_s << u"kxac9040d"_s << u"kxac8040d"_s;
    }
};

TEST_F(RunAllAccessTest, EveryTestOfBothAccessLibrariesRunsBesideTheOthers)
{
    QByteArray out;
    runAll(out);
    const QStringList tests{u"Search.Enumerate"_s, u"Search.FindCustomer"_s,       u"Search.ObjectFilter"_s,
                            u"Search.EnumeratePassword"_s, u"Replace.KeyTerm"_s, u"Replace.TableName"_s,
                            u"Replace.FieldName"_s,      u"Replace.FormName"_s,     u"Replace.ReportName"_s,
                            u"Replace.ExtremeReplacement"_s};
    const QString text = QString::fromLocal8Bit(out);
    for (const QString& library : {u"kxac90"_s, u"kxac80"_s})
        for (const QString& test : tests) {
            const QString key = library + u'.' + test;
            EXPECT_TRUE(text.contains(u"Passed "_s + key + u'\n') || text.contains(u"Failed "_s + key + u'\n'))
                << key.toStdString() << "\n" << out.constData();
        }
    EXPECT_TRUE(out.contains("Passed kxsq70.Search.Enumerate"));
    EXPECT_TRUE(out.contains("report: "));
}

}  // namespace
