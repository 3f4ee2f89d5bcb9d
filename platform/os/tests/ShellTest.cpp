#include "TestSupport.h"
#include "os/Process.h"
#include "os/Shell.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace os;

namespace {

// Every argument comes back whole from the command line it is quoted into,
// the blanks, quotes and backslashes of a Linux path included.
TEST(QuoteArgument, IsTheInverseOfTheCommandLineSplit)
{
    const QString rows[] = {
        QStringLiteral("/home/u/My Projects/App.vbp"),
        QStringLiteral("/tmp/a\"b.vbp"),
        QStringLiteral("/tmp/x\" /make \"y.vbp"),
        QStringLiteral("C:\\Folder\\"),
        QStringLiteral("C:\\Folder\\\\"),
        QStringLiteral("back\\\"slash"),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral(""),
        QStringLiteral("\""),
        QStringLiteral("tab\there"),
    };
    for (const QString& arg : rows) {
        SCOPED_TRACE(arg.toStdString());
        const QString line = QStringLiteral("\"/opt/vb/VB6.EXE\" ") + QuoteArgument(arg);
        EXPECT_EQ(CommandLineToArgv(line), (QStringList{QStringLiteral("/opt/vb/VB6.EXE"), arg}));
    }
    EXPECT_EQ(QuoteArgument(QStringLiteral("a b")), QStringLiteral("\"a b\""));
}

class FindExecutableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(reg::writeString(QStringLiteral("HKEY_CLASSES_ROOT\\.vbp"), QString(),
                                   QStringLiteral("VisualBasic.Project")),
                  0);
        ASSERT_EQ(reg::writeString(QStringLiteral("HKEY_CLASSES_ROOT\\VisualBasic.Project\\shell\\open\\command"),
                                   QString(), QStringLiteral("\"/opt/Visual Studio/VB98/VB6.EXE\" \"%1\"")),
                  0);
        ASSERT_EQ(reg::writeString(QStringLiteral("HKEY_CLASSES_ROOT\\.txt"), QString(), QStringLiteral("txtfile")), 0);
        touch(QStringLiteral("p.vbp"));
        touch(QStringLiteral("n.txt"));
        touch(QStringLiteral("x.zzz"));
    }
    void touch(const QString& name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

TEST_F(FindExecutableTest, AnswersTheOpenCommandsProgramOrWhyNot)
{
    struct Row {
        QString file;
        QString directory;
        int code;
        QString program;
    } rows[] = {
        {dir.filePath(QStringLiteral("p.vbp")), QString(), 42, QStringLiteral("/opt/Visual Studio/VB98/VB6.EXE")},
        {QStringLiteral("p.vbp"), dir.path(), 42, QStringLiteral("/opt/Visual Studio/VB98/VB6.EXE")},
        {dir.filePath(QStringLiteral("missing.vbp")), QString(), SE_ERR_FNF, QString()},
        {QString(), QString(), SE_ERR_FNF, QString()},
        {dir.filePath(QStringLiteral("n.txt")), QString(), SE_ERR_NOASSOC, QString()},   // a class without a command
        {dir.filePath(QStringLiteral("x.zzz")), QString(), SE_ERR_NOASSOC, QString()},   // no class
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file.toStdString());
        QString found = QStringLiteral("stale");
        const int code = FindExecutable(r.file, r.directory, &found);
        EXPECT_EQ(code > 32 ? 42 : code, r.code);
        EXPECT_EQ(found, r.program);
    }
}

}  // namespace
