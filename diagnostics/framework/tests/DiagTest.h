#pragma once
// What the diagnostics' tests share: the one QApplication of a test program
// (offscreen), and a workspace of the object library over the test driver
// with a project of generated objects, reached late-bound as a test library
// reaches it.

#include <TestFixture.h>
#include <TestPlatform.h>

#include <common/StatusSink.h>

#include <com/LateBound.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace diagtest {

inline QApplication* app()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kxdiagtest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

inline com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
}

// A workspace with one project "Shop" of the test driver over `fixture`.
class WorkspaceTest : public ::testing::Test {
protected:
    void start(const QJsonObject& fixture)
    {
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty())
            << platform->missingComponents().join(QStringLiteral(", ")).toStdString();
        workspace = platform->workspace();
        path = platform->root() + QStringLiteral("/shop.json");
        kxtestdrv::fixture::write(path, fixture);
        auto projects = objectOf(com::getProperty(workspace.get(), QStringLiteral("Projects")));
        auto project = objectOf(com::call(projects.get(), QStringLiteral("Add"), platform->interfaceName(),
                                          QStringLiteral("Shop")));
        com::putProperty(project.get(), QStringLiteral("Parameters"), kxtestdrv::fixture::parameters(path));
        com::call(project.get(), QStringLiteral("Save"));
        sink = com::make<diag::StatusSink>();
    }
    void TearDown() override
    {
        sink = nullptr;
        workspace = nullptr;
        platform.reset();
    }
    com::ComPtr<com::IDispatch> sinkDispatch() { return com::ComPtr<com::IDispatch>(sink.get()); }

    std::optional<kxtestdrv::TestPlatform> platform;
    com::ComPtr<com::IDispatch> workspace;
    com::ComPtr<diag::StatusSink> sink;
    QString path;
};

}  // namespace diagtest
