#pragma once
// Helpers of the VB IDE stand-in tests: a sandbox per test (a copy of the
// fixtures in a temporary folder, a registry root and a Windows folder of
// its own), an IDE state over a project loaded from the sandbox, and a save
// killed at each of its steps in turn (fork; not thread-safe).

#include <vbide/FilePairWriter.h>
#include <vbide/IdeState.h>
#include "com/Error.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vbtest {

inline QApplication* app()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vbtest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

class Sandbox {
public:
    Sandbox()
    {
        app();
        EXPECT_TRUE(m_dir.isValid());
        QDir().mkpath(path(QStringLiteral("registry")));
        QDir().mkpath(path(QStringLiteral("windows")));
        qputenv("KESTRIX_REGISTRY", path(QStringLiteral("registry")).toLocal8Bit());
        qputenv("KESTRIX_WINDIR", path(QStringLiteral("windows")).toLocal8Bit());
        const QString from = QStringLiteral(KX_VBIDE_FIXTURES);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString rel = QDir(from).relativeFilePath(file);
            if (rel.startsWith(u'.')) continue;
            QDir().mkpath(QFileInfo(path(rel)).absolutePath());
            EXPECT_TRUE(QFile::copy(file, path(rel))) << qPrintable(rel);
        }
    }
    ~Sandbox()
    {
        qunsetenv("KESTRIX_REGISTRY");
        qunsetenv("KESTRIX_WINDIR");
    }
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }
    QByteArray bytes(const QString& rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& rel, const QByteArray& b) const
    {
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }

private:
    QTemporaryDir m_dir;
};

// An IDE state holding the projects loaded from `vbpOrVbg`.
inline std::shared_ptr<vbide::IdeState> loadIde(const QString& vbpOrVbg, int major = 6)
{
    auto state = std::make_shared<vbide::IdeState>();
    state->major = major;
    state->projectEvents = com::make<com::ConnectionPoint>(vbide::_dispVBProjectsEvents::iid());
    state->projectEventsSource = vbide::makeProjectEventsSource(state);
    for (const auto& [file, fileName] : vbide::Project::projectFiles(vbpOrVbg))
        state->projects.push_back(vbide::Project::load(file, fileName));
    return state;
}

inline int vbNumber(const com::Error& e) { return int(uint32_t(e.number()) & 0xFFFF); }

// Runs `fn` and gives the VB error number it raised (0 for none).
template <class F>
int errorOf(F&& fn)
{
    try {
        fn();
    } catch (const com::Error& e) {
        return vbNumber(e);
    }
    return 0;
}

// Saves `c` over its file, expecting the save refused (75) because `file`
// (as the message names it: "Module1.bas") was changed on disk since it
// was read.
inline void expectSaveRefusedAsChanged(vbide::Component* c, const QString& file)
{
    try {
        c->saveAs(c->path);
        ADD_FAILURE() << "saved over a change on disk to " << qPrintable(file);
    } catch (const com::Error& e) {
        EXPECT_EQ(vbNumber(e), 75);
        EXPECT_TRUE(e.description().startsWith(u'\'' + file + QStringLiteral("' was changed on disk")))
            << qPrintable(e.description());
    }
}

// What killAtEverySaveStep saw: whether a save ran to its end, and how many
// runs were killed before it (the steps the save takes).
struct KillRuns {
    bool completed = false;
    long killed = 0;
};

// A kill at every step of a save: for n = 1, 2, ... below `most`, a child
// process loads `project` (a path in a fresh sandbox), makes its edit
// (`edit(state)` gives the component to save) and saves it, killed just
// before step n. The next load of that sandbox must succeed; `check(box,
// state, n, completed)` then looks at what it found. Stops after the first
// save that runs to its end; a child that dies otherwise fails the test.
template <class Edit, class Check>
KillRuns killAtEverySaveStep(const QString& project, long most, Edit&& edit, Check&& check)
{
    KillRuns runs;
    for (long n = 1; !runs.completed && n < most; ++n) {
        Sandbox box;
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return runs;
        }
        if (child == 0) {
            auto state = loadIde(box.path(project));
            vbide::Component* c = edit(state);
            vbide::FilePairWriter::crashBeforeStep(n);
            c->saveAs(c->path);
            _exit(0);
        }
        int status = 0;
        const int exit = waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (exit != 0 && exit != vbide::FilePairWriter::kFaultExitCode) {
            ADD_FAILURE() << "step " << n << " status " << exit;
            return runs;
        }
        runs.completed = exit == 0;
        if (!runs.completed) ++runs.killed;
        std::shared_ptr<vbide::IdeState> state;
        try {
            state = loadIde(box.path(project));
        } catch (const vbide::LoadError& e) {
            ADD_FAILURE() << "step " << n << ": " << qPrintable(e.text());
            continue;
        }
        check(box, state, n, runs.completed);
    }
    return runs;
}

}  // namespace vbtest
