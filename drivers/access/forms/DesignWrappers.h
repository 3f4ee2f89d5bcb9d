#pragma once
// The top-level wrappers of forms, reports and data access pages: Form and
// Report (one protocol, DesignWrapper) and DataAccessPage, each the
// searchable object and the driver object (kxdrv::IObject) of one
// operation. They live in the Access instance, made there by the
// Dispatcher (Wrappers.h), and call the driver's Project back across the
// boundary.
//
// Form and Report: read and update open the form or report hidden in
// design view with its class module, under a CBT hook that answers popups
// with Enter and with the message-box sounds blanked; in a database under
// source control every document of the container reads 4107 for the moment
// of opening. Idle closes what the wrapper opened (saving only after
// update), tears the sub-objects down, removes the hook and puts the sounds
// back. An object or module the user had open is used as it is and never
// closed; update refuses it. A failed mode change rolls back to idle,
// closing without saving only what the wrapper opened, and raises the
// first error with its context lines. Scan ends in idle whatever happens;
// a rename passes through idle and back to update.
//
// DataAccessPage never opens the page: its name and description are the
// host's catalogue's, its HTML the page file's, read and written whole in
// the ANSI code page. A text the code page cannot hold is refused (5) and
// nothing is written; a new text is written to a companion file beside the
// page (through a symlink to its target) and swapped in, so a failure leaves
// the old page whole.
//
// The Access 97 build: made by the companion library (create97) and
// initialised with the project, Access's Application and the name; no
// Dispatcher, no Access projects (every form and report is a document of a
// DAO container). Opening neither closes the project's database nor asks
// for its lock; it always looks for the object's own document's
// "SccStatus" and makes it 4099 for the moment of opening; the VBE window
// stays where it is; a report opens in design view with no filter or
// condition. No data access pages and no format conditions.
//
// Failure behaviour: the property accessors, Name get and Description have
// no handler (the host's error reaches the caller unchanged); the other
// members promote their errors with their class and member name. Every
// member enters the Access instance the wrapper was made in and raises 462
// once it has ended. Used on that instance's thread only.

#include "FormRows.h"
#include "SubObjects.h"

#include "../data/Procedures.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>

#include <span>

namespace kxac90::forms {

enum class DesignKind { Form, Report };

// What sets a form apart from a report.
struct DesignFacts {
    DesignKind kind;
    const char16_t* className;   // "Form"
    const char16_t* collection;  // "Forms": the open objects, the container, the scanner's collection
    const char16_t* allItems;    // "AllForms"
    const char16_t* modulePrefix;  // "Form_"
    const char16_t* word;        // "form", in the refusals
    int32_t objectType;          // acForm
    std::span<const PropertyRow> (*rows)();
    const ClassIds* ids;
};

const DesignFacts& designFacts(DesignKind kind);

// The default interface of both classes; each class's table offers the
// members its kind has (GroupLevels: reports only).
struct _Design : RowMembers {
    virtual void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                            const QString& Name) = 0;
    // The Access 97 build's Initialize (its type information names this one).
    virtual void Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name) = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual QString getDescription() = 0;
    virtual void putDescription(const QString& Description) = 0;
    virtual com::ComPtr<_GroupLevels> GroupLevels() = 0;
    virtual com::ComPtr<_Sections> Sections() = 0;
    virtual com::ComPtr<_Controls> Controls() = 0;
    virtual com::ComPtr<_Procedures> Procedures() = 0;
};

template <DesignKind Kind>
struct _DesignOf : _Design {
    static const com::IID& iid();
};

template <DesignKind Kind>
class DesignWrapper : public com::DispatchObject<DesignWrapper<Kind>, _DesignOf<Kind>, kxdrv::IObject> {
public:
    ~DesignWrapper() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                    const QString& Name) override;
    void Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name) override;
    QString getName() override;
    void putName(const QString& NewName) override;
    QString getDescription() override;
    void putDescription(const QString& Description) override;
    com::ComPtr<_GroupLevels> GroupLevels() override;
    com::ComPtr<_Sections> Sections() override;
    com::ComPtr<_Controls> Controls() override;
    com::ComPtr<_Procedures> Procedures() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override {}
    void Dispose() override;

    // For C++ callers and tests.
    int32_t mode() const { return m_mode; }
    bool hookInstalled() const { return m_hook != 0; }
    bool objectWasOpen() const { return m_objectWasOpen; }
    bool moduleWasOpen() const { return m_moduleWasOpen; }

    // Access 97: a new wrapper, not initialised (the companion library's
    // kxac80_CreateForm and kxac80_CreateReport).
    static com::ComPtr<com::IDispatch> create97();

private:
    const DesignFacts& facts() const { return designFacts(Kind); }
    QString moduleName() const { return QString::fromUtf16(facts().modulePrefix) + m_name; }
    com::ComPtr<com::IDispatch> accessApp();
    com::IDispatch& host();
    com::ComPtr<com::IDispatch> descriptionItem(bool& catalogue);
    void setMode(int32_t mode);
    void closeOpened(bool object, bool module);
    void tearDownChildren();
    void unhookAndRestore();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_project;
    com::ComPtr<com::IDispatch> m_dispatcher;
    com::ComPtr<com::IDispatch> m_application;  // Access 97
    int32_t m_projectType = 0;
    QString m_name;
    com::ComPtr<com::IDispatch> m_host;
    com::ComPtr<com::IDispatch> m_module;
    com::ComPtr<_Procedures> m_procedures;
    com::ComPtr<_GroupLevels> m_groupLevels;
    com::ComPtr<_Sections> m_sections;
    com::ComPtr<_Controls> m_controls;
    bool m_objectWasOpen = false;
    bool m_moduleWasOpen = false;
    int32_t m_mode = kxdrv::kxModeIdle;
    uintptr_t m_hook = 0;
    QString m_savedSounds;
};

using Form = DesignWrapper<DesignKind::Form>;
using Report = DesignWrapper<DesignKind::Report>;

struct _DataAccessPage : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                            const QString& Name) = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& NewName) = 0;
    virtual QString getDescription() = 0;
    virtual void putDescription(const QString& Description) = 0;
    virtual QString getHTML() = 0;
    virtual void putHTML(const QString& NewText) = 0;
};

class DataAccessPage : public com::DispatchObject<DataAccessPage, _DataAccessPage, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                    const QString& Name) override;
    QString getName() override;
    void putName(const QString& NewName) override;
    QString getDescription() override;
    void putDescription(const QString& Description) override;
    QString getHTML() override;
    void putHTML(const QString& NewText) override;

    // IObject
    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override {}
    void Dispose() override;

    int32_t mode() const { return m_mode; }

private:
    void setMode(int32_t mode);
    com::ComPtr<com::IDispatch> dispatcherApp();
    QString pagePath();
    com::ComPtr<com::IDispatch> descriptionItem(bool& catalogue);

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_project;
    com::ComPtr<com::IDispatch> m_dispatcher;
    int32_t m_projectType = 0;
    QString m_name;
    int32_t m_mode = kxdrv::kxModeIdle;
};

// The page text as the file holds it: lines ending at CR or CR LF (a lone
// LF ends none), joined by CR LF, no line end after the last.
QString pageText(const QByteArray& bytes);
// Writes `bytes` to `path` through a companion file swapped in; a symlink is
// written through to its target. Throws com::Error (75 path/file access
// error) and leaves the old file whole on failure.
void replaceFile(const QString& path, const QByteArray& bytes);

// The types of the three classes, and their creatable classes.
void addWrapperTypes(driverkit::LibraryBuilder& builder);
void addWrapperClasses(driverkit::ClassTable& table);

}  // namespace kxac90::forms
