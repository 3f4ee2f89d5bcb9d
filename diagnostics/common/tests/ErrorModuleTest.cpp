// The diagnostics' error module: context trail, event handlers shown as
// run-time errors, the display names, quoting and the folder deletion.

#include <common/ErrorModule.h>
#include <common/Library.h>
#include <common/Suite.h>
#include <common/ClassTable.h>

#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct ModuleTest : ::testing::Test {
    void SetUp() override { diag::BindErrorModule(u"kxcomd"_s); }
    QStringList shown;
    ui::ModalBroker::Scoped broker{[this](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    }};
};

void inner() { zkhandler::guard(u"Inner", u"Run", [] { diag::Raise(u"Boom."_s); }); }
void middle() { zkhandler::guard(u"Middle", u"Run", [] { inner(); }); }
void outer() { zkhandler::guard(u"Outer", u"Run", [] { middle(); }); }

TEST_F(ModuleTest, ThreeProceduresGiveOneHeadingAndThreeLinesInnermostFirst)
{
    try {
        outer();
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.source().isEmpty());
        const QString d = e.description();
        EXPECT_EQ(d.count(u"PROGRAM CONTEXT:"_s), 1);
        const QStringList lines = d.split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[0], u"Boom."_s);
        EXPECT_EQ(lines[2], u"PROGRAM CONTEXT:"_s);
        EXPECT_TRUE(lines[3].startsWith(u"kxcomd.Inner.Run."_s));
        EXPECT_TRUE(lines[3].endsWith(u"  (4.0.2116)"_s));
        EXPECT_TRUE(lines[4].startsWith(u"kxcomd.Middle.Run."_s));
        EXPECT_TRUE(lines[5].startsWith(u"kxcomd.Outer.Run."_s));
    }
}

TEST_F(ModuleTest, EventHandlersShowTheRunTimeErrorAndOthersRaise)
{
    struct Case {
        const char16_t* method;
        bool handler;
    };
    const Case cases[] = {{u"cmdOK_Click", true},    {u"Form_Resize", true},      {u"I_x", true},
                          {u"Ia_b", true},           {u"ITest_Execute", false},   {u"IDataset_Create", false},
                          {u"ITest_Name", false},    {u"Execute", false},         {u"_", false}};
    for (const Case& c : cases) {
        shown.clear();
        bool raised = false;
        try {
            zkhandler::guard(u"frmMain", QStringView(c.method), [] { throw com::Error(5, u"Bad call"_s); });
        } catch (const com::Error&) {
            raised = true;
        }
        EXPECT_EQ(raised, !c.handler) << QString::fromUtf16(c.method).toStdString();
        if (c.handler) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(u"Run-time error 5: Bad call\r\n\r\nPROGRAM CONTEXT:\r\nkxcomd.frmMain."_s));
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

TEST_F(ModuleTest, DisplayNamesAndTheInvalidCaseSelector)
{
    EXPECT_EQ(diag::OperationName(4), u"Enumerate (list all values)"_s);
    EXPECT_EQ(diag::MethodName(7), u"Pattern (wildcard)"_s);
    EXPECT_EQ(diag::MethodName(0), u"Any Part of Text"_s);
    try {
        diag::OperationName(5);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().startsWith(u"Invalid case selector (5).\r\n\r\nPROGRAM CONTEXT:\r\n"
                                               "kxcomd.zkhandler.OperationName."_s))
            << e.description().toStdString();
    }
    EXPECT_THROW(diag::MethodName(-1), com::Error);
    EXPECT_EQ(diag::Quote(QString()), u"\"\""_s);
    EXPECT_EQ(diag::Quote(u"a\"b"_s), u"\"a\"b\""_s);
    EXPECT_EQ(diag::Max(-1, -2), -1);
}

TEST_F(ModuleTest, DeleteFolderReportsAnUndeletableFileAndGoesOn)
{
    // A file the system refuses to delete (also for the superuser).
    struct Refuse {
        diag::detail::RemoveFile saved = diag::detail::removeFile();
        Refuse()
        {
            diag::detail::removeFile() = [](const char* p) {
                if (QByteArray(p).endsWith("/locked/a.txt")) {
                    errno = EACCES;
                    return -1;
                }
                return ::unlink(p);
            };
        }
        ~Refuse() { diag::detail::removeFile() = saved; }
    } refuse;
    QTemporaryDir dir;
    const QString root = dir.path() + u"/work"_s;
    QDir().mkpath(root + u"/locked"_s);
    QDir().mkpath(root + u"/open/deep"_s);
    for (const QString& f : {u"/locked/a.txt"_s, u"/open/b.txt"_s, u"/open/deep/c.txt"_s, u"/d.txt"_s}) {
        QFile file(root + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    diag::DeleteFolder(root);
    ASSERT_EQ(shown.size(), 3);  // the file, its folder, and the work folder that still holds it
    EXPECT_TRUE(shown[0].startsWith(u"Couldn't delete file '"_s + root + u"/locked/a.txt'.\r\n\r\n"_s));
    EXPECT_TRUE(shown[1].startsWith(u"Couldn't remove directory '"_s + root + u"/locked'."_s));
    EXPECT_FALSE(QFileInfo::exists(root + u"/open"_s));
    EXPECT_FALSE(QFileInfo::exists(root + u"/d.txt"_s));
}

TEST_F(ModuleTest, DeleteFolderDeletesALinkNeverItsTargetAndLeavesDotFiles)
{
    QTemporaryDir dir;
    const QString target = dir.path() + u"/target"_s;
    QDir().mkpath(target);
    QFile kept(target + u"/kept.txt"_s);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString root = dir.path() + u"/work"_s;
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(target, root + u"/link"_s));
    diag::DeleteFolder(root);
    EXPECT_TRUE(QFileInfo::exists(target + u"/kept.txt"_s));
    EXPECT_FALSE(QFileInfo::exists(root));
    // A dot file is hidden: it stays, and so does its folder.
    QDir().mkpath(root);
    QFile hidden(root + u"/.hidden"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    shown.clear();
    diag::DeleteFolder(root);
    EXPECT_TRUE(QFileInfo::exists(root + u"/.hidden"_s));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Couldn't remove directory '"_s));
}

}  // namespace
