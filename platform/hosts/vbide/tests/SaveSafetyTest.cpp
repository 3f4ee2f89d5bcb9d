// Saving a component safely: a module save killed at any step (between its
// two renames included) is rolled forward or back at the next load, and a
// save over a file another writer changed since it was read is refused.
#include "VbTestSupport.h"

#include <vbide/FilePairWriter.h>
#include <vbide/IdeState.h>
#include "com/VbErrors.h"

#include <QDir>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;

namespace {

int waitFor(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void editModule(Component* m) { m->source->insertCodeLines(1, u"' saved by the test"_s); }

// A save and the files it writes: a module's text, and the startup form's
// rename, which takes the project file along.
struct SaveCase {
    const char* name;
    QString component;
    std::function<void(Component*)> edit;
    QStringList files;
};

std::vector<SaveCase> saveCases()
{
    return {{"module", u"Module1"_s, editModule, {u"vb6/Module1.bas"_s}},
            {"startup form renamed", u"Form1"_s, [](Component* c) { c->rename(u"frmMain"_s); },
             {u"vb6/Project1.vbp"_s, u"vb6/Form1.frm"_s}}};
}

}  // namespace

TEST(SaveSafety, AKillAtEveryStepOfASaveIsRolledForwardOrBackAtTheNextLoad)
{
    for (const SaveCase& sc : saveCases()) {
        SCOPED_TRACE(sc.name);
        std::vector<QByteArray> oldFiles, newFiles;
        {
            Sandbox box;
            for (const QString& f : sc.files) oldFiles.push_back(box.bytes(f));
            auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
            Component* c = state->projects.front()->find(sc.component);
            sc.edit(c);
            c->saveAs(c->path);
            for (const QString& f : sc.files) newFiles.push_back(box.bytes(f));
        }
        for (qsizetype k = 0; k < sc.files.size(); ++k) ASSERT_NE(oldFiles[size_t(k)], newFiles[size_t(k)]) << qPrintable(sc.files[k]);
        bool completed = false;
        long n = 1;
        for (; !completed && n < 80; ++n) {
            Sandbox box;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
                Component* c = state->projects.front()->find(sc.component);
                sc.edit(c);
                FilePairWriter::crashBeforeStep(n);
                c->saveAs(c->path);
                _exit(0);
            }
            const int status = waitFor(child);
            ASSERT_TRUE(status == 0 || status == FilePairWriter::kFaultExitCode) << "step " << n;
            completed = status == 0;
            try {
                loadIde(box.path(u"vb6/Project1.vbp"_s));
            } catch (const LoadError& e) {
                ADD_FAILURE() << "step " << n << ": " << qPrintable(e.text());
                continue;
            }
            // All old or all new, whichever step the kill came before.
            std::vector<QByteArray> now;
            for (const QString& f : sc.files) now.push_back(box.bytes(f));
            EXPECT_TRUE(now == oldFiles || now == newFiles) << "step " << n;
            if (completed) {
                EXPECT_EQ(now, newFiles);
            }
            EXPECT_EQ(QDir(box.path(u"vb6"_s)).entryList({u"*.kx*"_s}, QDir::Files), QStringList()) << "step " << n;
        }
        EXPECT_TRUE(completed);
        EXPECT_GT(n, 4);
    }
}

// Two IDEs on one project: the later writer's save is refused, naming the
// file, and the earlier writer's change stays.
TEST(SaveSafety, ASaveOverAFileChangedSinceItWasReadIsRefused)
{
    Sandbox box;
    auto first = loadIde(box.path(u"vb6/Project1.vbp"_s));
    auto second = loadIde(box.path(u"vb6/Project1.vbp"_s));
    Component* a = first->projects.front()->find(u"Module1"_s);
    Component* b = second->projects.front()->find(u"Module1"_s);
    a->source->insertCodeLines(1, u"' first writer"_s);
    b->source->insertCodeLines(1, u"' second writer"_s);
    a->saveAs(a->path);
    const QByteArray saved = box.bytes(u"vb6/Module1.bas"_s);
    try {
        b->saveAs(b->path);
        ADD_FAILURE() << "saved over the first writer's change";
    } catch (const com::Error& e) {
        EXPECT_EQ(vbNumber(e), 75);
        EXPECT_TRUE(e.description().startsWith(u"'Module1.bas' was changed on disk"_s)) << qPrintable(e.description());
    }
    EXPECT_EQ(box.bytes(u"vb6/Module1.bas"_s), saved);
    EXPECT_TRUE(b->isDirty());
    // The first writer saves again over its own file.
    a->source->insertCodeLines(1, u"' first writer again"_s);
    EXPECT_NO_THROW(a->saveAs(a->path));
    // Forms check their side file too.
    Component* fa = first->projects.front()->find(u"Form1"_s);
    Component* fb = second->projects.front()->find(u"Form1"_s);
    ASSERT_FALSE(fa->sidePath.isEmpty());
    box.write(u"vb6/Form1.frx"_s, box.bytes(u"vb6/Form1.frx"_s) + "x");
    fb->source->insertCodeLines(1, u"' second"_s);
    try {
        fb->saveAs(fb->path);
        ADD_FAILURE() << "saved over a changed side file";
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().startsWith(u"'Form1.frx' was changed on disk"_s)) << qPrintable(e.description());
    }
}
