/*
 * Wraps one Access module and moves it between idle, read and update mode. setMode() is the
 * centre: entering read or update opens the module in Access and keeps its code object in
 * m_codeModule, which Procedures() hands to the procedure list, while leave() closes the module
 * again and saves it after update. m_mode, m_openedByObject and m_procedures must change together,
 * so a failed change of mode rolls back to idle. putName() and Scan() are sequences of such
 * changes; the description is read and written through the document without a change of mode.
 */
#include "ModuleWrapper.h"

#include "CodeIds.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kModule[] = u"Module";
constexpr int32_t acModule = 5;
constexpr int32_t acSaveYes = 1;
constexpr int32_t acSaveNo = 2;
// The source-control status that lets Access open a module for editing.
constexpr int32_t kSccEditable = k97 ? 4099 : 4107;

}  // namespace

const com::IID& _Module::iid()
{
    static const com::IID id = driverkit::guidOf(code::kModuleIds.iid);
    return id;
}

const com::CLSID& Module::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kModuleIds.clsid);
    return id;
}

const com::InterfaceDescription& Module::dispatchTable()
{
    using Initialize90 = void (_Module::*)(com::IDispatch*, com::IDispatch*, int32_t, const QString&);
    using Initialize80 = void (_Module::*)(com::IDispatch*, com::IDispatch*, const QString&);
    // Built once, on the first call. Initialize is overloaded, so a cast has to pick the signature
    // that fits the build.
    static const auto t = [] {
        auto table = com::InterfaceTable<_Module>(u"_Module"_s);
        table.library(&typeLibrary);
        // Access 97 initialises a module with Access's Application in place
        // of the Dispatcher and the project type.
        if constexpr (k97)
            table.method(u"Initialize"_s, 0x60030004, static_cast<Initialize80>(&_Module::Initialize),
                         {u"Parent"_s, u"Application"_s, u"Name"_s});
        else
            table.method(u"Initialize"_s, 0x60030004, static_cast<Initialize90>(&_Module::Initialize),
                         {u"Project"_s, u"Dispatcher"_s, u"ProjectType"_s, u"Name"_s});
        // The two accessors of a property share one member id, as dispatch calls tell them apart
        // by the kind of call.
        table.propput(u"Name"_s, 0x68030003, &_Module::putName)
            .propget(u"Name"_s, 0x68030003, &_Module::Name)
            .propget(u"Description"_s, 0x68030002, &_Module::Description)
            .propput(u"Description"_s, 0x68030002, &_Module::putDescription)
            .propget(u"Procedures"_s, 0x68030001, &_Module::Procedures);
        return table;
    }();
    return t;
}

com::ComPtr<com::IDispatch> Module::create(com::IDispatch* project, com::IDispatch* dispatcher, int32_t projectType,
                                           const QString& name)
{
    const auto m = com::make<Module>();
    m->Initialize(project, dispatcher, projectType, name);
    return com::ComPtr<com::IDispatch>(static_cast<_Module*>(m.get()));
}

// Stores its arguments without calling Access, so a name that matches no module shows up later,
// when a mode or the description is asked for.
void Module::Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, int32_t ProjectType,
                        const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kModule, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Project);
            m_dispatcher = com::ComPtr<com::IDispatch>(Dispatcher);
            m_projectType = ProjectType;
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

// The caller has to run the three-argument Initialize before using the wrapper, because document()
// and setMode() work through the references it stores.
com::ComPtr<com::IDispatch> Module::create97()
{
    const auto m = com::make<Module>();
    return com::ComPtr<com::IDispatch>(static_cast<_Module*>(m.get()));
}

// Leaves m_dispatcher and m_projectType unset, which is why the other methods test k97 before they
// rely on either.
void Module::Initialize(com::IDispatch* Parent, com::IDispatch* Application, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kModule, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Parent);
            m_application = com::ComPtr<com::IDispatch>(Application);
            m_name = Name;
            m_mode = kxdrv::kxModeIdle;
        });
    });
}

com::ComPtr<com::IDispatch> Module::application()
{
    if constexpr (k97)
        return m_application;
    else
        return code::accessApp(m_dispatcher.get());
}

QString Module::Name()
{
    return m_guard.run([&] { return m_name; });
}

// Looks the document up by the current m_name at each call, so it follows a rename. A project
// finds it in AllModules, a database in the Modules container; another project type raises.
com::ComPtr<com::IDispatch> Module::document()
{
    // Access 97 knows no Access projects: every module is a DAO document.
    switch (k97 ? int32_t(kProjectTypeDatabase) : m_projectType) {
    case kProjectTypeProject: {
        const auto app = Utility::member(m_project.get(), u"AccessApp"_s);
        const auto all = Utility::member(Utility::member(app.get(), u"CurrentProject"_s).get(), u"AllModules"_s);
        return Utility::item(all.get(), com::Variant(m_name));
    }
    case kProjectTypeDatabase: {
        const auto db = Utility::member(m_project.get(), u"CurrentDB"_s);
        const auto container = Utility::item(Utility::member(db.get(), u"Containers"_s).get(), u"Modules"_s);
        return Utility::item(Utility::member(container.get(), u"Documents"_s).get(), com::Variant(m_name));
    }
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(m_projectType));
    }
}

QString Module::Description()
{
    return m_guard.run([&] {
        const auto doc = document();
        // The choice must match the one in document(), since the two kinds of object keep their
        // description in different ways.
        return !k97 && m_projectType == kProjectTypeProject ? Utility::GetADPDescription(doc.get())
                                                    : Utility::GetDocDescription(doc.get());
    });
}

void Module::putDescription(const QString& value)
{
    m_guard.run([&] {
        const auto doc = document();
        if (!k97 && m_projectType == kProjectTypeProject)
            Utility::SetADPDescription(doc.get(), value);
        else
            Utility::SetDocDescription(doc.get(), value);
    });
}

// The list is made on first demand and shared until leave(), a rollback or Dispose() drops it. It
// is stored after Initialize has succeeded, so a failure there leaves nothing half-made behind and
// the next call tries again.
com::ComPtr<_Procedures> Module::Procedures()
{
    return m_guard.run([&] {
        return zkhandler::guard(kModule, u"Procedures", [&] {
            if (!m_procedures) {
                auto p = com::make<kxac90::Procedures>();
                if (m_codeModule) KX_CALL(p->Initialize(m_codeModule.get()));
                m_procedures = com::ComPtr<_Procedures>(static_cast<_Procedures*>(p.get()));
            }
            return m_procedures;
        });
    });
}

// Must run while m_mode still holds the mode being left, because that decides the save: leaving
// update closes with acSaveYes, leaving read with acSaveNo. A module that was open before this
// object came to it stays open. keepPopups is true when setMode() goes straight on to read or
// update.
void Module::leave(bool keepPopups)
{
    if (m_openedByObject) {
        const auto app = application();
        com::call(code::doCmd(app.get()).get(), u"Close"_s, com::Variant::i4(acModule), m_name,
                  com::Variant::i4(m_mode == kxdrv::kxModeUpdate ? acSaveYes : acSaveNo));
        if constexpr (!k97) com::call(m_dispatcher.get(), u"RestoreVBEWindow"_s);
        // Cleared after the close has succeeded; if the close fails, the flag is still set and the
        // rollback in setMode() tries again without saving.
        m_openedByObject = false;
    }
    m_codeModule = nullptr;
    if (m_procedures) {
        // The member is cleared before TearDown(), so an error there cannot leave a torn-down list
        // for Procedures() to return.
        const auto p = m_procedures;
        m_procedures = nullptr;
        p->TearDown();
    }
    if (!keepPopups) m_popups.close();
}

void Module::setMode(int32_t mode)
{
    // Asking for the current mode does nothing; in particular, a second request for update neither
    // saves nor reopens the module.
    if (mode == m_mode) return;
    com::ComPtr<com::IDispatch> sccProperty;
    std::optional<com::Variant> sccBefore;  // set while this call has changed the status
    code::withRollback(
        kModule, u"SetMode",
        [&] {
            if (mode == kxdrv::kxModeRead || mode == kxdrv::kxModeUpdate) {
                // A switch between read and update passes through a close, so going from update to
                // read saves the edits first. It also means a module opened here for reading is
                // not mistaken below for one the user has open.
                if (m_mode != kxdrv::kxModeIdle) {
                    KX_CALL(leave(true));
                    m_mode = kxdrv::kxModeIdle;
                }
                // Access 97 reads and writes the module with the database
                // left open, and always keeps its source-control status.
                if constexpr (!k97) {
                    KX_CALL(code::closeDatabase(m_project.get()));
                    if (mode == kxdrv::kxModeUpdate && !KX_CALL(code::isLocked(m_project.get())))
                        driverkit::raiseRefusal(u"Couldn't obtain exclusive access to the database."_s);
                }
                const auto app = KX_CALL(application());
                const bool underScc = k97 || KX_CALL(code::isUnderScc(m_project.get()));
                com::ComPtr<com::IDispatch> db;
                if (underScc) db = KX_CALL(Utility::member(app.get(), u"CurrentDB"_s));
                bool found = false;
                // Access lists open modules in this collection and raises an error for a name it
                // lacks, so the swallowed error means "not open".
                try {
                    found = bool(Utility::item(Utility::member(app.get(), u"Modules"_s).get(), com::Variant(m_name)));
                } catch (const com::Error&) {
                }
                if (db) {
                    // A document without the SccStatus property raises here; sccProperty then
                    // stays empty and the status is left alone.
                    try {
                        const auto container =
                            Utility::item(Utility::member(db.get(), u"Containers"_s).get(), u"Modules"_s);
                        const auto doc =
                            Utility::item(Utility::member(container.get(), u"Documents"_s).get(), com::Variant(m_name));
                        sccProperty =
                            Utility::item(Utility::member(doc.get(), u"Properties"_s).get(), u"SccStatus"_s);
                    } catch (const com::Error&) {
                    }
                }
                // Saving would also store whatever edits the open window already held. The refusal
                // comes before m_openedByObject is set, so the rollback does not close that
                // window.
                if (found && mode == kxdrv::kxModeUpdate)
                    driverkit::raiseRefusal(u"Couldn't save changes safely because the module was already open."_s);
                // Set before the module is opened, so that a failure in any later step still gets
                // it closed by the rollback.
                m_openedByObject = !found;
                m_popups.open();
                if (!found) {
                    if (sccProperty) {
                        const com::Variant status = KX_CALL(Utility::value(sccProperty.get(), u"Value"_s)).deref();
                        if (vb::CLng(status) != kSccEditable) {
                            // The old status is noted before the write, so the rollback can
                            // restore it even if the write fails. In the Access 97 build, a status
                            // of 1 is kept here, replaced by 4099 while the module opens, then
                            // written back.
                            sccBefore = status;
                            KX_CALL(com::putProperty(sccProperty.get(), u"Value"_s, com::Variant::i4(kSccEditable)));
                        }
                    }
                    if constexpr (!k97) KX_CALL(com::call(m_dispatcher.get(), u"HideVBEWindow"_s));
                    KX_CALL(com::call(code::doCmd(app.get()).get(), u"OpenModule"_s, m_name));
                    if (sccBefore) {
                        KX_CALL(com::putProperty(sccProperty.get(), u"Value"_s, *sccBefore));
                        // Reset once the old status is back in place; until then the rollback
                        // still owes the restore.
                        sccBefore.reset();
                    }
                }
                // Looked up after the opening, when the collection holds the module in both cases:
                // opened here, or found open.
                m_codeModule = KX_CALL(Utility::item(Utility::member(app.get(), u"Modules"_s).get(), com::Variant(m_name)));
            } else if (mode == kxdrv::kxModeIdle) {
                KX_CALL(leave(false));
            } else {
                zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
            }
            // Comes last because leave() reads the old mode.
            m_mode = mode;
        },
        [&] {
            // Each cleanup step that calls out through code::ignoring may fail without stopping
            // the next. Whatever mode was asked for, the result is idle, and a module opened here
            // is closed without saving.
            if (sccBefore) code::ignoring([&] { com::putProperty(sccProperty.get(), u"Value"_s, *sccBefore); });
            code::ignoring([&] {
                if (m_procedures) m_procedures->TearDown();
            });
            m_procedures = nullptr;
            m_codeModule = nullptr;
            if (m_openedByObject) {
                code::ignoring([&] {
                    const auto app = application();
                    com::call(code::doCmd(app.get()).get(), u"Close"_s, com::Variant::i4(acModule), m_name,
                              com::Variant::i4(acSaveNo));
                });
                if constexpr (!k97) code::ignoring([&] { com::call(m_dispatcher.get(), u"RestoreVBEWindow"_s); });
                m_openedByObject = false;
            }
            m_popups.close();
            m_mode = kxdrv::kxModeIdle;
        });
}

void Module::SetMode(kxdrv::ModeConstants Mode)
{
    m_guard.run([&] { setMode(Mode); });
}

// Ends in update mode whatever the mode before. Going idle first closes a module opened here,
// saving edits made in update mode, so that the rename does not meet it open.
void Module::putName(const QString& value)
{
    m_guard.run([&] {
        code::withRollback(
            kModule, u"Name",
            [&] {
                const auto app = KX_CALL(application());
                if (KX_CALL(code::relationshipsWindowIsOpen(app.get())))
                    driverkit::raiseRefusal(code::relationshipsWindowRefusal());
                KX_CALL(setMode(kxdrv::kxModeIdle));
                m_popups.hook();
                KX_CALL(com::call(code::doCmd(app.get()).get(), u"Rename"_s, value, com::Variant::i4(acModule),
                                  m_name));
                m_popups.unhook();
                // Changed after Access has renamed the module; if the rename fails, the rollback
                // reopens it under the old name.
                m_name = value;
                KX_CALL(setMode(kxdrv::kxModeUpdate));
            },
            [&] {
                // The hook is set after the change to idle, so in another mode there is none to
                // remove. If the rename is refused while in update mode, both lines of this
                // rollback leave things as they are.
                if (m_mode == kxdrv::kxModeIdle) m_popups.unhook();
                setMode(kxdrv::kxModeUpdate);
            });
    });
}

// Scans with the module open for reading and ends idle, on failure too. A call made in update mode
// saves the edits first, through the change to read.
void Module::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                  const QString& ScanBufferName)
{
    m_guard.run([&] {
        code::withRollback(
            kModule, u"IObject_Scan",
            [&] {
                KX_CALL(setMode(kxdrv::kxModeRead));
                KX_CALL(code::scan(this, ProjectName, u"Modules"_s, ObjectName, ObjectIsUpdatable, ScanBufferName));
                KX_CALL(setMode(kxdrv::kxModeIdle));
            },
            [&] { setMode(kxdrv::kxModeIdle); });
    });
}

// Has nothing to rebuild, but still passes through the guard like the other members.
void Module::Reconstitute()
{
    m_guard.run([] {});
}

// Drops the references without going through leave(), so it neither closes nor saves the module; a
// caller that wants the edits kept must set idle mode first.
void Module::Dispose()
{
    m_guard.run([&] {
        zkhandler::guard(kModule, u"IObject_Dispose", [&] {
            m_project = nullptr;
            m_dispatcher = nullptr;
            m_application = nullptr;
            m_codeModule = nullptr;
            if (m_procedures) {
                const auto p = m_procedures;
                m_procedures = nullptr;
                KX_CALL(p->TearDown());
            }
        });
    });
}

}  // namespace kxac90
