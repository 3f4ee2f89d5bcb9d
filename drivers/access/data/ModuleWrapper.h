#pragma once
// Module: the driver object (kxdrv::IObject) of one standard or class
// module of the open database or Access project, made inside Access by
// the Dispatcher (Wrappers.h, AccessKind::Module). It opens the module in
// design view for reading or for replacements, shows the search its Name,
// Description and Procedures (Procedures.h), renames it, and scans itself
// through the object library's Scanner inside Access.
//
// Modes: Read and Update open the module hidden behind the popup hook
// with the message-box sounds silenced (a module the user already has open
// is read as it is and refused for Update); Idle closes a module the
// object opened (saving it when leaving Update) and tears the procedures
// down. A switch between Read and Update goes through Idle's steps
// (keeping one hook and the sounds first saved). Name let ends in Update
// under the new name. A failed SetMode rolls back to Idle (the source
// control status it changed is written back, a module it opened is closed
// without saving) and promotes the error.
//
// Failures: its own refusals carry -32767 ("Couldn't obtain exclusive
// access to the database.", "Couldn't save changes safely because the
// module was already open.", the Relationships-window text of a rename);
// a mode outside 0 to 2 or a project type outside 1 and 2 raises -32753;
// Description passes the host's errors on as they come.
//
// The Access 97 build: made by the companion library (create97) and
// initialised with the project, Access's Application and the name; no
// Dispatcher, no Access projects (every module is a document of the DAO
// container "Modules"). Opening neither closes the project's database nor
// asks for its lock, always looks for the document's "SccStatus" and
// makes it 4099 around the opening; the VBE window stays where it is.
//
// Lifetime and threads: made idle; Dispose drops the project, the
// Dispatcher (97: the Application), the code module and the procedures
// (callers return it to Idle first). Every member runs in its Access instance (462 after its
// end), on that instance's thread.

#include "CodeSupport.h"
#include "Procedures.h"

#include <driverkit/InstanceGuard.h>

#include <com/DispatchObject.h>

namespace kxac90 {

struct _Module : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                            const QString& Name) = 0;
    // The Access 97 build's Initialize (its type information names this one).
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name) = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual com::ComPtr<_Procedures> Procedures() = 0;
};

class Module : public com::DispatchObject<Module, _Module, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                    const QString& Name) override;
    void Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name) override;
    void putName(const QString& value) override;
    QString Name() override;
    QString Description() override;
    void putDescription(const QString& value) override;
    com::ComPtr<_Procedures> Procedures() override;

    // IObject
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;

    // For tests.
    int32_t mode() const { return m_mode; }
    bool openedByObject() const { return m_openedByObject; }
    const code::PopupGuard& popups() const { return m_popups; }

    static com::ComPtr<com::IDispatch> create(com::IDispatch* project, com::IDispatch* dispatcher,
                                              int32_t projectType, const QString& name);
    // Access 97: a new wrapper, not initialised (the companion library's
    // kxac80_CreateModule).
    static com::ComPtr<com::IDispatch> create97();

private:
    void setMode(int32_t mode);
    // Idle's steps; the popup guard stays when `keepPopups`.
    void leave(bool keepPopups);
    com::ComPtr<com::IDispatch> document();
    // The Access Application the wrapper lives in: the Dispatcher's, or
    // (Access 97) the one given to Initialize.
    com::ComPtr<com::IDispatch> application();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_project;
    com::ComPtr<com::IDispatch> m_dispatcher;
    com::ComPtr<com::IDispatch> m_application;  // Access 97
    int32_t m_projectType = 0;
    QString m_name;
    com::ComPtr<com::IDispatch> m_codeModule;
    com::ComPtr<_Procedures> m_procedures;
    bool m_openedByObject = false;
    int32_t m_mode = kxdrv::kxModeIdle;
    code::PopupGuard m_popups;
};

}  // namespace kxac90
