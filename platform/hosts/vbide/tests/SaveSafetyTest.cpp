// Saving a component safely: a module save killed at any step (between its
// two renames included) is rolled forward or back at the next load, and a
// save over a file another writer changed since it was read is refused.
#include "VbTestSupport.h"

#include <vbide/IdeState.h>
#include "com/VbErrors.h"

#include <QDir>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;

namespace {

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
        const KillRuns runs = killAtEverySaveStep(
            u"vb6/Project1.vbp"_s, 80,
            [&](const std::shared_ptr<IdeState>& state) {
                Component* c = state->projects.front()->find(sc.component);
                sc.edit(c);
                return c;
            },
            [&](const Sandbox& box, const std::shared_ptr<IdeState>&, long n, bool completed) {
                // All old or all new, whichever step the kill came before.
                std::vector<QByteArray> now;
                for (const QString& f : sc.files) now.push_back(box.bytes(f));
                EXPECT_TRUE(now == oldFiles || now == newFiles) << "step " << n;
                if (completed) {
                    EXPECT_EQ(now, newFiles);
                }
                EXPECT_EQ(QDir(box.path(u"vb6"_s)).entryList({u"*.kx*"_s}, QDir::Files), QStringList()) << "step " << n;
            });
        EXPECT_TRUE(runs.completed);
        EXPECT_GE(runs.killed, 3);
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
    expectSaveRefusedAsChanged(b, u"Module1.bas"_s);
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
    expectSaveRefusedAsChanged(fb, u"Form1.frx"_s);
}
