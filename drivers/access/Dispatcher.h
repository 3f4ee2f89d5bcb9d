#pragma once
// The add-in inside Access: Connection (ProgID kxac90.Connection,
// creatable), the Office add-in that Access 2000 loads at every start
// (LoadBehavior 3), and its Dispatcher, the driver's agent in that Access.
//
// OnConnection serves only an Access whose SysCmd(7) answers "9.0": it
// makes a Dispatcher, initialises it with the Application and registers it
// in the running-object table under "kxac90" followed by the decimal handle
// of Access's main window; OnDisconnection disconnects it and withdraws the
// registration. Another version gets nothing, silently.
//
// The Dispatcher holds the Application and a Workspace of the object
// library made in this Access (which starts the library's services here);
// Initialize2 takes the product's problem log for this instance and for
// that Workspace, minimises Access and closes its owned windows; it moves
// the code editor's main window out of sight and back (HideVBEWindow,
// RestoreVBEWindow), makes the Access-side wrappers (Wrappers.h) and holds
// the back-end databases open through Access's own engine.
//
// Every member runs inside its Access instance's scope and raises 462 once
// that instance has ended (driverkit::InstanceGuard); when the instance
// ends, its Connection's Dispatcher and registration go with the
// instance's state, as the death of Access's process would end them.
//
// Failures: members promote their errors with this class's context line;
// a back-end that cannot be opened within 5000 ms becomes one logged
// prbOpenBackendDatabase and an entry without a database. Concurrency: the
// Access instance's thread; the waits pump messages (os::Sleep(0)).

#include "Backends.h"
#include "base/Build.h"

#include <driverkit/InstanceGuard.h>

#include <access/app/AccessHost.h>
#include <com/DispatchObject.h>
#include <ui/Window.h>

#include <map>

namespace kxac90 {

struct _Dispatcher : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* AccessApp) = 0;
    virtual void Initialize2(com::IDispatch* ProblemLog) = 0;
    virtual void HideVBEWindow() = 0;
    virtual void RestoreVBEWindow() = 0;
    virtual void Disconnect() = 0;
    virtual void Disconnect2() = 0;
    virtual com::ComPtr<com::IDispatch> AccessApp() = 0;
    virtual com::ComPtr<com::IDispatch> GetCommandBar(com::IDispatch* Project, const QString& Name) = 0;
    virtual com::ComPtr<com::IDispatch> GetDataAccessPage(com::IDispatch* Project, int32_t ProjectType,
                                                          const QString& Name) = 0;
    virtual com::ComPtr<com::IDispatch> GetForm(com::IDispatch* Project, int32_t ProjectType, const QString& Name) = 0;
    virtual com::ComPtr<com::IDispatch> GetMacro(com::IDispatch* Project, int32_t ProjectType, const QString& Name) = 0;
    virtual com::ComPtr<com::IDispatch> GetModule(com::IDispatch* Project, int32_t ProjectType,
                                                  const QString& Name) = 0;
    virtual com::ComPtr<com::IDispatch> GetReport(com::IDispatch* Project, int32_t ProjectType,
                                                  const QString& Name) = 0;
    virtual void OpenBackendDatabases() = 0;
    virtual void CloseBackendDatabases() = 0;
};

class Dispatcher : public com::DispatchObject<Dispatcher, _Dispatcher> {
public:
    Dispatcher();
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* AccessApp) override;
    void Initialize2(com::IDispatch* ProblemLog) override;
    void HideVBEWindow() override;
    void RestoreVBEWindow() override;
    void Disconnect() override;
    void Disconnect2() override;
    com::ComPtr<com::IDispatch> AccessApp() override;
    com::ComPtr<com::IDispatch> GetCommandBar(com::IDispatch* Project, const QString& Name) override;
    com::ComPtr<com::IDispatch> GetDataAccessPage(com::IDispatch* Project, int32_t ProjectType,
                                                  const QString& Name) override;
    com::ComPtr<com::IDispatch> GetForm(com::IDispatch* Project, int32_t ProjectType, const QString& Name) override;
    com::ComPtr<com::IDispatch> GetMacro(com::IDispatch* Project, int32_t ProjectType, const QString& Name) override;
    com::ComPtr<com::IDispatch> GetModule(com::IDispatch* Project, int32_t ProjectType, const QString& Name) override;
    com::ComPtr<com::IDispatch> GetReport(com::IDispatch* Project, int32_t ProjectType, const QString& Name) override;
    void OpenBackendDatabases() override;
    void CloseBackendDatabases() override;

    // For C++ callers and tests.
    const BackendDatabases& backendDatabases() const { return m_backends; }
    bool vbeWindowHidden() const { return m_vbeHidden; }
    ui::RECT savedVbeRect() const { return m_vbeRect; }
    // Drops what Disconnect drops without calling into the instance: its end.
    void release();

private:
    ui::HWND vbeWindow();
    com::ComPtr<com::IDispatch> wrapper(const char16_t* method, int kind, com::IDispatch* project,
                                        int32_t projectType, const QString& name);

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_accessApp;
    com::ComPtr<com::IDispatch> m_workspace;
    ui::RECT m_vbeRect;
    bool m_vbeHidden = false;
    BackendDatabases m_backends;
    bool m_backendsOpen = false;
};

struct _Connection : com::IDispatch {
    static const com::IID& iid();
};

class Connection : public com::DispatchObject<Connection, _Connection, acc::IDTExtensibility2> {
public:
    Connection();
    ~Connection() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void OnConnection(com::IDispatch* application, acc::ext_ConnectMode mode, com::IDispatch* addInInst,
                      com::Variant& custom) override;
    void OnDisconnection(acc::ext_DisconnectMode mode, com::Variant& custom) override;
    void OnAddInsUpdate(com::Variant& custom) override;
    void OnStartupComplete(com::Variant& custom) override;
    void OnBeginShutdown(com::Variant& custom) override;

    com::ComPtr<Dispatcher> dispatcher() const { return m_dispatcher; }
    int32_t registrationNo() const { return m_registrationNo; }

private:
    void tearDown();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<Dispatcher> m_dispatcher;
    int32_t m_registrationNo = 0;
    bool m_registered = false;
    int32_t m_hwnd = 0;
    int m_tearDown = 0;
};

}  // namespace kxac90
