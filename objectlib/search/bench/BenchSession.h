#pragma once
// The start-up the benchmark programs over the test driver share: a test
// platform in a temporary folder (HOME pointed at it), every question
// answered with its default, the library's error module bound to a problem
// log, an error context with alerts suppressed, the bench's own service root
// with the engines' versions, and the Interfaces and ClassIdentifiers
// singletons; and the test driver's interface "kxtest" configured from its
// type library with only the properties a bench searches.
//
// Header only. Failure: what the platform or a singleton raises (com::Error)
// ends the program. Lifetime: one per process, on the main thread, made
// after the QApplication (if any) and kept for the program's life; members
// are torn down in reverse order.

#include <TestPlatform.h>

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <documents/GlobalObjectInterface.h>
#include <documents/Singletons.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <projects/ProjectHost.h>

#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QString>
#include <QStringList>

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
