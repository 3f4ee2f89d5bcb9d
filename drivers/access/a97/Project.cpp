/*
 * Opens an Access 97 project by two routes. Database opens the file through DAO in the private
 * workspace, or borrows Access's own CurrentDb when the file is held exclusively; AccessApp
 * attaches to an Access found for the file or starts one after inspecting the database. An
 * attachment counts once the companion library is referenced and its kxac80_Initialize has run;
 * the Get methods then have the companion create wrappers inside Access. AccessApp checks at each
 * call that the instance still has the same database open. Initialize must run first, as it
 * supplies the path and the credentials.
 */
#include "../Project.h"
#include "../ProjectDetail.h"

#include "Companion.h"

#include "../Collections.h"
#include "../base/Library.h"
#include "../base/Problems.h"
#include "../base/Utility.h"
#include "../base/Wrappers.h"

#include <driverkit/InstanceGuard.h>
#include <driverkit/ModuleState.h>
#include <driverkit/Refusal.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/TypeInfo.h>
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

// A database password is pasted into ";pwd=": one holding ";" could add
// connection items, so it is refused before anything is opened.
void checkDatabasePassword(const QString& password)
{
    if (password.contains(u';')) driverkit::raiseRefusal(u"The database password cannot contain ';'."_s);
}

// Whether `object` is this driver's wrapper of `kind`: its type
// information is the interface "_" + kind of this build's library.
bool isOwnWrapper(com::IDispatch* object, const QString& kind)
{
    com::ComPtr<com::ITypeInfo> info;
    // An object without type information is simply not a wrapper of this driver; no error is
    // raised.
    if (com::FAILED(object->GetTypeInfo(0, 0, info.put())) || !info) return false;
    QString name;
    // MEMBERID_NIL asks for the name of the type itself, not of one of its members.
    info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    com::ComPtr<com::ITypeLib> lib;
    uint32_t index = 0;
    if (com::FAILED(info->GetContainingTypeLib(lib.put(), &index)) || !lib) return false;
    const com::TLIBATTR* attr = nullptr;
    if (com::FAILED(lib->GetLibAttr(&attr)) || !attr) return false;
    // Compared before the release, because the attributes belong to the library and may not be
    // read after ReleaseTLibAttr. A wrapper of the same name from another library fails here.
    const bool ours = attr->guid == libraryId();
    lib->ReleaseTLibAttr(attr);
    return ours && name == u'_' + kind;
}

// The file name of a reference's path: after the last "\\" or "/".
QString fileNameOf(const QString& path)
{
    // lastIndexOf gives -1 for a separator that is absent, so the larger position is the last
    // separator of either sort. "C:\libs/kxac8040.mde" has them at 2 and 7 and is cut after 7; a
    // path with neither is returned whole.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

}  // namespace

const com::InterfaceDescription& Project::dispatchTable()
{
    // Built once, on the first call, and shared by all projects afterwards.
    static const auto table = [] {
        com::InterfaceTable<_Project> t(u"_Project"_s);
        t.library(&typeLibrary);
        // Methods and properties count up separately in the order below: Initialize is 0x60030000,
        // CloseDatabase 0x60030001, ProjectPath 0x68030000. An entry inserted in the middle
        // renumbers those of its sort after it and breaks callers bound to the old numbers, so the
        // order must stay.
        com::DISPID method = 0x60030000;
        com::DISPID property = 0x68030000;
        t.method(u"Initialize"_s, method++, &_Project::Initialize, {u"ProjectName"_s, u"Parameters"_s});
        t.propget(u"ProjectPath"_s, property++, &_Project::ProjectPath);
        t.propget(u"CurrentUser"_s, property++, &_Project::CurrentUser);
        t.propget(u"DatabaseUser"_s, property++, &_Project::DatabaseUser);
        t.propget(u"Workspace"_s, property++, &_Project::Workspace);
        t.propget(u"Database"_s, property++, &_Project::Database);
        t.propget(u"CurrentDB"_s, property++, &_Project::CurrentDB);
        t.propget(u"AccessApp"_s, property++, &_Project::AccessApp);
        t.propget(u"AccessAppIsLoaded"_s, property++, &_Project::AccessAppIsLoaded);
        t.method(u"CloseDatabase"_s, method++, &_Project::CloseDatabase);
        t.method(u"CloseAccessApp"_s, method++, &_Project::CloseAccessApp);
        t.propget(u"IsUpdatable"_s, property++, &_Project::IsUpdatable);
        t.propget(u"ExcludeQueryFields"_s, property++, &_Project::ExcludeQueryFields);
        t.propget(u"ExcludeLinkedTableFields"_s, property++, &_Project::ExcludeLinkedTableFields);
        t.propget(u"Tables"_s, property++, &_Project::Tables);
        t.propget(u"Queries"_s, property++, &_Project::Queries);
        t.propget(u"Forms"_s, property++, &_Project::Forms);
        t.propget(u"Reports"_s, property++, &_Project::Reports);
        t.propget(u"Macros"_s, property++, &_Project::Macros);
        t.propget(u"Modules"_s, property++, &_Project::Modules);
        t.propget(u"Relationships"_s, property++, &_Project::Relationships);
        t.propget(u"ImportSpecs"_s, property++, &_Project::ImportSpecs);
        t.propget(u"CommandBars"_s, property++, &_Project::CommandBars);
        t.method(u"GetCommandBar"_s, method++, &_Project::GetCommandBar, {u"ObjectName"_s});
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

// Only stores the settings; neither the file nor Access is touched until a member needs them. A
// key missing from Parameters gives an empty text, except for the two Exclude settings.
void Project::Initialize(const QString& ProjectName, const QString& Parameters)
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"Initialize", [&] {
            const auto data = com::make<zkcom::DataString>();
            KX_CALL(data->putText(Parameters));
            // Databases only: no ProjectType is read.
            m_projectType = kProjectTypeDatabase;
            m_projectName = ProjectName;
            m_projectPath = dataValue(data.get(), u"Database"_s, QString());
            m_databasePassword = dataValue(data.get(), u"DatabasePassword"_s, QString());
            m_workgroup = dataValue(data.get(), u"Workgroup"_s, QString());
            m_username = dataValue(data.get(), u"Username"_s, QString());
            m_password = dataValue(data.get(), u"Password"_s, QString());
            // Both exclusions are on unless told otherwise: a missing key counts as "1", and any
            // text other than exactly "1", such as "0" or "True", turns the exclusion off.
            m_excludeQueryFields = dataValue(data.get(), u"ExcludeQueryFields"_s, u"1"_s) == u"1"_s;
            m_excludeLinkedTableFields = dataValue(data.get(), u"ExcludeLinkedTableFields"_s, u"1"_s) == u"1"_s;
        });
    });
}

// Outside the Access 97 build's interface: a database, never under the
// whole-database source control or the lock of the Access 2000 build.
int32_t Project::ProjectType() { return kProjectTypeDatabase; }
bool Project::IsUnderScc() { return false; }
bool Project::IsLocked() { return false; }
com::ComPtr<com::IDispatch> Project::GetDataAccessPage(const QString&) { return nullptr; }

com::ComPtr<com::IDispatch> Project::Database()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"Database", [&] {
            // The order of these tests matters: a database already held is answered even if an
            // earlier open was refused, and a refusal is remembered before the file is probed
            // again.
            if (m_database) return m_database;
            if (m_databaseRefused) return com::ComPtr<com::IDispatch>();
            // The probe sorts the cases before DAO is involved: 0 means the file can be read, 70
            // leads to Access's own database, and any other number is refused with its Visual
            // Basic error text.
            const int probe = os::VbErrorOfFileOpen(os::ProbeFileForInput(m_projectPath));
            if (probe == 70) {
                // Held exclusively, as by an Access that opened it so.
                m_database = KX_CALL(CurrentDB());
                m_databaseIsAccess = true;
                // Read after CurrentDB, which fills the name that CurrentUser answers.
                m_databaseUser = CurrentUser();
                // m_database must be set by now: OpenBackendDatabases asks Database again and has
                // to get the held one instead of starting another open.
                KX_CALL(OpenBackendDatabases());
                return m_database;
            }
            if (probe != 0) return refuseDatabase(probe, com::vbErrorText(probe));
            // Here the password is refused through the log and a null answer, whereas startAccess
            // raises for the same password.
            if (m_databasePassword.contains(u';'))
                return refuseDatabase(-32767, u"The database password cannot contain ';'."_s);
            const auto workspace = KX_CALL(Workspace());
            // Workspace has already logged why it has none. The database is not marked as refused,
            // so a later call may still open it.
            if (!workspace) return com::ComPtr<com::IDispatch>();
            try {
                // The two false arguments ask for a shared open with write access. The password
                // goes into the connect argument, and only when there is one.
                m_database = m_databasePassword.isEmpty()
                                 ? object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, false))
                                 : object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, false,
                                                    u";pwd="_s + m_databasePassword));
            } catch (const com::Error& e) {
                return refuseDatabase(errorNumber(e), zkhandler::StripProgramContext(e.description()));
            }
            // May be empty; DatabaseUser then answers "Admin", the name the workspace was created
            // with in that case.
            m_databaseUser = m_username;
            KX_CALL(OpenBackendDatabases());
            return m_database;
        });
    });
}

void Project::CloseDatabase()
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"CloseDatabase", [&] {
            // The back-ends were opened through the workspace closed below, so they have to go
            // before it.
            KX_CALL(CloseBackendDatabases());
            if (m_database) {
                // Access's own database is not closed under it, nor after
                // its Access went: it went with it.
                if (!m_accessApp && !m_databaseIsAccess) KX_CALL(com::call(m_database.get(), u"Close"_s));
                // Runs whether or not Close was called, so the next Database call opens or borrows
                // anew.
                forgetDatabase();
            }
            if (m_workspace) {
                // The member and its flag are cleared before Close is called. Should Close raise,
                // the project does not keep a dying workspace, and the next Workspace call makes a
                // new one.
                const auto workspace = std::exchange(m_workspace, nullptr);
                m_workspaceActivated = false;
                KX_CALL(com::call(workspace.get(), u"Close"_s));
            }
            // Released after the workspace that came from it.
            m_dbEngine = nullptr;
        });
    });
}

bool Project::IsUpdatable()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"IsUpdatable", [&] {
            // The answer is worked out once and kept, so a later change of the file's permissions
            // does not show.
            if (m_isUpdatableKnown) return m_isUpdatable;
            bool updatable = false;
            const QFileInfo file(m_projectPath);
            // The file is tested first, so a missing or read-only one answers false without
            // opening the database.
            if (!m_projectPath.isEmpty() && file.exists() && (file.permissions() & QFile::WriteOwner)) {
                // A refused database comes back null and leaves the answer at false.
                if (const auto db = KX_CALL(Database())) {
                    // A replica is updatable only as its design master.
                    const QString replica = readText(db.get(), u"ReplicaID"_s);
                    // readText gives "" for a property that is missing, so a database that is no
                    // replica lands here and is updatable.
                    if (replica.isEmpty()) {
                        updatable = true;
                    } else {
                        const QString master = readText(db.get(), u"DesignMasterID"_s);
                        // If DesignMasterID cannot be read it is "", which differs from the
                        // replica's own ID, and the answer is false.
                        updatable = replica == master;
                    }
                }
            }
            m_isUpdatable = updatable;
            m_isUpdatableKnown = true;
            return updatable;
        });
    });
}

// Collections ----------------------------------------------------------

void Project::initCollections()
{
    if (m_collectionsMade) return;
    // Set before the collections are made, so that a call back into the project from
    // makeCollection does not start a second round.
    m_collectionsMade = true;
    // DataAccessPages is not among the names, so in this build the member of that name finds
    // nothing and answers null.
    for (const QString& name : {u"Tables"_s, u"Queries"_s, u"Forms"_s, u"Reports"_s, u"Macros"_s, u"Modules"_s,
                                u"Relationships"_s, u"ImportSpecs"_s, u"CommandBars"_s})
        m_collections.emplace(name, makeCollection(name, this));
}

// IProject -------------------------------------------------------------

// The Access instance ----------------------------------------------------

com::ComPtr<com::IDispatch> Project::AccessApp()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"AccessApp", [&] {
            try {
                // Done at each call, since the user can close Access or open another database in
                // it at any time. If the check drops the instance it also clears the activation
                // flag, and the same call goes on to attach again.
                if (m_accessApp) validateAccessApp();
                // A null with the flag set means an earlier attachment ended without a usable
                // Access; that is answered without another attempt.
                if (m_accessApp || m_accessActivated) return m_accessApp;
                attach();
                return m_accessApp;
            } catch (const com::Error&) {
                // The partial attachment goes before the error does.
                try {
                    // A failure of the cleanup is swallowed, so that the rethrow below raises the
                    // error that stopped the attachment and not the one from closing.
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
            // The name itself is not used; reading it proves that the instance answers and has a
            // database open.
            value(object(com::call(app.get(), u"CurrentDb"_s)).get(), u"Name"_s);
        } catch (const com::Error&) {
            app = nullptr;  // an Access that does not answer counts as absent
        }
    }
    if (app) {
        // Remembered for closeAccessApp, which quits only an instance started here and leaves the
        // user's own running.
        m_startedAccess = false;
    } else {
        app = KX_CALL(startAccess());
        if (app) m_startedAccess = true;
    }
    // Stored before the initialisation, which works on the member and clears it when the companion
    // cannot be used. That is why the member, not the local pointer, is tested again afterwards.
    m_accessApp = app;
    if (m_accessApp) KX_CALL(initializeAccessApp());
    if (m_accessApp) {
        m_cachedCurrentDB = object(KX_CALL(com::call(m_accessApp.get(), u"CurrentDb"_s)));
        m_cachedCurrentUser = vb::CStr(KX_CALL(com::getProperty(m_accessApp.get(), u"CurrentUser"_s)));
        // The name validateAccessApp later compares with, to tell whether Access still has this
        // database open.
        m_accessFullName = vb::CStr(KX_CALL(value(m_cachedCurrentDB.get(), u"Name"_s)));
    }
    // Set last: an attachment that raises leaves it false and is tried again at the next call,
    // while one that ended quietly without Access is not.
    m_accessActivated = true;
}

// Works in three stages: check the files, inspect the database through DAO, then start Access on
// it. What can be foreseen to go wrong is raised as a refusal with its own text before a process
// exists; unmet system requirements give null.
com::ComPtr<com::IDispatch> Project::startAccess()
{
    return zkhandler::guard(kClass, u"StartAccess", [&] {
        if (!KX_CALL(VerifySystemRequirements())) return com::ComPtr<com::IDispatch>();
        const auto utility = globalUtility();
        if (!KX_CALL(utility->FileExists(m_projectPath)))
            driverkit::raiseRefusal(u"Couldn't find the database file '"_s + m_projectPath + u"'."_s);
        // The workgroup file is required as well, since it always goes onto the command line.
        if (!KX_CALL(utility->FileExists(m_workgroup)))
            driverkit::raiseRefusal(u"Couldn't find the workgroup file '"_s + m_workgroup + u"'."_s);
        checkDatabasePassword(m_databasePassword);
        // The database is inspected before Access starts on it.
        auto engine = KX_CALL(com::createObject(QString::fromUtf16(kBuild.engineProgId)));
        // This engine and workspace are separate from the project's own, so they can be closed
        // below without disturbing m_workspace.
        KX_CALL(com::putProperty(engine.get(), u"SystemDB"_s, m_workgroup));
        const auto workspace =
            object(KX_CALL(com::call(engine.get(), u"CreateWorkspace"_s, newWorkspaceName(),
                                     m_username.isEmpty() ? u"Admin"_s : m_username, m_password)));
        com::ComPtr<com::IDispatch> db;
        try {
            // The inspection opens the file shared and read-only (false, true), unlike Database,
            // which asks for write access.
            db = m_databasePassword.isEmpty()
                     ? object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, true))
                     : object(com::call(workspace.get(), u"OpenDatabase"_s, m_projectPath, false, true,
                                        u";pwd="_s + m_databasePassword));
        } catch (const com::Error& e) {
            // The workspace is closed before the error leaves, and a failure to close is dropped
            // so that the caller learns why the open failed.
            try {
                com::call(workspace.get(), u"Close"_s);
            } catch (const com::Error&) {
            }
            // 3343 is the engine's "unrecognized database format"; it gets a text that names the
            // likely cause, while other errors keep their number.
            if (errorNumber(e) == 3343)
                driverkit::raiseRefusal(
                    u"Unrecognized database format. The database file was created or converted by a version of "
                    "Access later than Access 97, or the file is not a valid database file."_s);
            throw com::Error(e.number(), zkhandler::StripProgramContext(e.description()));
        }
        // All properties are read into local values here, because the database is closed before
        // they are judged.
        const QString scc = databaseProperty(db.get(), u"SccPath"_s);
        const QString version = databaseProperty(db.get(), u"AccessVersion"_s);
        // A database has AllowBypassKey only once somebody has set it, so a missing property means
        // that the key works.
        bool bypass = true;
        try {
            const auto properties = member(db.get(), u"Properties"_s);
            bypass = vb::CBool(value(item(properties.get(), u"AllowBypassKey"_s).get(), u"Value"_s));
        } catch (const com::Error&) {
            bypass = true;
        }
        bool startupCode = false;
        // Startup form and AutoExec matter only when the bypass key is disabled; otherwise they
        // are not even looked up.
        if (!bypass) {
            startupCode = !databaseProperty(db.get(), u"StartupForm"_s).isEmpty();
            if (!startupCode) {
                try {
                    const auto containers = member(db.get(), u"Containers"_s);
                    const auto scripts = item(containers.get(), u"Scripts"_s);
                    const auto documents = member(scripts.get(), u"Documents"_s);
                    // Macros are documents of the Scripts container. Asking for one that does not
                    // exist raises, which the handler takes as no AutoExec.
                    startupCode = bool(item(documents.get(), u"AutoExec"_s));
                } catch (const com::Error&) {
                    startupCode = false;
                }
            }
        }
        // Database, workspace and engine are let go before Access is started on the same file.
        KX_CALL(com::call(db.get(), u"Close"_s));
        KX_CALL(com::call(workspace.get(), u"Close"_s));
        engine = nullptr;
        // The first two characters decide: "06.68" gives "06" and is refused as Access 95. A
        // missing AccessVersion gives "", which matches no prefix and ends in the refusal for a
        // database not yet opened with Access.
        const QString prefix = version.left(2);
        if (prefix == u"02"_s)
            driverkit::raiseRefusal(u"Access 2.0 databases are not supported by the Access 97 driver."_s);
        if (prefix == u"06"_s)
            driverkit::raiseRefusal(u"Access 95 databases are not supported by the Access 97 driver."_s);
        if (prefix != QString::fromUtf16(kBuild.accessVersionPrefix))
            driverkit::raiseRefusal(
                u"This Jet database cannot be inspected because it has not previously been opened with Access."_s);
        if (startupCode)
            driverkit::raiseRefusal(u"This Access 97 database cannot be inspected because it contains an AutoExec "
                                    "macro and/or a startup form, and the AllowBypassKey property is set to False."_s);
        // For a database with a source control path, the project's own connection, its back-ends
        // and its workspace are closed before Access starts; the next Database call opens them
        // again.
        if (!scc.isEmpty()) KX_CALL(CloseDatabase());
        // Every value is quoted as one argument: none can add a switch.
        const QString program = KX_CALL(Access8EXEPath());
        QString commandLine = u'"' + program + u"\" "_s + os::QuoteArgument(m_projectPath) + u" /wrkgrp "_s +
                              os::QuoteArgument(m_workgroup);
        // User and password switches are left out when empty, so that no switch stands without its
        // value.
        if (!m_username.isEmpty()) commandLine += u" /user "_s + os::QuoteArgument(m_username);
        if (!m_password.isEmpty()) commandLine += u" /pwd "_s + os::QuoteArgument(m_password);
        // A program path holding a quote cannot be started at all.
        com::ComPtr<com::IDispatch> app;
        // The database password is handed over as a separate argument and does not appear on the
        // command line.
        if (!program.isEmpty() && !program.contains(u'"'))
            app = KX_CALL(utility->CreateProcess(commandLine, m_projectPath, QString(), m_databasePassword,
                                                 bypass ? 16 : 0, true, 10000));
        // Both an unusable program path and a start that yields no instance arrive here with a
        // null pointer and get the same refusal.
        if (!app) driverkit::raiseRefusal(QString::fromUtf16(kBuild.unableToStart));
        return app;
    });
}

// Compares the name of the database Access has open now with the one recorded at attachment,
// ignoring case. On a difference the attachment is forgotten without Quit or Close, as the
// instance is gone or busy with something else.
void Project::validateAccessApp()
{
    zkhandler::guard(kClass, u"ValidateAccessApp", [&] {
        QString name;
        try {
            name = vb::CStr(value(object(com::call(m_accessApp.get(), u"CurrentDb"_s)).get(), u"Name"_s));
        } catch (const com::Error&) {
            // An instance that no longer answers gets the empty name, which does not match the
            // recorded path.
            name.clear();
        }
        if (name.compare(m_accessFullName, Qt::CaseInsensitive) == 0) return;
        m_cachedCurrentDB = nullptr;
        m_accessApp = nullptr;
        m_cachedCurrentUser.clear();
        // Access's database went with its Access.
        if (m_databaseIsAccess) forgetDatabase();
        m_accessFullName.clear();
        m_startedAccess = false;
        // Cleared so that AccessApp attaches again instead of answering null.
        m_accessActivated = false;
    });
}

// Used when the companion cannot be set up. Nothing is raised: attach finds the member null, skips
// reading CurrentDb and still marks the activation as done, so AccessApp answers null until the
// flag is reset.
void Project::dropAttachment()
{
    // Access is not quit: the next activation finds it running.
    m_accessApp = nullptr;
}

// Prepares a fresh attachment: minimises Access, closes the windows it owns, adds the companion
// reference and runs kxac80_Initialize. Where the companion cannot be used, the reason is logged
// and the attachment dropped.
void Project::initializeAccessApp()
{
    zkhandler::guard(kClass, u"InitializeAccessApp", [&] {
        const ui::HWND main = ui::HWND(vb::CLng(KX_CALL(value(m_accessApp.get(), u"hWndAccessApp"_s))));
        ui::ShowWindow(main, ui::SW_MINIMIZE);
        std::vector<ui::HWND> owned;
        // The owned windows are collected first and closed afterwards, because closing them during
        // the walk would change the window chain that GetWindow follows.
        for (ui::HWND h = ui::GetWindow(main, ui::GW_HWNDFIRST); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
            if (ui::GetWindow(h, ui::GW_OWNER) == main) owned.push_back(h);
        for (ui::HWND h : owned) {
            // Posted, not sent, so a window that is slow to close does not hold up the driver.
            ui::PostMessage(h, ui::WM_CLOSE, 0, 0);
            os::Sleep(0);  // pending messages run
        }
        KX_CALL(addMDEReference());
        // addMDEReference reports trouble by dropping the attachment, not by raising, so the
        // member has to be tested before it is used again.
        if (!m_accessApp) return;
        const auto log = driverkit::ModuleState::current().problemLog();
        com::Variant logArgument(static_cast<com::IDispatch*>(log.get()));
        com::Variant number = com::Variant::i4(0);
        com::Variant message{QString()};
        bool ran = true;
        try {
            // All three arguments go by reference: the companion may replace the log and writes
            // its number and text into the other two.
            com::call(m_accessApp.get(), u"Run"_s, u"kxac80_Initialize"_s, com::Variant::byRef(&logArgument),
                      com::Variant::byRef(&number), com::Variant::byRef(&message));
        } catch (const com::Error&) {
            ran = false;
            // Run compiles the database's code first, so its failure is reported as a compilation
            // error, through the same number and text that the companion would have filled.
            number = com::Variant::i4(-32767);
            message = com::Variant(u"Couldn't compile the code in this database. You will need to find and fix the "
                                   "compilation errors before inspecting the database with Kestrix."_s);
        }
        if (ran) {
            // The log the companion hands back is the driver's from now on;
            // another object is a type mismatch (13).
            if (const auto d = object(logArgument)) {
                // After a failed Run this part is skipped and the current log stays.
                com::ComPtr<kxlib::IProblemLog> next;
                d->QueryInterface(kxlib::IProblemLog::iid(), next.putVoid());
                if (!next) throw com::vbError(13);
                driverkit::ModuleState::current().setProblemLog(next);
            }
        }
        const int32_t code = vb::CLng(number);
        // Serves both a number returned by the companion and the one set after a failed Run:
        // either is logged and ends the attachment.
        if (code != 0) {
            zkhandler::LogRuntimeError(code, vb::CStr(message), QString(), 0, QString::fromUtf16(kBuild.project),
                                       u"Project"_s, u"InitializeAccessApp"_s, 0);
            dropAttachment();
        }
    });
}

// Removes references left from earlier sessions to a file of the companion's name, then adds the
// companion that lies beside this driver. Another broken reference stops the work, since the
// database's code could not be compiled with it.
void Project::addMDEReference()
{
    zkhandler::guard(kClass, u"AddMDEReference", [&] {
        const QString path = companionPath();
        const QString name = fileNameOf(path);
        const auto references = KX_CALL(member(m_accessApp.get(), u"References"_s));
        // Counts down because Remove moves the later entries up: with five references, removing
        // number 3 turns 4 and 5 into 3 and 4, which have both been visited already.
        for (int32_t i = KX_CALL(count(references.get())); i >= 1; --i) {
            const auto reference = KX_CALL(item(references.get(), com::Variant::i4(i)));
            if (vb::CBool(KX_CALL(value(reference.get(), u"BuiltIn"_s)))) continue;
            const QString guid = vb::CStr(KX_CALL(value(reference.get(), u"GUID"_s)));
            const bool broken = vb::CBool(KX_CALL(value(reference.get(), u"IsBroken"_s)));
            QString fullPath;
            // FullPath may raise for a reference whose file is gone; the empty path then matches
            // no name, and the broken flag decides.
            try {
                fullPath = vb::CStr(value(reference.get(), u"FullPath"_s));
            } catch (const com::Error&) {
                fullPath.clear();
            }
            const QString file = fullPath.isEmpty() ? QString() : fileNameOf(fullPath);
            // Only the file name is compared, so a copy referenced from another folder is removed
            // too. This test comes before the broken one, so that a stale companion reference is
            // replaced instead of being reported.
            if (!file.isEmpty() && file.compare(name, Qt::CaseInsensitive) == 0) {
                KX_CALL(com::call(references.get(), u"Remove"_s, com::Variant(reference.get())));
            } else if (broken) {
                const auto problem = com::make<prbVerifyReference>();
                problem->Initialize(m_projectPath, m_databasePassword, m_workgroup, m_username, m_password, fullPath,
                                    guid);
                bool retry = false;
                zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), u"Project"_s,
                                      u"AddMDEReference"_s, false, retry);
                // The loop ends here without adding the companion, and initializeAccessApp stops
                // at its own test of the member.
                dropAttachment();
                return;
            }
        }
        try {
            com::call(references.get(), u"AddFromFile"_s, path);
        } catch (const com::Error& e) {
            const auto problem = com::make<prbAddReference>();
            // The problem carries the path together with the engine's number and text, as the
            // caller sees only that the attachment is gone.
            problem->Initialize(path, errorNumber(e), zkhandler::StripProgramContext(e.description()));
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), u"Project"_s,
                                  u"AddMDEReference"_s, false, retry);
            dropAttachment();
        }
    });
}

// The counterpart of addMDEReference: ends the companion's session and takes its reference out of
// the database, so that the file does not keep pointing at the driver.
void Project::removeMDEReference()
{
    zkhandler::guard(kClass, u"RemoveMDEReference", [&] {
        if (!m_accessApp) return;
        const QString name = fileNameOf(companionPath());
        const auto references = KX_CALL(member(m_accessApp.get(), u"References"_s));
        // Counts down for the same reason as in addMDEReference, as entries are removed on the
        // way.
        for (int32_t i = KX_CALL(count(references.get())); i >= 1; --i) {
            const auto reference = KX_CALL(item(references.get(), com::Variant::i4(i)));
            if (vb::CBool(KX_CALL(value(reference.get(), u"BuiltIn"_s)))) continue;
            QString fullPath;
            try {
                fullPath = vb::CStr(value(reference.get(), u"FullPath"_s));
            } catch (const com::Error&) {
                fullPath.clear();
            }
            // References whose path cannot be read are left alone, since they cannot be recognised
            // as the companion.
            if (fullPath.isEmpty() || fileNameOf(fullPath).compare(name, Qt::CaseInsensitive) != 0) continue;
            com::Variant number = com::Variant::i4(0);
            com::Variant message{QString()};
            try {
                // Terminate has to run before the reference is removed, as Access finds the
                // procedure only through that reference.
                com::call(m_accessApp.get(), u"Run"_s, u"kxac80_Terminate"_s, com::Variant::byRef(&number),
                          com::Variant::byRef(&message));
            } catch (const com::Error& e) {
                // A failed Run is turned into the number and text a returned failure would have,
                // so both are logged in one place and the removal still follows.
                number = com::Variant::i4(errorNumber(e));
                message = com::Variant(zkhandler::StripProgramContext(e.description()));
            }
            if (vb::CLng(number) != 0)
                zkhandler::LogRuntimeError(vb::CLng(number), vb::CStr(message), QString(), 0,
                                           QString::fromUtf16(kBuild.project), u"Project"_s, u"RemoveMDEReference"_s,
                                           0);
            KX_CALL(com::call(references.get(), u"Remove"_s, com::Variant(reference.get())));
        }
    });
}

void Project::closeAccessApp()
{
    // Runs one part of the closing and logs its error with the step's number as the line, so that
    // a failure does not keep the later parts from running.
    const auto step = [&](int32_t line, const std::function<void()>& fn) {
        try {
            fn();
        } catch (const com::Error& e) {
            zkhandler::LogRuntimeError(errorNumber(e), zkhandler::StripProgramContext(e.description()), QString(), 0,
                                       QString::fromUtf16(kBuild.project), u"Project"_s, u"CloseAccessApp"_s, line);
        }
    };
    // An instance that has gone or changed its database is dropped here, with its cached values,
    // and the early return then leaves it untouched.
    step(1, [&] {
        if (m_accessApp) validateAccessApp();
    });
    if (!m_accessApp) return;
    // References to Access's objects are given up before Quit, so that the project does not hold
    // on to objects of an ending process.
    forgetDatabase();
    m_cachedCurrentDB = nullptr;
    m_cachedCurrentUser.clear();
    // Needs a running Access, so it comes before Quit.
    step(3, [&] { removeMDEReference(); });
    // Only an Access that attach started is quit; one found running is left to its user.
    if (m_startedAccess) {
        step(4, [&] { com::call(m_accessApp.get(), u"Quit"_s, 2); });
        // Done even when Quit failed, as the step above has logged that error and not raised it.
        m_accessApp = nullptr;
        m_startedAccess = false;
    }
    m_accessFullName.clear();
    m_accessActivated = false;
}

// Unlike AccessApp, this does not attach or start anything; it only checks the instance already
// held.
bool Project::AccessAppIsLoaded()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"AccessAppIsLoaded", [&] {
            if (m_accessApp) validateAccessApp();
            return bool(m_accessApp);
        });
    });
}

// Derives the kind from the procedure's name: in "kxac80_CreateForm" the word "Create" begins at
// 7, so the text from 13 on, "Form", is the kind. The last argument is not used in this build.
com::ComPtr<com::IDispatch> Project::getWrapper(const char16_t* method, const QString& procedure,
                                                const QString& name, bool)
{
    // The kind the companion's procedure makes: "kxac80_CreateForm" -> "Form".
    const QString kind = procedure.mid(procedure.indexOf(u"Create"_s) + 6);
    return getWrapperOf(method, procedure, kind, name);
}

// Has the companion make the wrapper inside Access, checks that it is of the wanted kind and only
// then initialises it with the project, the instance and the object's name.
com::ComPtr<com::IDispatch> Project::getWrapperOf(const char16_t* method, const QString& procedure,
                                                  const QString& kind, const QString& name)
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, QStringView(method), [&] {
            const auto app = KX_CALL(AccessApp());
            // Without Access there is no wrapper; the reason was logged when the attachment was
            // given up, so null is enough here.
            if (!app) return com::ComPtr<com::IDispatch>();
            // Starts as a null object, not as Empty, and goes by reference so that the companion
            // can put the wrapper into it.
            com::Variant result = com::Variant(static_cast<com::IDispatch*>(nullptr));
            KX_CALL(com::call(app.get(), u"Run"_s, procedure, com::Variant::byRef(&result)));
            const auto wrapper = object(result);
            // The procedure ran but left no object behind, which is raised as 91, the Visual Basic
            // error for an object that is not set.
            if (!wrapper) throw com::vbError(91);
            // Only this driver's wrapper of the kind serves: its type
            // information is kxac80's "_<Kind>" (13 otherwise).
            if (!isOwnWrapper(wrapper.get(), kind)) throw com::vbError(13);
            // The cast through _Project picks which of the project's interfaces the wrapper
            // receives.
            com::IDispatch* self = static_cast<_Project*>(this);
            // The companion hands out wrappers that are not yet initialised, so this call has to
            // come before the wrapper reaches the caller.
            KX_CALL(com::call(wrapper.get(), u"Initialize"_s, com::Variant(self), com::Variant(app.get()), name));
            return wrapper;
        });
    });
}

// The five members differ only in the procedure they name, which must match a row of kCreates in
// Companion.cpp.
com::ComPtr<com::IDispatch> Project::GetCommandBar(const QString& n) { return getWrapper(u"GetCommandBar", u"kxac80_CreateCommandBar"_s, n, false); }
com::ComPtr<com::IDispatch> Project::GetForm(const QString& n) { return getWrapper(u"GetForm", u"kxac80_CreateForm"_s, n, false); }
com::ComPtr<com::IDispatch> Project::GetMacro(const QString& n) { return getWrapper(u"GetMacro", u"kxac80_CreateMacro"_s, n, false); }
com::ComPtr<com::IDispatch> Project::GetModule(const QString& n) { return getWrapper(u"GetModule", u"kxac80_CreateModule"_s, n, false); }
com::ComPtr<com::IDispatch> Project::GetReport(const QString& n) { return getWrapper(u"GetReport", u"kxac80_CreateReport"_s, n, false); }

// The back-ends ----------------------------------------------------------

}  // namespace kxac90
