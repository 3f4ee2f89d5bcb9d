#pragma once
// The start-up the benchmark programs over the test driver share: a test
// platform in a temporary folder (HOME pointed at it), every question
// answered with its default, the library's error module bound to a problem
// log, an error context with alerts suppressed, the bench's own service root
// with the engines' versions, and the Interfaces and ClassIdentifiers
// singletons; and the test driver's interface "kxtest" configured from its
// type library with only the properties a bench searches, and a project
// of the test driver whose objects each hold one text.
//
// Header only. Failure: what the platform or a singleton raises (com::Error)
// ends the program. Lifetime: one per process, on the main thread, made
// after the QApplication (if any) and kept for the program's life; members
// are torn down in reverse order.

#include <TestFixture.h>
#include <TestPlatform.h>

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <documents/GlobalObjectInterface.h>
#include <documents/Singletons.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>

#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace kxbench {

struct BenchSession {
    explicit BenchSession(const QString& program)
        : answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; })
    {
        qputenv("HOME", platform.root().toLocal8Bit());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        log = kxlib::make<kxlib::ProblemLog>();
        kxlib::Utility::SetProblemLog(log);
        context = zkhandler::CreateContext(QStringLiteral("kxlib"), program, QStringLiteral("Run"), true, true);
        quiet = zkhandler::SuppressAlerts();
        auto& host = services->get<kxlib::ProjectHost::ServicesSlot>();
        host.searchEngineVersion = [] { return QStringLiteral("4.0"); };
        host.scriptEngineVersion = [] { return QStringLiteral("5.8"); };
        global = kxlib::Utility::GlobalObject();
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Interfaces);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::ClassIdentifiers);
    }

    // Releases what the session made, the singletons before the global
    // object and the log last; the program tears down its projects and
    // documents first.
    ~BenchSession()
    {
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::ClassIdentifiers);
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Interfaces);
        global = nullptr;
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::GlobalObject);
        quiet = nullptr;
        context = nullptr;
        kxlib::Utility::SetProblemLog(nullptr);
    }
    // Adds the interface "kxtest" to the Interfaces singleton, configured
    // from the test driver's type library, its class TestObject reduced to
    // the properties named in `kept`, and saved.
    com::ComPtr<kxlib::_InterfaceDocument> testInterface(const QStringList& kept)
    {
        auto interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();
        auto kxtest = interfaces->Add(QStringLiteral("kxtest")).as<kxlib::_InterfaceDocument>();
        const QString guid = QStringLiteral("{1B82795B-E16F-4056-BF6F-5C93EC1CD2ED}");
        kxtest->putGUID(guid);
        kxtest->AutoConfigure(global->GetTypeLib(com::Variant(guid)).get());
        auto properties = kxtest->Classes()->Item(com::Variant(QStringLiteral("TestObject")))->Properties();
        for (int32_t i = properties->Count() - 1; i >= 0; --i)
            if (!kept.contains(properties->Item(com::Variant(int(i)))->Name())) properties->Remove(com::Variant(int(i)));
        kxtest->Save();
        return kxtest;
    }

    // Adds the project "Bench" over a fixture file of `collections`
    // collections "Coll0", "Coll1", ... of `perCollection` objects "obj0",
    // "obj1", ... each, version "v1", whose StringValue is value(c, o).
    com::ComPtr<kxlib::Project> textProject(int collections, int perCollection,
                                            const std::function<QString(int, int)>& value)
    {
        namespace fx = kxtestdrv::fixture;
        QJsonArray all;
        for (int c = 0; c < collections; ++c) {
            QJsonArray objects;
            for (int o = 0; o < perCollection; ++o)
                objects.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("obj") + QString::number(o)},
                                           {QStringLiteral("version"), QStringLiteral("v1")},
                                           {QStringLiteral("values"),
                                            QJsonObject{{QStringLiteral("StringValue"), value(c, o)}}}});
            all.append(fx::collection(QStringLiteral("Coll") + QString::number(c), objects));
        }
        const QString path = platform.root() + QStringLiteral("/bench.json");
        fx::write(path, QJsonObject{{QStringLiteral("traceCalls"), false}, {QStringLiteral("collections"), all}});
        auto project = kxlib::WorkspaceProjects()->Add(QStringLiteral("kxtest"), QStringLiteral("Bench"));
        project->putParameters(fx::parameters(path));
        return project;
    }

    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    kxtestdrv::TestPlatform platform;
    ui::ModalBroker::Scoped answers;
    com::ComPtr<kxlib::ProblemLog> log;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<kxlib::IAlertSuppressor> quiet;
    kxlib::WorkspaceServices::Scoped services;
    com::ComPtr<kxlib::_GlobalObject> global;
};

}  // namespace kxbench
