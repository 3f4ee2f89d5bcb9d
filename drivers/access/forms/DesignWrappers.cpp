/*
 * Wraps Access forms, reports and data access pages for a driver that reads, changes, renames and
 * scans them by late-bound COM calls. Initialize stores the references and name, SetMode moves a
 * wrapper between idle, read and update, and putName and Scan run through that same setMode. For
 * forms and reports, read and update open the object in design view in Access; property rows and
 * child collections then work on m_host, and idle closes what the wrapper opened. One template
 * serves both kinds, steered by designFacts. A page is not opened: its mode is kept in the wrapper
 * alone, and its HTML is read from and written to the file on disk.
 */
#include "DesignWrappers.h"

#include "FormRows.h"
#include "RowTables.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Refusal.h>
#include <zkhandler.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>
#include <os/Ansi.h>
#include <os/Process.h>
#include <ui/Printer.h>
#include <ui/WindowHook.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kxac90::forms {

namespace vb = com::vb;

namespace {

constexpr char16_t kScannerClass[] = u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}";
// The source-control status that lets Access open a document for design:
// Access 2000 forces it on every document of the container, Access 97 on
// the object's own document.
constexpr int32_t kSccCheckedOut = k97 ? 4099 : 4107;
// The Windows hook type WH_CBT, which reports windows of the thread as they are about to be
// created or activated.
constexpr int kCbtHook = 5;

// Follows a by-reference variant first, then takes an IDispatch as it stands or asks an IUnknown
// for its default interface. Anything else, such as Empty or a string, gives a null pointer and no
// error, so a caller must expect null. Lookup chains rely on member and itemOf to turn that null
// into error 91 at their next step.
com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    const com::Variant d = v.deref();
    if (d.vt() == com::VT_DISPATCH) return com::ComPtr<com::IDispatch>(d.dispatchVal());
    if (d.vt() == com::VT_UNKNOWN && d.unknownVal()) return com::defaultInterface(d.unknownVal());
    return {};
}

// Reads a property that is itself an object. Calls can be nested, as in member(member(app,
// "CurrentProject"), "AllForms"): if the inner result is null, the outer call raises 91 before
// anything is invoked on it.
com::ComPtr<com::IDispatch> member(com::IDispatch* o, const QString& name)
{
    if (!o) throw com::vbError(91);
    return objectOf(com::getProperty(o, name));
}

// The index may be a name or a number, as the collection's Item takes either. An entry that is
// missing surfaces as the collection's own error, which callers either pass on or wrap in ignoring
// to mean "not there".
com::ComPtr<com::IDispatch> itemOf(com::IDispatch* collection, const com::Variant& index)
{
    if (!collection) throw com::vbError(91);
    return objectOf(com::getProperty(collection, u"Item"_s, index));
}

// Runs `step` with every error ignored (the roll-back steps).
template <class F>
void ignoring(F&& step)
{
    // Lookups use this too: a failing step leaves the variable it would have assigned at its null
    // or false start. Exceptions derived from neither type still pass through.
    try {
        step();
    } catch (const com::Error&) {
    } catch (const std::exception&) {
    }
}

// The hook covers the calling thread alone and lives in this process, hence the null module. The
// handle is held as an integer so that zero can stand for no hook.
uintptr_t installHook()
{
    return uintptr_t(ui::SetWindowsHookEx(kCbtHook, &Utility::NoPopupsHookProc, nullptr, os::GetCurrentThreadId()));
}

// Zeroes the caller's handle after unhooking, so calling it twice is harmless. The error paths
// depend on this, since they call it without knowing how far the failed step got.
void removeHook(uintptr_t& hook)
{
    if (!hook) return;
    ui::UnhookWindowsHookEx(ui::HHOOK(hook));
    hook = 0;
}

[[noreturn]] void refuseRename()
{
    driverkit::raiseRefusal(u"Can't rename this object while the Relationships window is open."_s
                            u" To save this replacement, you will need to switch to your Access session and close the Relationships window."_s);
}

// Creates a scanner for the one call and hands it the wrapper itself, through which it can read
// the object's properties and collections. The wrapper must therefore be in read mode before the
// call and stay so until it returns.
void scanWith(com::IDispatch* self, const QString& projectName, const QString& collection, const QString& objectName,
              bool updatable, const QString& scanBufferName)
{
    const auto scanner = com::createObject(QString::fromUtf16(kScannerClass));
    com::call(scanner.get(), u"Scan"_s, com::Variant(projectName), com::Variant(collection), com::Variant(objectName),
              com::Variant(updatable), com::Variant(self), com::Variant(scanBufferName));
}

// The source-control state of one document while the object opens.
struct SccSlot {
    // Null when the document has no such property or its lookup failed; the slot is then skipped.
    com::ComPtr<com::IDispatch> property;
    // Meaningful once the property has been read, which happens just before the open.
    int32_t saved = 0;
    // True from a successful overwrite until the saved value is back. The error path restores
    // exactly the slots that still have it set.
    bool changed = false;
};

}  // namespace

// Holds what differs between the two kinds: collection names, module prefix, the word used in
// messages, object type, property rows and ids. Both records are static, so the returned reference
// stays valid for the life of the program. Whatever is not Form gets the report's record.
const DesignFacts& designFacts(DesignKind kind)
{
    static const DesignFacts form{DesignKind::Form, u"Form", u"Forms", u"AllForms", u"Form_", u"form", acForm,
                                  &formRows, &kIds.form};
    static const DesignFacts report{DesignKind::Report, u"Report", u"Reports", u"AllReports", u"Report_", u"report",
                                    acReport, &reportRows, &kIds.report};
    return kind == DesignKind::Form ? form : report;
}

template <DesignKind Kind>
const com::IID& _DesignOf<Kind>::iid()
{
    static const com::IID id = driverkit::guidOf(designFacts(Kind).ids->iid);
    return id;
}

template <DesignKind Kind>
const com::CLSID& DesignWrapper<Kind>::classId()
{
    static const com::CLSID id = driverkit::guidOf(designFacts(Kind).ids->clsid);
    return id;
}

// Builds the late-bound interface once for each kind and keeps it. The fixed members are listed by
// hand, and the design properties follow from the kind's rows.
template <DesignKind Kind>
const com::InterfaceDescription& DesignWrapper<Kind>::dispatchTable()
{
    static const auto t = [] {
        using I = _Design;
        const DesignFacts& f = designFacts(Kind);
        driverkit::RowInterface<_DesignOf<Kind>> d(u"_"_s + QString::fromUtf16(f.className));
        d.library(&typeLibrary);
        using Initialize90 = void (I::*)(com::IDispatch*, com::IDispatch*, int32_t, const QString&);
        using Initialize80 = void (I::*)(com::IDispatch*, com::IDispatch*, const QString&);
        // Access 97 initialises with Access's Application in place of the
        // Dispatcher and the project type.
        if constexpr (k97)
            d.method(u"Initialize"_s, kMethodId, static_cast<Initialize80>(&I::Initialize),
                     {u"Parent"_s, u"Application"_s, u"Name"_s});
        else
            d.method(u"Initialize"_s, kMethodId, static_cast<Initialize90>(&I::Initialize),
                     {u"Project"_s, u"Dispatcher"_s, u"ProjectType"_s, u"Name"_s});
        d.propget(u"Name"_s, kPropertyId, &I::getName);
        d.propput(u"Name"_s, kPropertyId, &I::putName, {u"NewName"_s});
        d.propget(u"Description"_s, kPropertyId + 1, &I::getDescription);
        d.propput(u"Description"_s, kPropertyId + 1, &I::putDescription, {u"Description"_s});
        // A form has no group levels, so its table leaves kPropertyId + 2 unused. Sections stays
        // at + 3 for both kinds, and the ids after it do not shift.
        if (Kind == DesignKind::Report) d.propget(u"GroupLevels"_s, kPropertyId + 2, &I::GroupLevels);
        d.propget(u"Sections"_s, kPropertyId + 3, &I::Sections);
        d.propget(u"Controls"_s, kPropertyId + 4, &I::Controls);
        d.propget(u"Procedures"_s, kPropertyId + 5, &I::Procedures);
        // getRow and putRow look up the same rows by position, so the order of a kind's rows
        // decides which property a call reaches.
        addRows(d, f.rows());
        return d;
    }();
    return t;
}

// An exception leaving a destructor would end the process, so errors of the teardown are
// swallowed. Nothing is closed in Access here; that is the work of setMode on the way to idle.
template <DesignKind Kind>
DesignWrapper<Kind>::~DesignWrapper()
{
    // A wrapper let go without Dispose breaks its children's cycles.
    ignoring([&] { tearDownChildren(); });
}

// Stores its arguments and opens nothing, so it succeeds even if no object of that name exists.
// The name is first put to the test when a mode is set or the description is used.
template <DesignKind Kind>
void DesignWrapper<Kind>::Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                                     const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(facts().className, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Project);
            m_dispatcher = com::ComPtr<com::IDispatch>(Dispatcher);
            m_projectType = ProjectType;
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

template <DesignKind Kind>
com::ComPtr<com::IDispatch> DesignWrapper<Kind>::create97()
{
    const auto wrapper = com::make<DesignWrapper<Kind>>();
    // The inner cast names the base through which IDispatch is taken. The caller so gets the
    // form's or report's own interface, not IObject's.
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(static_cast<_DesignOf<Kind>*>(wrapper.get())));
}

// The Access 97 variant keeps the Application where the other keeps the Dispatcher, and accessApp
// picks the matching one. It sets no project type; descriptionItem uses the database type in its
// place on that build.
template <DesignKind Kind>
void DesignWrapper<Kind>::Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(facts().className, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Parent);
            m_application = com::ComPtr<com::IDispatch>(Application);
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

template <DesignKind Kind>
QString DesignWrapper<Kind>::getName()
{
    return m_guard.run([&] { return m_name; });
}

// Answers IObject from the stored name, as getName does for the default interface, so neither
// needs an open object or a live Access.
template <DesignKind Kind>
QString DesignWrapper<Kind>::Name()
{
    return m_guard.run([&] { return zkhandler::guard(facts().className, u"IObject_Name", [&] { return m_name; }); });
}

// Outside Access 97 the Application is asked of the Dispatcher on every call and is not cached
// here. Before Initialize and after Dispose it raises 91. The Dispatcher may also answer with no
// object, in which case the caller's next member call raises 91.
template <DesignKind Kind>
com::ComPtr<com::IDispatch> DesignWrapper<Kind>::accessApp()
{
    if constexpr (k97) {
        if (!m_application) throw com::vbError(91);
        return m_application;
    }
    if (!m_dispatcher) throw com::vbError(91);
    return objectOf(com::getProperty(m_dispatcher.get(), u"AccessApp"_s));
}

// m_host is set while a form or report is open for read or update. This check is what makes each
// property row answer 91 in idle mode.
template <DesignKind Kind>
com::IDispatch& DesignWrapper<Kind>::host()
{
    if (!m_host) throw com::vbError(91);
    return *m_host;
}

// Finds the object that carries the description and reports its sort in catalogue, which must then
// choose the matching Utility function. For a form "Orders", a project gives
// CurrentProject.AllForms("Orders") and true, while a database gives
// Containers("Forms").Documents("Orders") and false. It does not use m_host, so descriptions can
// be read and written in idle mode as well.
template <DesignKind Kind>
com::ComPtr<com::IDispatch> DesignWrapper<Kind>::descriptionItem(bool& catalogue)
{
    if (!m_project) throw com::vbError(91);
    const QString name = m_name;
    // Access 97 knows no Access projects: every form and report is a DAO
    // document.
    switch (k97 ? int32_t(kProjectTypeDatabase) : m_projectType) {
    case kProjectTypeProject: {
        catalogue = true;
        const auto app = objectOf(com::getProperty(m_project.get(), u"AccessApp"_s));
        const auto all = member(member(app.get(), u"CurrentProject"_s).get(), QString::fromUtf16(facts().allItems));
        return itemOf(all.get(), com::Variant(name));
    }
    case kProjectTypeDatabase: {
        catalogue = false;
        const auto db = objectOf(com::getProperty(m_project.get(), u"CurrentDB"_s));
        const auto container = itemOf(member(db.get(), u"Containers"_s).get(), com::Variant(QString::fromUtf16(facts().collection)));
        return itemOf(member(container.get(), u"Documents"_s).get(), com::Variant(name));
    }
    // A project type that is neither of the two is refused here, so catalogue is set whenever the
    // function returns.
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
    }
}

template <DesignKind Kind>
QString DesignWrapper<Kind>::getDescription()
{
    return m_guard.run([&] {
        bool catalogue = false;
        const auto item = descriptionItem(catalogue);
        return catalogue ? Utility::GetADPDescription(item.get()) : Utility::GetDocDescription(item.get());
    });
}

template <DesignKind Kind>
void DesignWrapper<Kind>::putDescription(const QString& Description)
{
    m_guard.run([&] {
        bool catalogue = false;
        const auto item = descriptionItem(catalogue);
        if (catalogue)
            Utility::SetADPDescription(item.get(), Description);
        else
            Utility::SetDocDescription(item.get(), Description);
    });
}

// Created on first use, bound to the current host and then kept, so repeated calls give the same
// collection. Going idle tears it down, and the next open starts with a new one for the new host.
template <DesignKind Kind>
com::ComPtr<_GroupLevels> DesignWrapper<Kind>::GroupLevels()
{
    return m_guard.run([&] {
        return zkhandler::guard(facts().className, u"GroupLevels", [&] {
            if (!m_groupLevels) {
                const auto levels = com::make<forms::GroupLevels>();
                m_groupLevels = com::ComPtr<_GroupLevels>(static_cast<_GroupLevels*>(levels.get()));
                KX_CALL(m_groupLevels->Initialize(m_host.get()));
            }
            return m_groupLevels;
        });
    });
}

template <DesignKind Kind>
com::ComPtr<_Sections> DesignWrapper<Kind>::Sections()
{
    return m_guard.run([&] {
        return zkhandler::guard(facts().className, u"Sections", [&] {
            if (!m_sections) {
                const auto sections = com::make<forms::Sections>();
                m_sections = com::ComPtr<_Sections>(static_cast<_Sections*>(sections.get()));
                // Forms and reports have their sections set up by separate entry points of the
                // same class, so the kind must be passed on here.
                if (Kind == DesignKind::Form)
                    KX_CALL(m_sections->InitializeForForm(m_host.get()));
                else
                    KX_CALL(m_sections->InitializeForReport(m_host.get()));
            }
            return m_sections;
        });
    });
}

template <DesignKind Kind>
com::ComPtr<_Controls> DesignWrapper<Kind>::Controls()
{
    return m_guard.run([&] {
        return zkhandler::guard(facts().className, u"Controls", [&] {
            if (!m_controls) {
                const auto controls = com::make<forms::Controls>();
                m_controls = com::ComPtr<_Controls>(static_cast<_Controls*>(controls.get()));
                // Reading Controls from a null host would raise 91, so without an open object the
                // collection is handed out uninitialised and the call still succeeds.
                if (m_host) KX_CALL(m_controls->Initialize(member(m_host.get(), u"Controls"_s).get(), facts().objectType));
            }
            return m_controls;
        });
    });
}

template <DesignKind Kind>
com::ComPtr<_Procedures> DesignWrapper<Kind>::Procedures()
{
    return m_guard.run([&] {
        return zkhandler::guard(facts().className, u"Procedures", [&] {
            // Those of the object's code module; none without one.
            if (!m_procedures) {
                const auto procedures = com::make<kxac90::Procedures>();
                m_procedures = com::ComPtr<_Procedures>(static_cast<_Procedures*>(procedures.get()));
                if (m_module) KX_CALL(m_procedures->Initialize(m_module.get()));
            }
            return m_procedures;
        });
    });
}

// The row must be a valid index of the kind's rows; it is not checked here. A row marked
// NeedsProject is refused before the host is looked at, so outside an Access project it reads as
// an undefined property even in idle mode.
template <DesignKind Kind>
com::Variant DesignWrapper<Kind>::getRow(int32_t row)
{
    return m_guard.run([&] {
        const PropertyRow& r = facts().rows()[size_t(row)];
        if (r.special == Special::NeedsProject && m_projectType != kProjectTypeProject)
            zkhandler::RaiseUndefinedProperty();
        return convertRead(r.kind, com::getProperty(&host(), QString::fromUtf16(r.name)));
    });
}

// Converts the value before asking for the host, so a value of the wrong type is reported ahead of
// a missing object.
template <DesignKind Kind>
void DesignWrapper<Kind>::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const PropertyRow& r = facts().rows()[size_t(row)];
        com::Variant v = convertLet(r.kind, value);
        // "(none)" in any letter case stands for no picture: "(None)" is sent to Access as an
        // empty string. The text is taken straight from the converted value, so a Picture row must
        // have a kind that converts to a string.
        if (r.special == Special::Picture && v.bstrVal().compare(u"(none)"_s, Qt::CaseInsensitive) == 0)
            v = com::Variant(QString());
        com::putProperty(&host(), QString::fromUtf16(r.name), v);
    });
}

// Each member is cleared before its TearDown runs, while the local pointer keeps the child alive
// for the call. If one TearDown raises, that child is not torn down again, and those after it are
// still held for a later call to finish.
template <DesignKind Kind>
void DesignWrapper<Kind>::tearDownChildren()
{
    if (m_procedures) {
        const auto p = std::exchange(m_procedures, nullptr);
        p->TearDown();
    }
    if (m_groupLevels) {
        const auto g = std::exchange(m_groupLevels, nullptr);
        g->TearDown();
    }
    if (m_sections) {
        const auto s = std::exchange(m_sections, nullptr);
        s->TearDown();
    }
    if (m_controls) {
        const auto c = std::exchange(m_controls, nullptr);
        c->TearDown();
    }
}

// The hook goes first, so an error from the sound setting cannot leave it installed. An empty
// m_savedSounds means there is nothing to put back. It is emptied before the call, so a second run
// does not restore twice.
template <DesignKind Kind>
void DesignWrapper<Kind>::unhookAndRestore()
{
    removeHook(m_hook);
    if (!m_savedSounds.isEmpty()) {
        const QString sounds = std::exchange(m_savedSounds, QString());
        Utility::SetMsgBoxSound(sounds);
    }
}

// Roll-back of an open: closes without saving, the 2 being Access's acSaveNo. Each close ignores
// its own error, so a module that will not close does not keep the object open. Finding DoCmd is
// not covered, so the caller wraps the whole call.
template <DesignKind Kind>
void DesignWrapper<Kind>::closeOpened(bool object, bool module)
{
    const auto doCmd = member(accessApp().get(), u"DoCmd"_s);
    if (module) {
        ignoring([&] { com::call(doCmd.get(), u"Close"_s, com::Variant::i4(acModule), moduleName(), com::Variant::i4(2)); });
        if constexpr (!k97) ignoring([&] { com::call(m_dispatcher.get(), u"RestoreVBEWindow"_s); });
    }
    if (object)
        ignoring([&] { com::call(doCmd.get(), u"Close"_s, com::Variant::i4(facts().objectType), m_name, com::Variant::i4(2)); });
}

// The one place where a form or report is opened or closed. Entering read or update checks first,
// then hooks, opens and fetches the module; going idle undoes this in reverse. m_mode changes last
// in both branches, and a COM error on the way rolls back and leaves the wrapper idle.
template <DesignKind Kind>
void DesignWrapper<Kind>::setMode(int32_t mode)
{
    // Asking for the current mode is free and repeats none of the checks, so callers can set a
    // mode without knowing the present one.
    if (mode == m_mode) return;
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, facts().className, u"SetMode");
    std::vector<SccSlot> scc;
    bool looked = false;  // the open request's lookup ran
    // Fixed before anything changes, since the error path must tell a failed open from a failure
    // while an object was already held.
    const bool opening = (mode == kxdrv::kxModeRead || mode == kxdrv::kxModeUpdate) && m_mode == kxdrv::kxModeIdle;
    try {
        if (mode == kxdrv::kxModeRead || mode == kxdrv::kxModeUpdate) {
            // Access 97 opens with the database left open and needs no lock.
            if constexpr (!k97) {
                // The project's database is closed before the lock is tested. Read mode goes on
                // without the lock; update does not.
                KX_CALL(com::call(m_project.get(), u"CloseDatabase"_s));
                if (mode == kxdrv::kxModeUpdate && !vb::CBool(KX_CALL(com::getProperty(m_project.get(), u"IsLocked"_s))))
                    driverkit::raiseRefusal(u"Couldn't obtain exclusive access to the database."_s);
            }
            const auto app = KX_CALL(accessApp());
            com::ComPtr<com::IDispatch> documents, db97;
            if constexpr (k97) {
                db97 = objectOf(KX_CALL(com::call(app.get(), u"CurrentDb"_s)));
                scc.resize(1);
            } else if (vb::CBool(KX_CALL(com::getProperty(m_project.get(), u"IsUnderScc"_s)))) {
                const auto db = objectOf(KX_CALL(com::call(app.get(), u"CurrentDb"_s)));
                const auto container = itemOf(member(db.get(), u"Containers"_s).get(),
                                              com::Variant(QString::fromUtf16(facts().collection)));
                documents = member(container.get(), u"Documents"_s);
                // One slot for each document of the container: with 12 forms there are 12 slots,
                // whichever form is opened. Without source control the vector stays empty, and the
                // loops over it do nothing.
                scc.resize(size_t(vb::CLng(KX_CALL(com::getProperty(documents.get(), u"Count"_s)))));
            }
            // What is open already: a failed lookup means not open.
            com::ComPtr<com::IDispatch> openObject, openModule;
            ignoring([&] { openObject = itemOf(member(app.get(), QString::fromUtf16(facts().collection)).get(), com::Variant(m_name)); });
            ignoring([&] { openModule = itemOf(member(app.get(), u"Modules"_s).get(), com::Variant(moduleName())); });
            if constexpr (k97) {
                ignoring([&] {
                    // The object's own document; none outside source control.
                    const auto container = itemOf(member(db97.get(), u"Containers"_s).get(),
                                                  com::Variant(QString::fromUtf16(facts().collection)));
                    const auto document = itemOf(member(container.get(), u"Documents"_s).get(), com::Variant(m_name));
                    scc[0].property = itemOf(member(document.get(), u"Properties"_s).get(), com::Variant(u"SccStatus"_s));
                });
            } else {
                for (size_t i = 0; i < scc.size(); ++i)
                    ignoring([&] {
                        // DAO collections count from zero, so the slot's index is also the
                        // document's.
                        const auto document = itemOf(documents.get(), com::Variant::i4(int32_t(i)));
                        scc[i].property = itemOf(member(document.get(), u"Properties"_s).get(), com::Variant(u"SccStatus"_s));
                    });
            }
            // From here the two WasOpen flags, set next, describe this request. A failure before
            // this point leaves looked false, and the error path then closes nothing, as it could
            // not tell the user's open object from its own.
            looked = true;
            m_objectWasOpen = bool(openObject);
            m_moduleWasOpen = bool(openModule);
            const QString word = QString::fromUtf16(facts().word);
            // Update needs an object the wrapper opened itself, because going idle saves and
            // closes it. Read may share one that is already open.
            if (m_objectWasOpen && mode == kxdrv::kxModeUpdate)
                driverkit::raiseRefusal(u"Couldn't save changes safely because the "_s + word + u" was already open."_s);
            // A CurrentView of 0 is design view. A form showing records, for instance with view 1,
            // cannot serve design properties and is refused.
            if (Kind == DesignKind::Form && m_objectWasOpen && mode == kxdrv::kxModeRead
                && vb::CLng(KX_CALL(com::getProperty(openObject.get(), u"CurrentView"_s))) != 0)
                driverkit::raiseRefusal(u"Couldn't open the form in design view because it was already open in another view."_s);
            if (m_moduleWasOpen && mode == kxdrv::kxModeUpdate)
                driverkit::raiseRefusal(u"Couldn't save changes safely because the "_s + word + u"'s module was already open."_s);
            if (Kind == DesignKind::Report && !ui::Printer::defaultPrinter())
                driverkit::raiseRefusal(u"Couldn't open the report in design view. \r\n "_s
                                        + QString::fromUtf16(kBuild.accessName)
                                        + u" will not permit this report to be inspected"_s
                                          u" unless a default printer is present on your system."_s);
            // Placed after the refusals, so those leave neither hook nor changed sound behind.
            // Both stay in force while the object is open and are undone on the way to idle or by
            // the error path.
            m_hook = installHook();
            m_savedSounds = KX_CALL(Utility::SetMsgBoxSound(QString()));
            const auto doCmd = member(app.get(), u"DoCmd"_s);
            if (m_objectWasOpen) {
                m_host = openObject;
            } else {
                for (SccSlot& slot : scc) {
                    if (!slot.property) continue;
                    slot.saved = vb::CLng(KX_CALL(com::getProperty(slot.property.get(), u"Value"_s)));
                    // A document that already has the wanted status is left alone. On Access 2000
                    // one that holds 1 is set to 4107 and marked, and gets its 1 back after the
                    // open.
                    if (slot.saved != kSccCheckedOut) {
                        // Access 97's form takes it as an Integer.
                        KX_CALL(com::putProperty(slot.property.get(), u"Value"_s,
                                                 k97 && Kind == DesignKind::Form ? com::Variant::i2(kSccCheckedOut)
                                                                                 : com::Variant::i4(kSccCheckedOut)));
                        // Set after the write, so a write that failed is not "restored".
                        slot.changed = true;
                    }
                }
                // Opens in design view (1). For a form the last two arguments are Access's
                // acFormPropertySettings (-1) and acHidden (1), so no window appears.
                if (Kind == DesignKind::Form)
                    KX_CALL(com::call(doCmd.get(), u"OpenForm"_s, m_name, com::Variant::i4(1), QString(), QString(),
                                      com::Variant::i4(-1), com::Variant::i4(1)));
                else if constexpr (k97)
                    KX_CALL(com::call(doCmd.get(), u"OpenReport"_s, m_name, com::Variant::i4(1)));
                else
                    KX_CALL(com::call(doCmd.get(), u"OpenReport"_s, m_name, com::Variant::i4(1), QString(), QString()));
                // The status is needed just for the open, so it goes back at once and not when the
                // object is closed. Clearing the mark after each write leaves a failed one for the
                // error path to try again.
                for (SccSlot& slot : scc)
                    if (slot.changed) {
                        KX_CALL(com::putProperty(slot.property.get(), u"Value"_s, com::Variant::i4(slot.saved)));
                        slot.changed = false;
                    }
                // The open call returns no object; the Forms or Reports collection holds what is
                // open, so the new host is fetched from there by name.
                m_host = KX_CALL(itemOf(member(app.get(), QString::fromUtf16(facts().collection)).get(), com::Variant(m_name)));
                // OpenReport was given no window mode, so the report is hidden once it is open.
                if (Kind == DesignKind::Report) KX_CALL(com::putProperty(m_host.get(), u"Visible"_s, com::Variant(false)));
            }
            // Without a module none is opened, and Procedures then gives a collection that was not
            // initialised. A module that was already open is shared and is not closed later.
            if (!vb::CBool(KX_CALL(com::getProperty(m_host.get(), u"HasModule"_s)))) {
                m_module = nullptr;
            } else if (m_moduleWasOpen) {
                m_module = openModule;
            } else {
                // Hides the editor window before OpenModule can show it. Each path that closes the
                // module again calls RestoreVBEWindow to match.
                if constexpr (!k97) KX_CALL(com::call(m_dispatcher.get(), u"HideVBEWindow"_s));
                KX_CALL(com::call(doCmd.get(), u"OpenModule"_s, moduleName()));
                m_module = KX_CALL(itemOf(member(app.get(), u"Modules"_s).get(), com::Variant(moduleName())));
            }
            m_mode = mode;
        } else if (mode == kxdrv::kxModeIdle) {
            const auto doCmd = member(KX_CALL(accessApp()).get(), u"DoCmd"_s);
            // Decided by the mode being left: from update the changes are saved (1, acSaveYes),
            // from read they are dropped (2, acSaveNo). m_mode must therefore still hold the old
            // mode here.
            const com::Variant save = com::Variant::i4(m_mode == kxdrv::kxModeUpdate ? 1 : 2);
            // The module is closed before the object it belongs to. Whatever was open before the
            // wrapper came stays open.
            if (m_module && !m_moduleWasOpen) {
                KX_CALL(com::call(doCmd.get(), u"Close"_s, com::Variant::i4(acModule), moduleName(), save));
                if constexpr (!k97) KX_CALL(com::call(m_dispatcher.get(), u"RestoreVBEWindow"_s));
            }
            if (!m_objectWasOpen) KX_CALL(com::call(doCmd.get(), u"Close"_s, com::Variant::i4(facts().objectType), m_name, save));
            m_host = nullptr;
            m_module = nullptr;
            tearDownChildren();
            // Comes after the closes, so the hook and the silenced sound also cover any message
            // box that closing brings up.
            unhookAndRestore();
            m_mode = kxdrv::kxModeIdle;
        } else {
            zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        }
    } catch (const com::Error& e) {
        // Captured before the roll-back, whose steps may raise and swallow errors of their own.
        // The caller gets the first error.
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, facts().className, u"SetMode", zkhandler::LineOf(e, __LINE__));
        for (SccSlot& slot : scc)
            if (slot.changed)
                ignoring([&] { com::putProperty(slot.property.get(), u"Value"_s, com::Variant::i4(slot.saved)); });
        // Only what the wrapper itself opened: what the lookup of a failed
        // open found closed, or what the preceding open found closed.
        const bool held = opening ? looked : m_mode != kxdrv::kxModeIdle;
        // In a failed open the module may have been opened but not yet fetched, so m_module is
        // null and opening stands in for it. When an object was already held, m_module alone tells
        // whether there is a module to close.
        if (held) ignoring([&] { closeOpened(!m_objectWasOpen, !m_moduleWasOpen && (m_module || opening)); });
        m_host = nullptr;
        m_module = nullptr;
        ignoring([&] { tearDownChildren(); });
        ignoring([&] { unhookAndRestore(); });
        removeHook(m_hook);
        m_savedSounds.clear();
        // Also reached when it was the step to idle that failed: the wrapper counts as closed
        // afterwards and can be opened anew.
        m_mode = kxdrv::kxModeIdle;
        zkhandler::PromoteCaptured(captured);
    }
}

template <DesignKind Kind>
void DesignWrapper<Kind>::SetMode(kxdrv::ModeConstants Mode)
{
    m_guard.run([&] { zkhandler::guard(facts().className, u"IObject_SetMode", [&] { KX_CALL(setMode(Mode)); }); });
}

// Opens for read, lets the scanner work on the wrapper and returns to idle, after an error too. A
// wrapper that was in read mode before the scan is therefore idle after it, and its child
// collections are torn down.
template <DesignKind Kind>
void DesignWrapper<Kind>::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                               const QString& ScanBufferName)
{
    m_guard.run([&] {
        std::optional<zkhandler::Probe> probe;
        zkhandler::OpenProbe(probe, facts().className, u"IObject_Scan");
        try {
            KX_CALL(setMode(kxdrv::kxModeRead));
            KX_CALL(scanWith(static_cast<kxdrv::IObject*>(this), ProjectName, QString::fromUtf16(facts().collection),
                             ObjectName, ObjectIsUpdatable, ScanBufferName));
            KX_CALL(setMode(kxdrv::kxModeIdle));
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, facts().className, u"IObject_Scan", zkhandler::LineOf(e, __LINE__));
            ignoring([&] { setMode(kxdrv::kxModeIdle); });
            zkhandler::PromoteCaptured(captured);
        }
    });
}

// Closes the object, renames it in Access and opens it again under the new name. It ends in update
// mode whatever the mode was before. The child collections handed out earlier are torn down on the
// way, so callers must fetch them again.
template <DesignKind Kind>
void DesignWrapper<Kind>::putName(const QString& NewName)
{
    m_guard.run([&] {
        std::optional<zkhandler::Probe> probe;
        zkhandler::OpenProbe(probe, facts().className, u"Name");
        uintptr_t hook = 0;
        try {
            const auto app = KX_CALL(accessApp());
            // Access 97: the Access window is the one the project holds.
            const auto windowOf = k97 ? KX_CALL(member(m_project.get(), u"AccessApp"_s)) : app;
            const auto main = ui::HWND(uintptr_t(vb::CLng(KX_CALL(com::getProperty(windowOf.get(), u"hwndAccessApp"_s)))));
            if (Utility::RelationshipsWindowIsOpen(main)) refuseRename();
            // Going idle from update saves pending changes under the old name first. It also
            // removes setMode's hook, which is why the rename installs one of its own.
            KX_CALL(setMode(kxdrv::kxModeIdle));
            hook = installHook();
            KX_CALL(com::call(member(app.get(), u"DoCmd"_s).get(), u"Rename"_s, NewName,
                              com::Variant::i4(facts().objectType), m_name));
            removeHook(hook);
            // Changed after Rename has succeeded, since setMode looks the object up by m_name. If
            // the rename fails, the error path reopens the old name; if the reopening fails, it
            // tries the new one.
            m_name = NewName;
            KX_CALL(setMode(kxdrv::kxModeUpdate));
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, facts().className, u"Name", zkhandler::LineOf(e, __LINE__));
            removeHook(hook);
            ignoring([&] { setMode(kxdrv::kxModeUpdate); });
            zkhandler::PromoteCaptured(captured);
        }
    });
}

// Drops the references to break cycles with the parent. It closes nothing in Access, so idle mode
// should be set first: once the Dispatcher is gone, accessApp raises 91.
template <DesignKind Kind>
void DesignWrapper<Kind>::Dispose()
{
    m_guard.run([&] {
        zkhandler::guard(facts().className, u"IObject_Dispose", [&] {
            m_project = nullptr;
            m_dispatcher = nullptr;
            m_application = nullptr;
            m_host = nullptr;
            m_module = nullptr;
            tearDownChildren();
        });
    });
}

// The template's members are defined in this source file, so other units can link to no kinds but
// these two.
template class DesignWrapper<DesignKind::Form>;
template class DesignWrapper<DesignKind::Report>;

// DataAccessPage -----------------------------------------------------------

const com::IID& _DataAccessPage::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.dataAccessPage.iid);
    return id;
}

const com::CLSID& DataAccessPage::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.dataAccessPage.clsid);
    return id;
}

// Describes the page's few members by hand, as a page has no property rows. A property's get and
// put share one id.
const com::InterfaceDescription& DataAccessPage::dispatchTable()
{
    using I = _DataAccessPage;
    static const auto t =
        com::InterfaceTable<I>(u"_DataAccessPage"_s)
            .library(&typeLibrary)
            .method(u"Initialize"_s, kMethodId, &I::Initialize, {u"Project"_s, u"Dispatcher"_s, u"ProjectType"_s, u"Name"_s})
            .propget(u"Name"_s, kPropertyId, &I::getName)
            .propput(u"Name"_s, kPropertyId, &I::putName, {u"NewName"_s})
            .propget(u"Description"_s, kPropertyId + 1, &I::getDescription)
            .propput(u"Description"_s, kPropertyId + 1, &I::putDescription, {u"Description"_s})
            .propget(u"HTML"_s, kPropertyId + 2, &I::getHTML)
            .propput(u"HTML"_s, kPropertyId + 2, &I::putHTML, {u"NewText"_s});
    return t;
}

void DataAccessPage::Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                                const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(u"DataAccessPage", u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Project);
            m_dispatcher = com::ComPtr<com::IDispatch>(Dispatcher);
            m_projectType = ProjectType;
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

QString DataAccessPage::getName()
{
    return m_guard.run([&] { return m_name; });
}

QString DataAccessPage::Name()
{
    return m_guard.run([&] { return zkhandler::guard(u"DataAccessPage", u"IObject_Name", [&] { return m_name; }); });
}

// The page's counterpart of accessApp: asks the Dispatcher anew each time and raises 91 without
// one.
com::ComPtr<com::IDispatch> DataAccessPage::dispatcherApp()
{
    if (!m_dispatcher) throw com::vbError(91);
    return objectOf(com::getProperty(m_dispatcher.get(), u"AccessApp"_s));
}

// A page lives in a file outside the database, and its catalogue entry's FullName gives the path.
// The entry is looked up on each call, so a path is not kept across a rename.
QString DataAccessPage::pagePath()
{
    const auto all = member(member(dispatcherApp().get(), u"CurrentProject"_s).get(), u"AllDataAccessPages"_s);
    return vb::CStr(com::getProperty(itemOf(all.get(), com::Variant(m_name)).get(), u"FullName"_s));
}

// Works as the form's and report's version does, with the pages' own collections. A page "Sales"
// in a database is Containers("DataAccessPages").Documents("Sales"), and catalogue is false.
com::ComPtr<com::IDispatch> DataAccessPage::descriptionItem(bool& catalogue)
{
    if (!m_project) throw com::vbError(91);
    switch (m_projectType) {
    case kProjectTypeProject: {
        catalogue = true;
        const auto app = objectOf(com::getProperty(m_project.get(), u"AccessApp"_s));
        const auto all = member(member(app.get(), u"CurrentProject"_s).get(), u"AllDataAccessPages"_s);
        return itemOf(all.get(), com::Variant(m_name));
    }
    case kProjectTypeDatabase: {
        catalogue = false;
        const auto db = objectOf(com::getProperty(m_project.get(), u"CurrentDB"_s));
        const auto container = itemOf(member(db.get(), u"Containers"_s).get(), com::Variant(u"DataAccessPages"_s));
        return itemOf(member(container.get(), u"Documents"_s).get(), com::Variant(m_name));
    }
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
    }
}

QString DataAccessPage::getDescription()
{
    return m_guard.run([&] {
        bool catalogue = false;
        const auto item = descriptionItem(catalogue);
        return catalogue ? Utility::GetADPDescription(item.get()) : Utility::GetDocDescription(item.get());
    });
}

void DataAccessPage::putDescription(const QString& Description)
{
    m_guard.run([&] {
        bool catalogue = false;
        const auto item = descriptionItem(catalogue);
        if (catalogue)
            Utility::SetADPDescription(item.get(), Description);
        else
            Utility::SetDocDescription(item.get(), Description);
    });
}

// Opens nothing in Access; the mode is a state of the wrapper, and entering update adds the
// checks. m_mode is set last, so a refusal keeps the former mode. Even read mode needs a
// Dispatcher, as the Application is fetched before the two modes part.
void DataAccessPage::setMode(int32_t mode)
{
    if (mode == m_mode) return;
    if (mode == kxdrv::kxModeIdle) {
        m_mode = mode;
        return;
    }
    if (mode != kxdrv::kxModeRead && mode != kxdrv::kxModeUpdate) zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
    const auto app = KX_CALL(dispatcherApp());
    if (mode == kxdrv::kxModeUpdate) {
        if (!m_project) throw com::vbError(91);
        if (!vb::CBool(KX_CALL(com::getProperty(m_project.get(), u"IsLocked"_s))))
            driverkit::raiseRefusal(u"Couldn't obtain exclusive access to the database."_s);
        // Access's DataAccessPages collection holds the open pages, so a failed lookup means that
        // the page is not open and update may go on.
        bool open = false;
        ignoring([&] { open = bool(itemOf(member(app.get(), u"DataAccessPages"_s).get(), com::Variant(m_name))); });
        if (open)
            driverkit::raiseRefusal(u"Couldn't save changes safely because the data access page was already open."_s);
    }
    m_mode = mode;
}

void DataAccessPage::SetMode(kxdrv::ModeConstants Mode)
{
    m_guard.run([&] {
        // setMode records no context of its own here, unlike that of forms and reports, so the
        // inner guard adds it.
        zkhandler::guard(u"DataAccessPage", u"IObject_SetMode", [&] {
            zkhandler::guard(u"DataAccessPage", u"SetMode", [&] { setMode(Mode); });
        });
    });
}

// Same course as for forms and reports: read, scan, idle, with idle also set after an error. The
// scanner gets the page through its IObject interface.
void DataAccessPage::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                          const QString& ScanBufferName)
{
    m_guard.run([&] {
        std::optional<zkhandler::Probe> probe;
        zkhandler::OpenProbe(probe, u"DataAccessPage", u"IObject_Scan");
        try {
            KX_CALL(setMode(kxdrv::kxModeRead));
            KX_CALL(scanWith(static_cast<kxdrv::IObject*>(this), ProjectName, u"DataAccessPages"_s, ObjectName,
                             ObjectIsUpdatable, ScanBufferName));
            KX_CALL(setMode(kxdrv::kxModeIdle));
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, u"DataAccessPage", u"IObject_Scan", zkhandler::LineOf(e, __LINE__));
            ignoring([&] { setMode(kxdrv::kxModeIdle); });
            zkhandler::PromoteCaptured(captured);
        }
    });
}

// Follows the steps for forms and reports, though going idle closes nothing here. The return to
// update mode runs its lock and open checks again, so an error can still come after the rename has
// succeeded; m_name then holds the new name.
void DataAccessPage::putName(const QString& NewName)
{
    m_guard.run([&] {
        std::optional<zkhandler::Probe> probe;
        zkhandler::OpenProbe(probe, u"DataAccessPage", u"Name");
        uintptr_t hook = 0;
        try {
            const auto app = KX_CALL(dispatcherApp());
            const auto main = ui::HWND(uintptr_t(vb::CLng(KX_CALL(com::getProperty(app.get(), u"hwndAccessApp"_s)))));
            if (Utility::RelationshipsWindowIsOpen(main)) refuseRename();
            KX_CALL(setMode(kxdrv::kxModeIdle));
            hook = installHook();
            KX_CALL(com::call(member(app.get(), u"DoCmd"_s).get(), u"Rename"_s, NewName,
                              com::Variant::i4(acDataAccessPage), m_name));
            removeHook(hook);
            m_name = NewName;
            KX_CALL(setMode(kxdrv::kxModeUpdate));
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, u"DataAccessPage", u"Name", zkhandler::LineOf(e, __LINE__));
            removeHook(hook);
            ignoring([&] { setMode(kxdrv::kxModeUpdate); });
            zkhandler::PromoteCaptured(captured);
        }
    });
}

// Decodes the file's bytes from the ANSI code page and gives each line break the form CR LF.
// "a\rb\r\n" becomes "a\r\nb": a lone CR counts as a break, and the one that ends the text is
// dropped. A lone LF is no break and stays inside its line. Empty input gives an empty string.
QString pageText(const QByteArray& bytes)
{
    const QString text = os::ansiToUnicode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair; otherwise it would begin the next line.
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Adds the text after the last break. When the text ends in a break nothing is left, and so no
    // empty last line arises.
    if (start < text.size()) lines.append(text.mid(start));
    return lines.join(u"\r\n"_s);
}

// Writes the whole content to a companion file, then renames it over the target, so a failed write
// leaves the old page as it was. The companion sits in the target's folder because a rename cannot
// cross file systems. Failures raise 75, path or file access error.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    // Through a symlink to the file it names; the companion beside it.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) target = info.symLinkTarget();
    const QString companion = target + u".kxnew"_s;
    QFile out(companion);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw com::vbError(75);
    // A short write or a failed flush counts as failure. The file is closed before the rename, so
    // the target gets the complete content.
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written || std::rename(QFile::encodeName(companion).constData(), QFile::encodeName(target).constData()) != 0) {
        // Leaves no partial companion behind when the write or the rename failed.
        QFile::remove(companion);
        throw com::vbError(75);
    }
}

// Reads the file itself, so it works in each mode, idle included.
QString DataAccessPage::getHTML()
{
    return m_guard.run([&] {
        std::optional<zkhandler::Probe> probe;
        zkhandler::OpenProbe(probe, u"DataAccessPage", u"HTML");
        try {
            const QString path = KX_CALL(pagePath());
            QFile file(path);
            // Tells a file that is there but cannot be opened (75) from one that does not exist
            // (53).
            if (!file.open(QIODevice::ReadOnly)) throw com::vbError(file.exists() ? 75 : 53);
            return pageText(file.readAll());
        } catch (const com::Error& e) {
            zkhandler::CapturedError captured;
            zkhandler::CaptureError(e, captured, u"DataAccessPage", u"HTML", zkhandler::LineOf(e, __LINE__));
            zkhandler::PromoteCaptured(captured);
        }
        // Gives the path through the catch block a value of the type that the try block returns.
        return QString();
    });
}

// Replaces the whole page file and ends in update mode, whatever the mode was before.
void DataAccessPage::putHTML(const QString& NewText)
{
    m_guard.run([&] {
        zkhandler::guard(u"DataAccessPage", u"HTML", [&] {
            // Nothing is written of a text the code page cannot hold.
            if (!os::isAnsiRepresentable(NewText)) throw com::vbError(5);
            KX_CALL(setMode(kxdrv::kxModeIdle));
            const QString path = KX_CALL(pagePath());
            // The added line break is the one pageText drops when reading: "a" is stored as
            // "a\r\n" and comes back as "a". Without it, a text that itself ends in a break would
            // lose that break.
            KX_CALL(replaceFile(path, os::unicodeToAnsi(NewText + u"\r\n"_s)));
            KX_CALL(setMode(kxdrv::kxModeUpdate));
        });
    });
}

// A page holds no open object and no children, so letting the two references go is enough.
// Afterwards getName still answers, while reading the HTML raises 91.
void DataAccessPage::Dispose()
{
    m_guard.run([&] {
        zkhandler::guard(u"DataAccessPage", u"IObject_Dispose", [&] {
            m_project = nullptr;
            m_dispatcher = nullptr;
        });
    });
}

void addWrapperTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Form::dispatchTable(), u"Form"_s, Form::classId(), true, {u"IObject"_s});
    b.dualClass(Report::dispatchTable(), u"Report"_s, Report::classId(), true, {u"IObject"_s});
    // addWrapperClasses tests the same constant, so a build without pages has the page in neither
    // its type library nor its class table.
    if constexpr (kHasPages)
        b.dualClass(DataAccessPage::dispatchTable(), u"DataAccessPage"_s, DataAccessPage::classId(), true,
                    {u"IObject"_s});
}

void addWrapperClasses(driverkit::ClassTable& table)
{
    table.add<Form>(u"Form"_s).add<Report>(u"Report"_s);
    if constexpr (kHasPages) {
        table.add<DataAccessPage>(u"DataAccessPage"_s);
        // The format condition classes depend on the same constant, although they belong to no
        // page.
        table.add<FormatConditions>(u"FormatConditions"_s).add<FormatCondition>(u"FormatCondition"_s);
    }
}

}  // namespace kxac90::forms
