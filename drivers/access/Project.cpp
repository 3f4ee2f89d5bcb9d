#include "Project.h"
#include "ProjectDetail.h"

#include "Collections.h"
#include "base/Library.h"
#include "base/Problems.h"
#include "Backends.h"
#include "base/Utility.h"
#include "base/Wrappers.h"

#include <driverkit/InstanceGuard.h>
#include <driverkit/ModuleState.h>
#include <driverkit/Refusal.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/EventPump.h>
#include <os/FileShare.h>
#include <os/Process.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace kxac90::Utility;
using namespace kxac90::projectdetail;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kConnectionControl[] = u"Jet OLEDB:Connection Control";
constexpr char16_t kUserRoster[] = u"{947bb102-5d43-11d1-bdbf-00c04fb92675}";

}  // namespace

const com::InterfaceDescription& Project::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Project> t(u"_Project"_s);
        t.library(&typeLibrary);
        com::DISPID method = 0x60030000;
        com::DISPID property = 0x68030000;
        t.method(u"Initialize"_s, method++, &_Project::Initialize, {u"ProjectName"_s, u"Parameters"_s});
        t.propget(u"ProjectPath"_s, property++, &_Project::ProjectPath);
        t.propget(u"ProjectType"_s, property++, &_Project::ProjectType);
        t.propget(u"IsUnderScc"_s, property++, &_Project::IsUnderScc);
        t.propget(u"CurrentUser"_s, property++, &_Project::CurrentUser);
        t.propget(u"DatabaseUser"_s, property++, &_Project::DatabaseUser);
        t.propget(u"Workspace"_s, property++, &_Project::Workspace);
        t.propget(u"Database"_s, property++, &_Project::Database);
        t.propget(u"CurrentDB"_s, property++, &_Project::CurrentDB);
        t.propget(u"AccessApp"_s, property++, &_Project::AccessApp);
        t.propget(u"AccessAppIsLoaded"_s, property++, &_Project::AccessAppIsLoaded);
        t.method(u"CloseDatabase"_s, method++, &_Project::CloseDatabase);
        t.propget(u"IsUpdatable"_s, property++, &_Project::IsUpdatable);
        t.propget(u"IsLocked"_s, property++, &_Project::IsLocked);
        t.propget(u"ExcludeQueryFields"_s, property++, &_Project::ExcludeQueryFields);
        t.propget(u"ExcludeLinkedTableFields"_s, property++, &_Project::ExcludeLinkedTableFields);
        t.propget(u"Tables"_s, property++, &_Project::Tables);
        t.propget(u"Queries"_s, property++, &_Project::Queries);
        t.propget(u"Forms"_s, property++, &_Project::Forms);
        t.propget(u"Reports"_s, property++, &_Project::Reports);
        t.propget(u"DataAccessPages"_s, property++, &_Project::DataAccessPages);
        t.propget(u"Macros"_s, property++, &_Project::Macros);
        t.propget(u"Modules"_s, property++, &_Project::Modules);
        t.propget(u"Relationships"_s, property++, &_Project::Relationships);
        t.propget(u"ImportSpecs"_s, property++, &_Project::ImportSpecs);
        t.propget(u"CommandBars"_s, property++, &_Project::CommandBars);
        t.method(u"GetCommandBar"_s, method++, &_Project::GetCommandBar, {u"ObjectName"_s});
        t.method(u"GetDataAccessPage"_s, method++, &_Project::GetDataAccessPage, {u"ObjectName"_s});
        t.method(u"GetForm"_s, method++, &_Project::GetForm, {u"ObjectName"_s});
        t.method(u"GetMacro"_s, method++, &_Project::GetMacro, {u"ObjectName"_s});
        t.method(u"GetModule"_s, method++, &_Project::GetModule, {u"ObjectName"_s});
        t.method(u"GetReport"_s, method++, &_Project::GetReport, {u"ObjectName"_s});
        t.method(u"OpenBackendDatabases"_s, method++, &_Project::OpenBackendDatabases);
        t.method(u"CloseBackendDatabases"_s, method++, &_Project::CloseBackendDatabases);
        return t;
    }();
    return table;
}

void Project::Initialize(const QString& ProjectName, const QString& Parameters)
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"Initialize", [&] {
            const auto data = com::make<zkcom::DataString>();
            KX_CALL(data->putText(Parameters));
            const QString type = dataValue(data.get(), u"ProjectType"_s, u"Database"_s);
            const QString lower = type.toLower();
            if (lower == u"database"_s)
                m_projectType = kProjectTypeDatabase;
            else if (lower == u"project"_s)
                m_projectType = kProjectTypeProject;
            else
                zkhandler::RaiseInvalidCaseSelector(com::Variant(type));
            m_projectName = ProjectName;
            m_projectPath = dataValue(data.get(), u"Database"_s, QString());
            m_databasePassword = dataValue(data.get(), u"DatabasePassword"_s, QString());
            m_workgroup = dataValue(data.get(), u"Workgroup"_s, QString());
            m_username = dataValue(data.get(), u"Username"_s, QString());
            m_password = dataValue(data.get(), u"Password"_s, QString());
            m_excludeQueryFields = dataValue(data.get(), u"ExcludeQueryFields"_s, u"1"_s) == u"1"_s;
            m_excludeLinkedTableFields = dataValue(data.get(), u"ExcludeLinkedTableFields"_s, u"1"_s) == u"1"_s;
        });
    });
}

int32_t Project::ProjectType() { return m_projectType; }
bool Project::IsLocked() { return m_isLocked; }

com::ComPtr<com::IDispatch> Project::Database()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"Database", [&] {
            if (m_database) return m_database;
            if (m_databaseRefused) return com::ComPtr<com::IDispatch>();
            const int probe = os::VbErrorOfFileOpen(os::ProbeFileForInput(m_projectPath));
            if (probe == 70) {
                // Held exclusively, as by an Access that opened it so.
                m_database = KX_CALL(CurrentDB());
                m_databaseIsAccess = true;
                m_databaseUser = CurrentUser();
                KX_CALL(OpenBackendDatabases());
                return m_database;
            }
            if (probe != 0) return refuseDatabase(probe, com::vbErrorText(probe));
            const auto workspace = KX_CALL(Workspace());
            if (!workspace) return com::ComPtr<com::IDispatch>();
            // The lock Access took keeps new connections out: lifted for
            // the driver's own open, and set again after it.
            const bool lifted = m_dispatcher && m_projectType == kProjectTypeDatabase;
            com::ComPtr<com::IDispatch> app;
            if (lifted) {
                app = object(KX_CALL(com::getProperty(m_dispatcher.get(), u"AccessApp"_s)));
                KX_CALL(setConnectionControl(app.get(), 2));
            }
            // Tried again for 2 s only while another user's hold may end,
            // and for as long as another user's Access keeps new
            // connections out (3734: it lifts that when its search or save
            // ends); any other failure is the answer.
            const uint32_t start = ui::GetTickCount();
            com::ComPtr<com::IDispatch> opened;
            int32_t failure = 0;
            QString reason;
            for (;;) {
                try {
                    opened = m_databasePassword.isEmpty()
                                 ? object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, false))
                                 : object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, false,
                                                    u";pwd="_s + m_databasePassword));
                } catch (const com::Error& e) {
                    opened = nullptr;
                    failure = errorNumber(e);
                    reason = zkhandler::StripProgramContext(e.description());
                }
                m_databaseUser = m_username;
                const uint32_t wait = failure == 3734 ? kOtherUsersLockWait : 2000;
                if (opened || !retryMayCure(failure) || ui::GetTickCount() - start >= wait) break;
                os::Sleep(100);
            }
            if (lifted && m_lockTaken && app) KX_CALL(setConnectionControl(app.get(), 1));
            if (!opened && !retryMayCure(failure)) return refuseDatabase(failure, reason);
            m_databaseIsAccess = !opened;
            if (opened) {
                m_database = opened;
            } else {
                m_database = KX_CALL(CurrentDB());
                m_databaseUser = CurrentUser();
                KX_CALL(OpenBackendDatabases());
            }
            return m_database;
        });
    });
}

void Project::CloseDatabase()
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"CloseDatabase", [&] {
            KX_CALL(CloseBackendDatabases());
            if (m_database) {
                // Access's own database is not closed under it, nor after
                // its Access went (the dispatcher let go): it went with it.
                if (!m_dispatcher && !m_databaseIsAccess) KX_CALL(com::call(m_database.get(), u"Close"_s));
                forgetDatabase();
            }
            if (m_workspace) {
                const auto workspace = std::exchange(m_workspace, nullptr);
                m_workspaceActivated = false;
                KX_CALL(com::call(workspace.get(), u"Close"_s));
            }
            m_dbEngine = nullptr;
        });
    });
}

bool Project::IsUpdatable()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"IsUpdatable", [&] {
            if (m_isUpdatableKnown) return m_isUpdatable;
            bool updatable = false;
            const QFileInfo file(m_projectPath);
            if (!m_projectPath.isEmpty() && file.exists() && (file.permissions() & QFile::WriteOwner)) {
                if (m_projectType == kProjectTypeProject) {
                    updatable = true;
                } else if (const auto db = KX_CALL(Database())) {
                    const QString replica = readText(db.get(), u"ReplicaID"_s);
                    if (replica.isEmpty()) {
                        updatable = true;
                    } else {
                        const QString master = readText(db.get(), u"DesignMasterID"_s);
                        updatable = master.isEmpty() || replica == master;
                    }
                }
            }
            m_isUpdatable = updatable;
            m_isUpdatableKnown = true;
            return updatable;
        });
    });
}

bool Project::IsUnderScc()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"IsUnderScc", [&] {
            if (m_isUnderSccKnown) return m_isUnderScc;
            bool under = false;
            if (m_projectType == kProjectTypeDatabase) {
                if (m_database) {
                    under = !databaseProperty(m_database.get(), u"SccPath"_s).isEmpty();
                } else if (m_dispatcher) {
                    const auto app = object(KX_CALL(com::getProperty(m_dispatcher.get(), u"AccessApp"_s)));
                    // Another user's search or save may keep new connections
                    // out for a while: wait for it, as every open does.
                    const auto db = object(KX_CALL(
                        whileAnotherUserHoldsTheLock([&] { return com::call(app.get(), u"CurrentDb"_s); })));
                    under = !databaseProperty(db.get(), u"SccPath"_s).isEmpty();
                } else {
                    zkhandler::RaiseInvalidState();
                }
            }
            m_isUnderScc = under;
            m_isUnderSccKnown = true;
            return under;
        });
    });
}

// Collections ----------------------------------------------------------

void Project::initCollections()
{
    if (m_collectionsMade) return;
    m_collectionsMade = true;
    QStringList names;
    if (m_projectType == kProjectTypeDatabase)
        names << u"Tables"_s << u"Queries"_s << u"Relationships"_s << u"ImportSpecs"_s;
    names << u"Forms"_s << u"Reports"_s << u"DataAccessPages"_s << u"Macros"_s << u"Modules"_s << u"CommandBars"_s;
    for (const QString& name : names) m_collections.emplace(name, makeCollection(name, this));
}

// IProject -------------------------------------------------------------

// The lock -------------------------------------------------------------

void Project::setConnectionControl(com::IDispatch* accessApp, int32_t value)
{
    const auto current = member(accessApp, u"CurrentProject"_s);
    const auto connection = member(current.get(), u"Connection"_s);
    const auto properties = member(connection.get(), u"Properties"_s);
    com::putProperty(item(properties.get(), QString::fromUtf16(kConnectionControl)).get(), u"Value"_s, value);
}

bool Project::obtainLock(com::IDispatch* accessApp)
{
    return zkhandler::guard(kClass, u"ObtainLock", [&] {
        m_lockTaken = false;
        try {
            const auto db = object(com::call(accessApp, u"CurrentDb"_s));
            if (!databaseProperty(db.get(), u"SccPath"_s).isEmpty()) return true;
        } catch (const com::Error&) {
        }
        // An Access that holds the file alone keeps every other connection
        // out already, the roster's own among them: it counts as locked.
        if (os::VbErrorOfFileOpen(os::ProbeFileForInput(m_projectPath)) == 70) return true;
        const auto connection = KX_CALL(com::createObject(u"ADODB.Connection"_s));
        KX_CALL(com::putProperty(connection.get(), u"Provider"_s, u"Microsoft.Jet.OLEDB.4.0"_s));
        const auto properties = KX_CALL(member(connection.get(), u"Properties"_s));
        KX_CALL(com::putProperty(item(properties.get(), u"Jet OLEDB:System Database"_s).get(), u"Value"_s,
                                 m_workgroup));
        if (!m_databasePassword.isEmpty())
            KX_CALL(com::putProperty(item(properties.get(), u"Jet OLEDB:Database Password"_s).get(), u"Value"_s,
                                     m_databasePassword));
        const auto current = KX_CALL(member(accessApp, u"CurrentProject"_s));
        const QString fullName = vb::CStr(KX_CALL(value(current.get(), u"FullName"_s)));
        // Another user's Access may hold the lock for the moment: its
        // search or save ends, and the lock with it.
        KX_CALL(whileAnotherUserHoldsTheLock(
            [&] { return com::call(connection.get(), u"Open"_s, fullName, m_username, m_password, -1); }));
        const auto roster = object(
            KX_CALL(com::call(connection.get(), u"OpenSchema"_s, -1, com::Variant::missing(),
                              QString::fromUtf16(kUserRoster))));
        bool answer = true;
        QString first;
        bool haveFirst = false;
        while (!vb::CBool(KX_CALL(value(roster.get(), u"EOF"_s)))) {
            const auto fields = KX_CALL(member(roster.get(), u"Fields"_s));
            const QString computer = vb::CStr(KX_CALL(value(item(fields.get(), com::Variant::i4(0)).get(), u"Value"_s)))
                                         .trimmed();
            if (!haveFirst) {
                first = computer;
                haveFirst = true;
            } else if (computer.compare(first, Qt::CaseInsensitive) != 0) {
                answer = false;
                break;
            }
            KX_CALL(com::call(roster.get(), u"MoveNext"_s));
        }
        KX_CALL(com::call(roster.get(), u"Close"_s));
        KX_CALL(com::call(connection.get(), u"Close"_s));
        if (answer) {
            KX_CALL(setConnectionControl(accessApp, 1));
            m_lockTaken = true;
        }
        return answer;
    });
}

void Project::releaseLock(com::IDispatch* accessApp)
{
    zkhandler::guard(kClass, u"ReleaseLock", [&] {
        KX_CALL(setConnectionControl(accessApp, 2));
        m_lockTaken = false;
    });
}

// The Access instance ----------------------------------------------------

com::ComPtr<com::IDispatch> Project::AccessApp()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"AccessApp", [&] {
            try {
                if (m_dispatcher) validateDispatcher();
                if (!m_dispatcher && !m_accessActivated) attach();
                if (!m_dispatcher) driverkit::raiseRefusal(QString::fromUtf16(kBuild.unableToStart));
                return object(KX_CALL(com::getProperty(m_dispatcher.get(), u"AccessApp"_s)));
            } catch (const com::Error&) {
                // The partial instance goes before the error does.
                try {
                    closeAccessApp();
                } catch (...) {
                }
                throw;
            }
        });
    });
}

void Project::attach()
{
    m_accessFullName.clear();
    com::ComPtr<com::IDispatch> app = KX_CALL(globalUtility()->GetFile(m_projectPath));
    if (app) {
        try {
            const auto current = member(app.get(), u"CurrentProject"_s);
            value(current.get(), u"FullName"_s);
        } catch (const com::Error&) {
            app = nullptr;  // an Access that does not answer counts as absent
        }
    }
    if (!app) {
        app = startAccess();
        if (app) m_startedAccess = true;
    } else {
        m_startedAccess = false;
    }
    if (app) {
        const int32_t hwnd = vb::CLng(KX_CALL(com::getProperty(app.get(), u"hWndAccessApp"_s)));
        const auto dispatcher = KX_CALL(globalUtility()->GetFile(QString::fromUtf16(kBuild.project) + QString::number(hwnd)));
        if (!dispatcher) throw com::vbError(91);
        m_dispatcher = dispatcher;
        const auto log = driverkit::ModuleState::current().problemLog();
        KX_CALL(com::call(m_dispatcher.get(), u"Initialize2"_s, com::Variant(static_cast<com::IDispatch*>(log.get()))));
        m_cachedCurrentUser = vb::CStr(KX_CALL(com::getProperty(app.get(), u"CurrentUser"_s)));
        const auto current = KX_CALL(member(app.get(), u"CurrentProject"_s));
        m_accessFullName = vb::CStr(KX_CALL(value(current.get(), u"FullName"_s)));
        KX_CALL(whileAnotherUserHoldsTheLock([&] { return com::call(m_dispatcher.get(), u"OpenBackendDatabases"_s); }));
        m_isLocked = m_projectType == kProjectTypeDatabase ? obtainLock(app.get()) : true;
        m_savedShowWindowsInTaskbar = KX_CALL(com::call(app.get(), u"GetOption"_s, u"ShowWindowsInTaskbar"_s)).deref();
        KX_CALL(com::call(app.get(), u"SetOption"_s, u"ShowWindowsInTaskbar"_s, 0));
    }
    m_accessActivated = true;
}

com::ComPtr<com::IDispatch> Project::startAccess()
{
    return zkhandler::guard(kClass, u"StartAccess", [&] {
        if (!KX_CALL(VerifySystemRequirements())) return com::ComPtr<com::IDispatch>();
        const QString program = KX_CALL(Access9EXEPath());
        const auto utility = globalUtility();
        QString commandLine = u'"' + program + u"\" "_s + os::QuoteArgument(m_projectPath);
        int32_t key = 0;
        if (m_projectType == kProjectTypeProject) {
            if (!QFileInfo::exists(m_projectPath))
                driverkit::raiseRefusal(u"Couldn't find the project file '"_s + m_projectPath + u"'."_s);
        } else {
            if (m_projectPath.isEmpty() || !QFileInfo::exists(m_projectPath))
                driverkit::raiseRefusal(u"Couldn't find the database file '"_s + m_projectPath + u"'."_s);
            if (m_workgroup.isEmpty() || !QFileInfo::exists(m_workgroup))
                driverkit::raiseRefusal(u"Couldn't find the workgroup file '"_s + m_workgroup + u"'."_s);
            // The database is inspected before Access starts on it.
            auto engine = KX_CALL(com::createObject(QString::fromUtf16(kBuild.engineProgId)));
            KX_CALL(com::putProperty(engine.get(), u"SystemDB"_s, m_workgroup));
            const auto workspace =
                object(KX_CALL(com::call(engine.get(), u"CreateWorkspace"_s, newWorkspaceName(),
                                         m_username.isEmpty() ? u"Admin"_s : m_username, m_password)));
            com::ComPtr<com::IDispatch> db;
            try {
                db = whileAnotherUserHoldsTheLock([&] {
                    return m_databasePassword.isEmpty()
                               ? object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, true))
                               : object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, true,
                                                  u";pwd="_s + m_databasePassword));
                });
            } catch (const com::Error& e) {
                try {
                    com::call(workspace.get(), u"Close"_s);
                } catch (const com::Error&) {
                }
                if (errorNumber(e) == 3343)
                    driverkit::raiseRefusal(
                        u"Unrecognized database format. The database file was created or converted by a version of "
                        "Access later than Access 2000, or the file is not a valid database file."_s);
                throw com::Error(e.number(), zkhandler::StripProgramContext(e.description()));
            }
            const QString scc = databaseProperty(db.get(), u"SccPath"_s);
            const QString version = databaseProperty(db.get(), u"AccessVersion"_s);
            bool bypass = true;
            try {
                const auto properties = member(db.get(), u"Properties"_s);
                bypass = vb::CBool(value(item(properties.get(), u"AllowBypassKey"_s).get(), u"Value"_s));
            } catch (const com::Error&) {
                bypass = true;
            }
            bool startupCode = false;
            if (!bypass) {
                startupCode = !databaseProperty(db.get(), u"StartupForm"_s).isEmpty();
                if (!startupCode) {
                    try {
                        const auto containers = member(db.get(), u"Containers"_s);
                        const auto scripts = item(containers.get(), u"Scripts"_s);
                        const auto documents = member(scripts.get(), u"Documents"_s);
                        startupCode = bool(item(documents.get(), u"AutoExec"_s));
                    } catch (const com::Error&) {
                        startupCode = false;
                    }
                }
            }
            KX_CALL(com::call(db.get(), u"Close"_s));
            KX_CALL(com::call(workspace.get(), u"Close"_s));
            engine = nullptr;
            const QString prefix = version.left(2);
            if (prefix == u"02"_s)
                driverkit::raiseRefusal(u"Access 2.0 databases are not supported by the Access 2000 driver."_s);
            if (prefix == u"06"_s)
                driverkit::raiseRefusal(u"Access 95 databases are not supported by the Access 2000 driver."_s);
            if (prefix == u"07"_s)
                driverkit::raiseRefusal(u"Access 97 databases are not supported by the Access 2000 driver."_s);
            if (prefix != QString::fromUtf16(kBuild.accessVersionPrefix))
                driverkit::raiseRefusal(
                    u"This Jet database cannot be inspected because it has not previously been opened with Access."_s);
            if (startupCode)
                driverkit::raiseRefusal(u"This Access 2000 database cannot be inspected because it contains an AutoExec "
                                        "macro and/or a startup form, and the AllowBypassKey property is set to "
                                        "False."_s);
            if (!scc.isEmpty()) KX_CALL(CloseDatabase());
            commandLine += u" /wrkgrp "_s + os::QuoteArgument(m_workgroup);
            if (!m_username.isEmpty()) commandLine += u" /user "_s + os::QuoteArgument(m_username);
            if (!m_password.isEmpty()) commandLine += u" /pwd "_s + os::QuoteArgument(m_password);
            key = bypass ? 16 : 0;
        }
        // A program path holding a quote cannot be started at all.
        com::ComPtr<com::IDispatch> app;
        if (!program.isEmpty() && !program.contains(u'"'))
            app = KX_CALL(utility->CreateProcess(commandLine, m_projectPath, QString(),
                                                 m_projectType == kProjectTypeProject ? QString() : m_databasePassword,
                                                 key, true, 10000));
        if (!app) driverkit::raiseRefusal(QString::fromUtf16(kBuild.unableToStart));
        // The code windows Access reopened are closed.
        const auto vbe = KX_CALL(member(app.get(), u"VBE"_s));
        const auto windows = KX_CALL(member(vbe.get(), u"Windows"_s));
        for (int32_t i = KX_CALL(count(windows.get())); i >= 1; --i) {
            const auto window = KX_CALL(item(windows.get(), com::Variant::i4(i)));
            if (vb::CLng(KX_CALL(value(window.get(), u"Type"_s))) == 0) KX_CALL(com::call(window.get(), u"Close"_s));
        }
        return app;
    });
}

void Project::validateDispatcher()
{
    zkhandler::guard(kClass, u"ValidateDispatcher", [&] {
        QString name;
        try {
            const auto app = object(com::getProperty(m_dispatcher.get(), u"AccessApp"_s));
            name = vb::CStr(value(member(app.get(), u"CurrentProject"_s).get(), u"FullName"_s));
        } catch (const com::Error&) {
            name.clear();
        }
        // Compared exactly: two names that differ in case are two files.
        if (!name.isEmpty() && name == m_accessFullName) return;
        m_cachedCurrentDB = nullptr;
        m_cachedCurrentUser.clear();
        // Access's database went with its Access.
        if (m_databaseIsAccess) forgetDatabase();
        if (m_dispatcher) {
            KX_CALL(com::call(m_dispatcher.get(), u"Disconnect2"_s));
            m_dispatcher = nullptr;
        }
        m_accessFullName.clear();
        m_startedAccess = false;
        m_accessActivated = false;
    });
}

void Project::closeAccessApp()
{
    const auto step = [&](int32_t line, const std::function<void()>& fn) {
        try {
            fn();
        } catch (const com::Error& e) {
            zkhandler::LogRuntimeError(errorNumber(e), zkhandler::StripProgramContext(e.description()), QString(), 0,
                                       QString::fromUtf16(kBuild.project), u"Project"_s, u"CloseAccessApp"_s, line);
        }
    };
    step(1, [&] {
        if (m_dispatcher) validateDispatcher();
    });
    if (!m_dispatcher) return;
    forgetDatabase();
    m_cachedCurrentDB = nullptr;
    m_cachedCurrentUser.clear();
    com::ComPtr<com::IDispatch> app;
    step(4, [&] { com::call(m_dispatcher.get(), u"CloseBackendDatabases"_s); });
    step(4, [&] { app = object(com::getProperty(m_dispatcher.get(), u"AccessApp"_s)); });
    step(4, [&] { com::call(m_dispatcher.get(), u"Disconnect2"_s); });
    if (app) {
        // The option goes back for an attached Access too.
        step(5, [&] {
            com::call(app.get(), u"SetOption"_s, u"ShowWindowsInTaskbar"_s, m_savedShowWindowsInTaskbar);
        });
        if (m_startedAccess) {
            step(5, [&] { com::call(app.get(), u"Quit"_s, 2); });
        } else {
            step(5, [&] { releaseLock(app.get()); });
        }
    }
    app = nullptr;
    m_startedAccess = false;
    m_dispatcher = nullptr;
    m_accessFullName.clear();
    m_accessActivated = false;
}

bool Project::AccessAppIsLoaded()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"AccessAppIsLoaded", [&] {
            if (m_dispatcher) validateDispatcher();
            return bool(m_dispatcher);
        });
    });
}

com::ComPtr<com::IDispatch> Project::getWrapper(const char16_t* method, const QString& dispatcherMember,
                                                const QString& name, bool passType)
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, QStringView(method), [&] {
            if (!KX_CALL(AccessApp())) return com::ComPtr<com::IDispatch>();
            com::IDispatch* self = static_cast<_Project*>(this);
            return object(passType ? KX_CALL(com::call(m_dispatcher.get(), dispatcherMember, com::Variant(self),
                                                       m_projectType, name))
                                   : KX_CALL(com::call(m_dispatcher.get(), dispatcherMember, com::Variant(self), name)));
        });
    });
}

com::ComPtr<com::IDispatch> Project::GetCommandBar(const QString& n) { return getWrapper(u"GetCommandBar", u"GetCommandBar"_s, n, false); }
com::ComPtr<com::IDispatch> Project::GetDataAccessPage(const QString& n) { return getWrapper(u"GetDataAccessPage", u"GetDataAccessPage"_s, n, true); }
com::ComPtr<com::IDispatch> Project::GetForm(const QString& n) { return getWrapper(u"GetForm", u"GetForm"_s, n, true); }
com::ComPtr<com::IDispatch> Project::GetMacro(const QString& n) { return getWrapper(u"GetMacro", u"GetMacro"_s, n, true); }
com::ComPtr<com::IDispatch> Project::GetModule(const QString& n) { return getWrapper(u"GetModule", u"GetModule"_s, n, true); }
com::ComPtr<com::IDispatch> Project::GetReport(const QString& n) { return getWrapper(u"GetReport", u"GetReport"_s, n, true); }

// The back-ends ----------------------------------------------------------

}  // namespace kxac90
