#pragma once
// The component wrappers of the VB driver: one class per kind of component
// of a VB project (Form, Module, ClassModule, Designer, UserControl,
// UserDocument, PropertyPage, DHTMLPage, UserConnection), each the
// searchable object and the driver object (kxdrv::IObject) of one
// operation. They live in the IDE's process, created by the Dispatcher.
//
// One protocol serves the nine: a wrapper holds the IDE's component only in
// Read or Update mode, looked up by name on every change to either. The
// return to Idle is the commit: the child collections are torn down, the
// component is saved to its own file when it has unsaved changes, an open
// designer window of it is closed and the component is released. Update
// refuses a component with unsaved changes (-32767, the kind's refusal
// text). A failure while the mode changes rolls back to Idle by the same
// release steps, their own errors ignored, and raises the first error again
// with the context lines of "SetMode" and the member called. Scan ends in
// Idle whatever happens.
//
// Failure behaviour: Initialize, TearDown, Controls, Procedures, HTML and
// the IObject members promote their errors with their class and member
// name; Name, the designer properties, Object, BuildFile and SourceFile
// have no handler, so the IDE's error reaches the caller unchanged. A
// member that needs the component raises 91 "Object variable or With block
// variable not set." before any IDE call while none is bound.
//
// Lifetime: Dispose releases the parent project and the IDE project only;
// a component and child collections still held go with the last reference.
// Used on the IDE's thread only.

#include "Controls.h"
#include "Procedures.h"
#include "PropertyRows.h"

#include <driverkit/InstanceGuard.h>

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>
#include <vbide/VBIDE.h>

#include <span>

namespace kxvb {

// The kinds of component wrapper.
enum class WrapperKind {
    Form,
    Module,
    ClassModule,
    Designer,
    UserControl,
    UserDocument,
    PropertyPage,
    DHTMLPage,
    UserConnection,
};

// What distinguishes one wrapper class from another.
struct WrapperInfo {
    WrapperKind kind;
    const char16_t* className;       // "Form"
    const char16_t* collectionName;  // "Forms", as the scanner is told
    const char16_t* refusalKind;     // "form", in the refusal text
    bool hasControls;
    bool hasTearDown;
    std::span<const DesignerRow> rows;
    com::IID interfaceId;
    com::CLSID classId;
    bool creatable;  // registered creatable from outside the driver
};

const WrapperInfo& wrapperInfo(WrapperKind kind);
// The kinds this build has (the VB5 build has no DHTMLPage and no
// UserConnection).
std::span<const WrapperKind> wrapperKinds();

// The default interface of every wrapper class; each class's table offers
// the members its kind has.
struct _Component : com::IDispatch {
    virtual void Initialize(com::IDispatch* Parent, vbide::VBProject* VBProject, const QString& Name) = 0;
    virtual void TearDown() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual com::ComPtr<_Controls> Controls() = 0;
    virtual com::ComPtr<_Procedures> Procedures() = 0;
    virtual com::ComPtr<com::IDispatch> Object() = 0;
    virtual QString BuildFile() = 0;
    virtual void putBuildFile(const QString& value) = 0;
    virtual QString SourceFile() = 0;
    virtual void putSourceFile(const QString& value) = 0;
    virtual QString HTML() = 0;
    virtual void putHTML(const QString& value) = 0;
    // The designer properties of the kind's rows, by position.
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

// The state and protocol of one wrapper (ComponentWrapper.cpp).
class ComponentCore {
public:
    explicit ComponentCore(const WrapperInfo& info) : m_info(info) {}
    // A wrapper let go while Read or Update tears its child collections
    // down, which would otherwise keep each other (and the IDE's code
    // module and controls) alive.
    ~ComponentCore();

    const WrapperInfo& info() const { return m_info; }
    kxdrv::ModeConstants mode() const { return m_mode; }
    bool bound() const { return bool(m_component); }
    bool holdsProject() const { return bool(m_vbProject); }

protected:
    void initialize(com::IDispatch* parent, vbide::VBProject* vbProject, const QString& name);
    void releaseProject();
    void rename(const QString& newName);
    com::ComPtr<_Controls> controls();
    // The bound component; while Idle (a wrapper reached late bound before
    // any mode change) it is bound for reading first, as SetMode(Read) does.
    vbide::VBComponent& readableComponent();
    com::ComPtr<_Procedures> procedures();
    com::ComPtr<com::IDispatch> designerObject();
    QString designerText(const char* entry);
    void putDesignerText(const char* entry, const QString& value);
    QString html();
    void putHtml(const QString& text);
    com::Variant readRow(int32_t row);
    void writeRow(int32_t row, const com::Variant& value);
    // The private mode machine, with its roll-back.
    void setMode(int32_t mode);
    void scan(kxdrv::IObject* self, const QString& projectName, const QString& objectName, bool updatable,
              const QString& scanBufferName);

    driverkit::InstanceGuard m_guard;
    QString m_name;

private:
    vbide::VBComponent& component();
    com::ComPtr<vbide::Property> entry(const char* name);
    QString pagePath();
    // The release steps of the return to Idle; `ignoreErrors` for the
    // roll-back.
    void release(bool ignoreErrors);

    const WrapperInfo& m_info;
    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<vbide::VBProject> m_vbProject;
    com::ComPtr<vbide::VBComponent> m_component;
    com::ComPtr<_Procedures> m_procedures;
    com::ComPtr<_Controls> m_controls;
    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
};

// One wrapper class.
template <WrapperKind Kind>
struct _ComponentOf : _Component {
    static const com::IID& iid() { return wrapperInfo(Kind).interfaceId; }
};

template <WrapperKind Kind>
class Wrapper : public com::DispatchObject<Wrapper<Kind>, _ComponentOf<Kind>, kxdrv::IObject>, public ComponentCore {
public:
    Wrapper() : ComponentCore(wrapperInfo(Kind)) {}

    static const com::CLSID& classId() { return wrapperInfo(Kind).classId; }
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Parent, vbide::VBProject* VBProject, const QString& Name) override;
    void TearDown() override;
    QString getName() override;
    void putName(const QString& NewName) override;
    com::ComPtr<_Controls> Controls() override;
    com::ComPtr<_Procedures> Procedures() override;
    com::ComPtr<com::IDispatch> Object() override;
    QString BuildFile() override;
    void putBuildFile(const QString& value) override;
    QString SourceFile() override;
    void putSourceFile(const QString& value) override;
    QString HTML() override;
    void putHTML(const QString& value) override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;
};

using Form = Wrapper<WrapperKind::Form>;
using Module = Wrapper<WrapperKind::Module>;
using ClassModule = Wrapper<WrapperKind::ClassModule>;
using Designer = Wrapper<WrapperKind::Designer>;
using UserControl = Wrapper<WrapperKind::UserControl>;
using UserDocument = Wrapper<WrapperKind::UserDocument>;
using PropertyPage = Wrapper<WrapperKind::PropertyPage>;
using DHTMLPage = Wrapper<WrapperKind::DHTMLPage>;
using UserConnection = Wrapper<WrapperKind::UserConnection>;

// A new wrapper of a kind, initialised as the Dispatcher makes it; failures
// are promoted by Initialize.
com::ComPtr<kxdrv::IObject> makeWrapper(WrapperKind kind, com::IDispatch* parent, vbide::VBProject* vbProject,
                                        const QString& name);
// The wrapper's default interface, as the Dispatcher hands it out.
com::ComPtr<com::IDispatch> defaultInterface(const com::ComPtr<kxdrv::IObject>& wrapper);

}  // namespace kxvb
