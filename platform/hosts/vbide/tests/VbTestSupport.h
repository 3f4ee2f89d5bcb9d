#pragma once
// Helpers of the VB IDE stand-in tests: a sandbox per test (a copy of the
// fixtures in a temporary folder, a registry root and a Windows folder of
// its own), and an IDE state over a project loaded from the sandbox.

#include <vbide/IdeState.h>
#include "com/Error.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace vbtest
