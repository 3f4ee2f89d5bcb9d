#include "Dispatcher.h"

#include "base/Library.h"
#include "base/Problems.h"
#include "Backends.h"
#include "base/Utility.h"
#include "base/Wrappers.h"

#include <driverkit/ModuleState.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/EventPump.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>
#include <zkhandler.h>


using namespace Qt::StringLiterals;
using namespace kxac90::Utility;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kDispatcher[] = u"Dispatcher";
constexpr char16_t kConnection[] = u"Connection";

com::ComPtr<zkcom::IGlobalUtility> globalUtility() { return com::make<zkcom::GlobalUtility>(); }

}  // namespace

const com::IID& _Dispatcher::iid()
{
    static const com::IID id = driverkit::guidOf(kBuild.dispatcher.iid);
    return id;
}

const com::CLSID& Dispatcher::classId()
{
    static const com::CLSID id = driverkit::guidOf(kBuild.dispatcher.clsid);
    return id;
}

const com::InterfaceDescription& Dispatcher::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Dispatcher> t(u"_Dispatcher"_s);
        t.library(&typeLibrary);
        com::DISPID method = 0x60030000;
        t.method(u"Initialize"_s, method++, &_Dispatcher::Initialize, {u"AccessApp"_s});
        t.method(u"Initialize2"_s, method++, &_Dispatcher::Initialize2, {u"ProblemLog"_s});
        t.method(u"HideVBEWindow"_s, method++, &_Dispatcher::HideVBEWindow);
        t.method(u"RestoreVBEWindow"_s, method++, &_Dispatcher::RestoreVBEWindow);
        t.method(u"Disconnect"_s, method++, &_Dispatcher::Disconnect);
        t.method(u"Disconnect2"_s, method++, &_Dispatcher::Disconnect2);
        t.propget(u"AccessApp"_s, 0x68030000, &_Dispatcher::AccessApp);
        t.method(u"GetCommandBar"_s, method++, &_Dispatcher::GetCommandBar, {u"Project"_s, u"Name"_s});
        t.method(u"GetDataAccessPage"_s, method++, &_Dispatcher::GetDataAccessPage,
                 {u"Project"_s, u"ProjectType"_s, u"Name"_s});
        t.method(u"GetForm"_s, method++, &_Dispatcher::GetForm, {u"Project"_s, u"ProjectType"_s, u"Name"_s});
        t.method(u"GetMacro"_s, method++, &_Dispatcher::GetMacro, {u"Project"_s, u"ProjectType"_s, u"Name"_s});
        t.method(u"GetModule"_s, method++, &_Dispatcher::GetModule, {u"Project"_s, u"ProjectType"_s, u"Name"_s});
        t.method(u"GetReport"_s, method++, &_Dispatcher::GetReport, {u"Project"_s, u"ProjectType"_s, u"Name"_s});
        t.method(u"OpenBackendDatabases"_s, method++, &_Dispatcher::OpenBackendDatabases);
        t.method(u"CloseBackendDatabases"_s, method++, &_Dispatcher::CloseBackendDatabases);
        return t;
    }();
    return table;
}

Dispatcher::Dispatcher() = default;

void Dispatcher::Initialize(com::IDispatch* AccessApp)
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"Initialize", [&] {
            m_accessApp = com::ComPtr<com::IDispatch>(AccessApp);
            // The object library's services start in this Access with it.
            m_workspace = KX_CALL(com::createObject(u"kxlib.Workspace"_s));
        });
    });
}

void Dispatcher::Initialize2(com::IDispatch* ProblemLog)
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"Initialize2", [&] {
            com::ComPtr<kxlib::IProblemLog> log;
            if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
            driverkit::ModuleState::current().setProblemLog(log);
            if (m_workspace)
                KX_CALL(com::putRef(m_workspace.get(), u"ProblemLog"_s, com::Variant(ProblemLog)));
            const ui::HWND main = ui::HWND(vb::CLng(KX_CALL(value(m_accessApp.get(), u"hWndAccessApp"_s))));
            ui::ShowWindow(main, ui::SW_MINIMIZE);
            std::vector<ui::HWND> owned;
            for (ui::HWND h = ui::GetWindow(main, ui::GW_HWNDFIRST); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
                if (ui::GetWindow(h, ui::GW_OWNER) == main) owned.push_back(h);
            for (ui::HWND h : owned) {
                ui::PostMessage(h, ui::WM_CLOSE, 0, 0);
                os::Sleep(0);
            }
        });
    });
}

ui::HWND Dispatcher::vbeWindow()
{
    const auto vbe = member(m_accessApp.get(), u"VBE"_s);
    const auto mainWindow = member(vbe.get(), u"MainWindow"_s);
    return ui::HWND(vb::CLng(value(mainWindow.get(), u"hWnd"_s)));
}

void Dispatcher::HideVBEWindow()
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"HideVBEWindow", [&] {
            if (m_vbeHidden) return;
            const ui::HWND h = KX_CALL(vbeWindow());
            if (ui::IsIconic(h) || ui::IsZoomed(h)) ui::ShowWindow(h, ui::SW_RESTORE);
            ui::GetWindowRect(h, &m_vbeRect);
            ui::MoveWindow(h, 4000, 4000, 1000, 1000, true);
            os::Sleep(0);
            m_vbeHidden = true;
        });
    });
}

void Dispatcher::RestoreVBEWindow()
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"RestoreVBEWindow", [&] {
            if (!m_vbeHidden) return;
            if (!m_accessApp) {
                m_vbeHidden = false;
                return;
            }
            const ui::HWND h = KX_CALL(vbeWindow());
            if (ui::IsIconic(h) || ui::IsZoomed(h)) ui::ShowWindow(h, ui::SW_RESTORE);
            ui::SetWindowPos(h, 0, m_vbeRect.left, m_vbeRect.top, m_vbeRect.right - m_vbeRect.left,
                             m_vbeRect.bottom - m_vbeRect.top, ui::SWP_NOZORDER | ui::SWP_HIDEWINDOW);
            os::Sleep(0);
            m_vbeHidden = false;
        });
    });
}

void Dispatcher::Disconnect()
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"Disconnect", [&] {
            m_accessApp = nullptr;
            m_workspace = nullptr;
            if (const auto profiler = driverkit::ModuleState::current().profiler()) KX_CALL(profiler->Save());
        });
    });
}

void Dispatcher::release()
{
    m_backends.clear();
    m_backendsOpen = false;
    m_accessApp = nullptr;
    m_workspace = nullptr;
}

void Dispatcher::Disconnect2()
{
    m_guard.run([] {});
}

com::ComPtr<com::IDispatch> Dispatcher::AccessApp()
{
    return m_guard.run([&] { return m_accessApp; });
}

com::ComPtr<com::IDispatch> Dispatcher::wrapper(const char16_t* method, int kind, com::IDispatch* project,
                                                int32_t projectType, const QString& name)
{
    return m_guard.run([&] {
        return zkhandler::guard(kDispatcher, QStringView(method), [&] {
            return KX_CALL(createAccessWrapper(static_cast<AccessKind>(kind), project,
                                               static_cast<_Dispatcher*>(this), projectType, name));
        });
    });
}

com::ComPtr<com::IDispatch> Dispatcher::GetCommandBar(com::IDispatch* Project, const QString& Name)
{
    return wrapper(u"GetCommandBar", int(AccessKind::CommandBar), Project, 0, Name);
}
com::ComPtr<com::IDispatch> Dispatcher::GetDataAccessPage(com::IDispatch* Project, int32_t ProjectType,
                                                          const QString& Name)
{
    return wrapper(u"GetDataAccessPage", int(AccessKind::DataAccessPage), Project, ProjectType, Name);
}
com::ComPtr<com::IDispatch> Dispatcher::GetForm(com::IDispatch* Project, int32_t ProjectType, const QString& Name)
{
    return wrapper(u"GetForm", int(AccessKind::Form), Project, ProjectType, Name);
}
com::ComPtr<com::IDispatch> Dispatcher::GetMacro(com::IDispatch* Project, int32_t ProjectType, const QString& Name)
{
    return wrapper(u"GetMacro", int(AccessKind::Macro), Project, ProjectType, Name);
}
com::ComPtr<com::IDispatch> Dispatcher::GetModule(com::IDispatch* Project, int32_t ProjectType, const QString& Name)
{
    return wrapper(u"GetModule", int(AccessKind::Module), Project, ProjectType, Name);
}
com::ComPtr<com::IDispatch> Dispatcher::GetReport(com::IDispatch* Project, int32_t ProjectType, const QString& Name)
{
    return wrapper(u"GetReport", int(AccessKind::Report), Project, ProjectType, Name);
}

void Dispatcher::OpenBackendDatabases()
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"OpenBackendDatabases", [&] {
            if (m_backendsOpen) return;
            com::ComPtr<com::IDispatch> workspace, database;
            if (m_accessApp) {
                const auto engine = KX_CALL(member(m_accessApp.get(), u"DBEngine"_s));
                // Workspaces(0): the engine's default workspace.
                workspace = object(KX_CALL(com::getProperty(engine.get(), u"Workspaces"_s, 0)));
                if (workspace) database = object(KX_CALL(com::call(m_accessApp.get(), u"CurrentDb"_s)));
            }
            if (!workspace || !database) {
                m_backendsOpen = true;
                return;
            }
            KX_CALL(openBackendDatabases(workspace.get(), database.get(), m_backends, u"Dispatcher"_s));
            m_backendsOpen = true;
        });
    });
}

void Dispatcher::CloseBackendDatabases()
{
    m_guard.run([&] {
        zkhandler::guard(kDispatcher, u"CloseBackendDatabases", [&] {
            if (!m_backendsOpen) return;
            KX_CALL(closeBackendDatabases(m_backends));
            m_backendsOpen = false;
        });
    });
}

// Connection -------------------------------------------------------------

const com::IID& _Connection::iid()
{
    static const com::IID id = driverkit::guidOf(kBuild.connection.iid);
    return id;
}

const com::CLSID& Connection::classId()
{
    static const com::CLSID id = driverkit::guidOf(kBuild.connection.clsid);
    return id;
}

const com::InterfaceDescription& Connection::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Connection> t(u"_Connection"_s);
        t.library(&typeLibrary);
        return t;
    }();
    return table;
}

Connection::Connection() : m_guard(os::currentHostInstance()) {}

Connection::~Connection() = default;

void Connection::OnConnection(com::IDispatch* application, acc::ext_ConnectMode, com::IDispatch*, com::Variant&)
{
    // Access makes its add-ins inside its own scope: the instance that
    // connects the Connection is the one it belongs to.
    if (m_guard.instance() == 0) m_guard = driverkit::InstanceGuard();
    m_guard.run([&] {
        zkhandler::guard(kConnection, u"IDTExtensibility2_OnConnection", [&] {
            if (!application) throw com::vbError(91);
            const QString version =
                vb::CStr(KX_CALL(com::call(application, u"SysCmd"_s, acc::acSysCmdAccessVer)));
            if (version != QString::fromUtf16(kBuild.accessVersionText)) return;
            const auto dispatcher = com::make<Dispatcher>();
            KX_CALL(dispatcher->Initialize(application));
            m_dispatcher = dispatcher;
            m_hwnd = vb::CLng(KX_CALL(com::getProperty(application, u"hWndAccessApp"_s)));
            m_registrationNo = KX_CALL(globalUtility()->RegisterFile(
                QString::fromUtf16(kBuild.project) + QString::number(m_hwnd),
                static_cast<com::IUnknown*>(static_cast<_Dispatcher*>(dispatcher.get()))));
            m_registered = true;
            // The Dispatcher ends with the instance, as with the death of
            // Access's process.
            if (!m_tearDown) {
                com::ComPtr<Connection> self(this);
                m_tearDown = driverkit::ModuleState::current().addTearDown([self] { self->tearDown(); });
            }
        });
    });
}

void Connection::OnDisconnection(acc::ext_DisconnectMode, com::Variant&)
{
    m_guard.run([&] {
        zkhandler::guard(kConnection, u"IDTExtensibility2_OnDisconnection", [&] {
            if (!m_dispatcher) return;
            KX_CALL(m_dispatcher->Disconnect());
            if (m_registered) {
                m_registered = false;
                KX_CALL(globalUtility()->UnregisterFile(m_registrationNo));
            }
        });
    });
}

void Connection::OnAddInsUpdate(com::Variant&) {}
void Connection::OnStartupComplete(com::Variant&) {}
void Connection::OnBeginShutdown(com::Variant&) {}

void Connection::tearDown()
{
    m_tearDown = 0;
    if (m_dispatcher) m_dispatcher->release();
    m_dispatcher = nullptr;
}

}  // namespace kxac90
