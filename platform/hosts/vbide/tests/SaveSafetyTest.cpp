// Saving a component safely: a module save killed at any step (between its
// two renames included) is rolled forward or back at the next load, and a
// save over a file another writer changed since it was read is refused.
#include "VbTestSupport.h"

#include <vbide/FilePairWriter.h>
#include <vbide/IdeState.h>
#include "com/VbErrors.h"

#include <QDir>
#include <cstdio>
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

}  // namespace

TEST(SaveSafety, AKillAtEveryStepOfAModuleSaveIsRolledForwardOrBackAtTheNextLoad)
{
    QByteArray oldBas, newBas;
    {
        Sandbox box;
        auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
        Component* m = state->projects.front()->find(u"Module1"_s);
        oldBas = m->source->bytes();
        editModule(m);
        newBas = m->source->bytes();
    }
    bool completed = false;
    long n = 1;
    for (; !completed && n < 50; ++n) {
        Sandbox box;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
            Component* m = state->projects.front()->find(u"Module1"_s);
            editModule(m);
            FilePairWriter::crashBeforeStep(n);
            m->saveAs(m->path);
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
        const QByteArray bas = box.bytes(u"vb6/Module1.bas"_s);
        EXPECT_TRUE(bas == oldBas || bas == newBas) << "step " << n;
        if (completed) {
            EXPECT_EQ(bas, newBas);
        }
        EXPECT_EQ(QDir(box.path(u"vb6"_s)).entryList({u"*.kx*"_s}, QDir::Files), QStringList()) << "step " << n;
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(n, 4);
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
