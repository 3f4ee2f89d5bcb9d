#pragma once
// Dispatcher: the driver's agent inside an IDE instance, one per project
// that the IDE opened with a project file (made and registered by the
// Connection). It lists the project's components of each kind as
// ObjectInfo text (name, bitmap, version stamp, readable, updatable, "1",
// "0") and creates their wrappers (Wrappers.h). It holds a Workspace of the
// object library in the IDE, whose problem log Initialize2 sets.
//
// Every member runs inside its IDE instance's scope and raises 462 once the
// instance has ended (InstanceGuard). After TearDown, VBProject is null
// and every Enum member raises 91.
//
// Version stamps are the component file's local modification time
// "yyyymmddhhnnss"; a component without a regular file (never saved, a
// device, FIFO or folder) gives "", not readable, not updatable; updatable
// is the owner's write bit. No cache: each call reads the IDE's list and
// the files afresh. Concurrency: the IDE's thread.

#include <driverkit/InstanceGuard.h>
#include "Wrappers.h"

#include <contracts/ErrorInterfaces.h>

namespace kxvb {

struct _Dispatcher : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* VBProject) = 0;
    virtual void TearDown() = 0;
    virtual void Initialize2(com::IDispatch* ProblemLog) = 0;
    virtual com::ComPtr<com::IDispatch> VBProject() = 0;
    virtual QString EnumClassModules() = 0;
    virtual QString EnumDesigners() = 0;
#if KXVB_HAS_VB6_ONLY
    virtual QString EnumDHTMLPages() = 0;
#endif
    virtual QString EnumForms() = 0;
    virtual QString EnumModules() = 0;
    virtual QString EnumPropertyPages() = 0;
#if KXVB_HAS_VB6_ONLY
    virtual QString EnumUserConnections() = 0;
#endif
    virtual QString EnumUserControls() = 0;
    virtual QString EnumUserDocuments() = 0;
    virtual com::ComPtr<com::IDispatch> GetClassModule(com::IDispatch* Project, const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetDesigner(com::IDispatch* Project, const QString& ObjectName) = 0;
#if KXVB_HAS_VB6_ONLY
    virtual com::ComPtr<com::IDispatch> GetDHTMLPage(com::IDispatch* Project, const QString& ObjectName) = 0;
#endif
    virtual com::ComPtr<com::IDispatch> GetForm(com::IDispatch* Project, const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetModule(com::IDispatch* Project, const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetPropertyPage(com::IDispatch* Project, const QString& ObjectName) = 0;
#if KXVB_HAS_VB6_ONLY
    virtual com::ComPtr<com::IDispatch> GetUserConnection(com::IDispatch* Project, const QString& ObjectName) = 0;
#endif
    virtual com::ComPtr<com::IDispatch> GetUserControl(com::IDispatch* Project, const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetUserDocument(com::IDispatch* Project, const QString& ObjectName) = 0;
};

// The ObjectInfo fields of one file: stamp, readable, updatable.
struct FileInfo {
    QString stamp;
    bool readable = false;
    bool updatable = false;
};
FileInfo fileInfo(const QString& path);
// The bitmap resource of a kind of component.
int bitmapOf(ComponentKind kind);

class Dispatcher : public com::DispatchObject<Dispatcher, _Dispatcher> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, com::IDispatch* VBProject) override;
    void TearDown() override;
    void Initialize2(com::IDispatch* ProblemLog) override;
    com::ComPtr<com::IDispatch> VBProject() override;
    QString EnumClassModules() override;
    QString EnumDesigners() override;
#if KXVB_HAS_VB6_ONLY
    QString EnumDHTMLPages() override;
#endif
    QString EnumForms() override;
    QString EnumModules() override;
    QString EnumPropertyPages() override;
#if KXVB_HAS_VB6_ONLY
    QString EnumUserConnections() override;
#endif
    QString EnumUserControls() override;
    QString EnumUserDocuments() override;
    com::ComPtr<com::IDispatch> GetClassModule(com::IDispatch* Project, const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetDesigner(com::IDispatch* Project, const QString& ObjectName) override;
#if KXVB_HAS_VB6_ONLY
    com::ComPtr<com::IDispatch> GetDHTMLPage(com::IDispatch* Project, const QString& ObjectName) override;
#endif
    com::ComPtr<com::IDispatch> GetForm(com::IDispatch* Project, const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetModule(com::IDispatch* Project, const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetPropertyPage(com::IDispatch* Project, const QString& ObjectName) override;
#if KXVB_HAS_VB6_ONLY
    com::ComPtr<com::IDispatch> GetUserConnection(com::IDispatch* Project, const QString& ObjectName) override;
#endif
    com::ComPtr<com::IDispatch> GetUserControl(com::IDispatch* Project, const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetUserDocument(com::IDispatch* Project, const QString& ObjectName) override;

    // Drops what TearDown drops, without the instance check: the end of
    // the instance, whose objects can no longer be called.
    void release();
    // The IDE project held (null after TearDown), for C++ callers.
    com::ComPtr<vbide::VBProject> project() const { return m_project; }

private:
    QString enumerate(const char16_t* member, ComponentKind kind);
    com::ComPtr<com::IDispatch> get(const char16_t* member, ComponentKind kind, com::IDispatch* parent,
                                    const QString& name);

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<vbide::VBProject> m_project;
    com::ComPtr<com::IDispatch> m_workspace;
};

}  // namespace kxvb
