// What a save carries with it and what it waits for: a renamed startup form
// takes the project file's Startup line along (and back), a user control
// placed on designers is not renamed, and a save compares and writes under
// a lock that a second process on the same folder honours.
#include "VbTestSupport.h"

#include <vbide/FilePairWriter.h>
#include <vbide/IdeState.h>
#include "com/VbErrors.h"

#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;

namespace {

Project& projectOf(const std::shared_ptr<IdeState>& state) { return *state->projects.front(); }

QByteArray lfOnly(QByteArray b) { return b.replace("\r\n", "\n"); }

// Waits (bounded) until `file` exists.
bool waitForFile(const QString& file)
{
    for (int i = 0; i < 10000 && !QFileInfo::exists(file); ++i) QThread::usleep(1000);
    return QFileInfo::exists(file);
}

}  // namespace

// The startup form renamed and saved: the .vbp's Startup line names it,
// nothing else of the .vbp changes; renamed back, every file is as it was.
// A .vbp as VB writes it (CR LF) and one that went through LF-only tools.
TEST(RenameFollows, TheStartupLineFollowsTheStartupFormAndBack)
{
    for (const bool lf : {false, true}) {
        Sandbox box;
        if (lf) box.write(u"vb6/Project1.vbp"_s, lfOnly(box.bytes(u"vb6/Project1.vbp"_s)));
        const QByteArray vbp = box.bytes(u"vb6/Project1.vbp"_s);
        const QByteArray frm = box.bytes(u"vb6/Form1.frm"_s);
        ASSERT_TRUE(vbp.contains("Startup=\"Form1\""));
        auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
        Component* form = projectOf(state).find(u"Form1"_s);
        form->rename(u"frmMain"_s);
        form->saveAs(form->path);
        QByteArray renamed = vbp;
        renamed.replace("Startup=\"Form1\"", "Startup=\"frmMain\"");
        EXPECT_EQ(box.bytes(u"vb6/Project1.vbp"_s), renamed) << (lf ? "LF" : "CR LF");
        EXPECT_TRUE(box.bytes(u"vb6/Form1.frm"_s).contains("Attribute VB_Name = \"frmMain\""));
        // Another form's rename leaves the .vbp alone.
        Component* mdi = projectOf(state).find(u"MDIForm1"_s);
        mdi->rename(u"mdiMain"_s);
        mdi->saveAs(mdi->path);
        EXPECT_EQ(box.bytes(u"vb6/Project1.vbp"_s), renamed);
        // The undo: both names back.
        form->rename(u"Form1"_s);
        form->saveAs(form->path);
        mdi->rename(u"MDIForm1"_s);
        mdi->saveAs(mdi->path);
        EXPECT_EQ(box.bytes(u"vb6/Project1.vbp"_s), vbp);
        EXPECT_EQ(box.bytes(u"vb6/Form1.frm"_s), frm);
        EXPECT_EQ(QDir(box.path(u"vb6"_s)).entryList({u"*.kx*"_s}, QDir::Files), QStringList());
    }
}

// A .vbp changed on disk since it was read refuses the rename's save whole:
// neither the form nor the .vbp is written.
TEST(RenameFollows, AProjectFileChangedOnDiskRefusesTheStartupFormsSave)
{
    Sandbox box;
    auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
    const QByteArray frm = box.bytes(u"vb6/Form1.frm"_s);
    const QByteArray changed = box.bytes(u"vb6/Project1.vbp"_s).replace("MajorVer=1", "MajorVer=2");
    box.write(u"vb6/Project1.vbp"_s, changed);
    Component* form = projectOf(state).find(u"Form1"_s);
    form->rename(u"frmMain"_s);
    expectSaveRefusedAsChanged(form, u"Project1.vbp"_s);
    EXPECT_EQ(box.bytes(u"vb6/Project1.vbp"_s), changed);
    EXPECT_EQ(box.bytes(u"vb6/Form1.frm"_s), frm);
}

// A user control that a form holds keeps its name (380 naming the form);
// one that no designer holds is renamed.
TEST(RenameFollows, AUserControlPlacedOnAFormIsNotRenamed)
{
    Sandbox box;
    auto state = loadIde(box.path(u"ptbr/Sistema.vbp"_s));
    Component* medidor = projectOf(state).find(u"Medidor"_s);
    ASSERT_TRUE(medidor);
    try {
        medidor->rename(u"Indicador"_s);
        ADD_FAILURE() << "renamed a user control that a form holds";
    } catch (const com::Error& e) {
        EXPECT_EQ(vbNumber(e), 380);
        EXPECT_EQ(e.description(), u"The user control 'Medidor' was not renamed: frmNotificacao.frm "
                                   u"(Graficos.Medidor) holds it, and would no longer load."_s);
    }
    EXPECT_EQ(medidor->name(), u"Medidor"_s);
    EXPECT_FALSE(medidor->isDirty());

    auto other = loadIde(box.path(u"vb6/Project1.vbp"_s));
    Component* free = projectOf(other).find(u"UserControl1"_s);
    EXPECT_NO_THROW(free->rename(u"ctlFree"_s));
    EXPECT_EQ(free->name(), u"ctlFree"_s);
}

// A second process saves the same module while this one is in the middle
// of its write: the folder stays locked until the write is done, and the
// save that comes after it sees the change and is refused; the first
// writer's text stays.
TEST(RenameFollows, ASaveInAnotherProcessHoldsTheFolderLockedFromCompareToWrite)
{
    Sandbox box;
    auto mine = loadIde(box.path(u"vb6/Project1.vbp"_s));
    const QString inside = box.path(u"inside.flag"_s), go = box.path(u"go.flag"_s);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto theirs = loadIde(box.path(u"vb6/Project1.vbp"_s));
        Component* m = projectOf(theirs).find(u"Module1"_s);
        m->source->insertCodeLines(1, u"' the other process"_s);
        bool first = true;
        FilePairWriter::setRenameHook([&](const QString& from, const QString& to) {
            if (first) {
                first = false;
                QFile(inside).open(QIODevice::WriteOnly);
                if (!waitForFile(go)) _exit(3);
            }
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        });
        try {
            m->saveAs(m->path);
        } catch (const com::Error&) {
            _exit(2);
        }
        _exit(0);
    }
    ASSERT_TRUE(waitForFile(inside));
    const int fd = ::open(QFile::encodeName(box.path(u"vb6"_s)).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the folder is not locked during the other process's write";
    ::close(fd);
    QFile(go).open(QIODevice::WriteOnly);
    Component* m = projectOf(mine).find(u"Module1"_s);
    m->source->insertCodeLines(1, u"' this process"_s);
    expectSaveRefusedAsChanged(m, u"Module1.bas"_s);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QByteArray bas = box.bytes(u"vb6/Module1.bas"_s);
    EXPECT_TRUE(bas.contains("' the other process"));
    EXPECT_FALSE(bas.contains("' this process"));
}
