#pragma once
// Connection: the add-in (ProgID <project>.Connection, creatable) that the
// IDE loads from its add-in list. It subscribes the IDE's project events;
// each project the IDE adds with a project file gets a Dispatcher,
// registered in the running-object table under VBProject.FileName exactly as
// the IDE reports it; removing the project tears down and withdraws every
// Dispatcher registered under that path (compared exactly: two paths that
// differ in case are two files here). Only an IDE whose VBE.Version matches
// the build's ("6.*" / "5.*") is served. Projects open before OnConnection
// get none.
//
// Every member runs inside its IDE instance's scope; when the instance
// ends, its Dispatchers are torn down with the library state of the
// instance (ModuleState), as the IDE process's death would end them.
//
// Failures: OnConnection and OnDisconnection raise to the IDE with this
// library's context line; the event handlers log their errors as run-time
// errors in the driver problem log of the instance and raise nothing. A
// failure while adding leaves the list unchanged; a failure while removing
// stops the walk, the entries withdrawn so far already gone.

#include "Dispatcher.h"

#include <com/ConnectionPoint.h>

#include <vector>

namespace kxvb {

struct _Connection : com::IDispatch {
    static const com::IID& iid();
};

class ProjectEventsSink;

class Connection : public com::DispatchObject<Connection, _Connection, vbide::IDTExtensibility> {
public:
    Connection();
    ~Connection() override;

    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void OnConnection(com::IDispatch* vbInst, vbide::vbext_ConnectMode mode, com::IDispatch* addInInst,
                      com::Variant& custom) override;
    void OnDisconnection(vbide::vbext_DisconnectMode mode, com::Variant& custom) override;
    void OnStartupComplete(com::Variant& custom) override;
    void OnAddInsUpdate(com::Variant& custom) override;

    void ProjectEvents_ItemAdded(com::IDispatch* project);
    void ProjectEvents_ItemRemoved(com::IDispatch* project);

    struct Registration {
        QString path;
        int32_t registrationNo = 0;
        com::ComPtr<Dispatcher> dispatcher;
    };
    const std::vector<Registration>& registrations() const { return m_registrations; }

private:
    bool versionServed();
    void tearDownAll();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<vbide::VBE> m_vbe;
    com::ComPtr<com::IConnectionPoint> m_events;
    com::ComPtr<ProjectEventsSink> m_sink;
    uint32_t m_cookie = 0;
    std::vector<Registration> m_registrations;
    int m_tearDown = 0;
};

}  // namespace kxvb
