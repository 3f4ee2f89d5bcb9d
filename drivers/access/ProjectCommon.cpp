// The members of Project that both builds share: its identity, the
// parameters it answers, the private workspace, Access's CurrentDb, the
// collections and the IProject members, and the back-end databases. Each
// build's own members (the Access instance, the database open, the lock)
// are Project.cpp (Access 2000) and a97/Project.cpp (Access 97).

#include "Project.h"
#include "ProjectDetail.h"

#include "Backends.h"
#include "Collections.h"
#include "base/Library.h"
#include "base/Problems.h"

#include <driverkit/ModuleState.h>

#include <os/EventPump.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
using namespace kxac90::Utility;
using namespace kxac90::projectdetail;
namespace vb = com::vb;

namespace kxac90 {

// Names a workspace after the tick count, so tick 81234 gives "Kestrix81234".
QString newWorkspaceName() { return u"Kestrix"_s + QString::number(ui::GetTickCount()); }

const com::IID& _Project::iid()
{
    // The static is parsed from the build's text on the first call, and later calls answer the
    // same object, so the reference stays valid.
    static const com::IID id = driverkit::guidOf(kBuild.projectClass.iid);
    return id;
}

const com::CLSID& Project::classId()
{
    static const com::CLSID id = driverkit::guidOf(kBuild.projectClass.clsid);
    return id;
}

// The map takes its comparison here and again in TearDown; being case-blind, it lets
// collection("tables") find "Tables".
Project::Project() : m_collections(&caseBlindLess) {}

Project::~Project() = default;

QString Project::ProjectPath() { return m_projectPath; }
bool Project::ExcludeQueryFields() { return m_excludeQueryFields; }
bool Project::ExcludeLinkedTableFields() { return m_excludeLinkedTableFields; }
// Answers from the cache and does not start Access. Until CurrentDB or an attachment has read the
// name, the answer is "Admin", the engine's default user.
QString Project::CurrentUser() { return m_cachedCurrentUser.isEmpty() ? u"Admin"_s : m_cachedCurrentUser; }
QString Project::DatabaseUser() { return m_databaseUser.isEmpty() ? u"Admin"_s : m_databaseUser; }

com::ComPtr<com::IDispatch> Project::Workspace()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"Workspace", [&] {
            // The flag is tested, not the pointer: a workspace that could not be created is
            // answered as null from here on, without a second attempt or a second log entry.
            if (m_workspaceActivated) return m_workspace;
            m_dbEngine = KX_CALL(com::createObject(QString::fromUtf16(kBuild.engineProgId)));
            // SystemDB has to be set before the first workspace is created, since the engine reads
            // the workgroup file when it starts up.
            KX_CALL(com::putProperty(m_dbEngine.get(), u"SystemDB"_s, m_workgroup));
            try {
                m_workspaceName = newWorkspaceName();
                m_workspace = object(com::call(m_dbEngine.get(), u"CreateWorkspace"_s, m_workspaceName,
                                               m_username.isEmpty() ? u"Admin"_s : m_username, m_password));
            } catch (const com::Error& e) {
                m_workspace = nullptr;
                zkhandler::LogRuntimeError(errorNumber(e), zkhandler::StripProgramContext(e.description()),
                                           QString(), 0, QString::fromUtf16(kBuild.project), u"Project"_s,
                                           u"Workspace"_s, 0);
            }
            // Reached after a logged CreateWorkspace failure too, but not when creating the engine
            // or setting SystemDB raises, so those are tried again at the next call.
            m_workspaceActivated = true;
            return m_workspace;
        });
    });
}

com::ComPtr<com::IDispatch> Project::CurrentDB()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"CurrentDB", [&] {
            // A held database is answered as it is, without asking whether its Access still runs;
            // that check belongs to AccessApp.
            if (m_cachedCurrentDB) return m_cachedCurrentDB;
            if (const auto app = KX_CALL(AccessApp())) {
                // May block for up to a minute while another user's lock (3734) keeps the database
                // closed to new connections.
                m_cachedCurrentDB = object(KX_CALL(whileAnotherUserHoldsTheLock([&] { return com::call(app.get(), u"CurrentDb"_s); })));
                m_cachedCurrentUser = vb::CStr(KX_CALL(com::getProperty(app.get(), u"CurrentUser"_s)));
            }
            return m_cachedCurrentDB;
        });
    });
}

com::ComPtr<com::IDispatch> Project::collection(const QString& name)
{
    return productScope().run([&] {
        initCollections();
        const auto found = m_collections.find(name);
        // An unknown name gives null, not an error, and GetCollection passes that on.
        return found == m_collections.end() ? com::ComPtr<com::IDispatch>() : found->second;
    });
}

com::ComPtr<com::IDispatch> Project::Tables() { return collection(u"Tables"_s); }
com::ComPtr<com::IDispatch> Project::Queries() { return collection(u"Queries"_s); }
com::ComPtr<com::IDispatch> Project::Forms() { return collection(u"Forms"_s); }
com::ComPtr<com::IDispatch> Project::Reports() { return collection(u"Reports"_s); }
com::ComPtr<com::IDispatch> Project::DataAccessPages() { return collection(u"DataAccessPages"_s); }
com::ComPtr<com::IDispatch> Project::Macros() { return collection(u"Macros"_s); }
com::ComPtr<com::IDispatch> Project::Modules() { return collection(u"Modules"_s); }
com::ComPtr<com::IDispatch> Project::Relationships() { return collection(u"Relationships"_s); }
com::ComPtr<com::IDispatch> Project::ImportSpecs() { return collection(u"ImportSpecs"_s); }
com::ComPtr<com::IDispatch> Project::CommandBars() { return collection(u"CommandBars"_s); }

void Project::TearDown()
{
    productScope().run([&] {
        // The map is emptied before the calls, so a lookup made while the collections tear down
        // finds nothing instead of one half torn down.
        const auto collections = std::exchange(m_collections, decltype(m_collections)(&caseBlindLess));
        for (const auto& [name, c] : collections) {
            // One collection's failure is dropped so that the remaining ones still get their
            // TearDown.
            try {
                com::call(c.get(), u"TearDown"_s);
            } catch (const com::Error&) {
            }
        }
        // Cleared last: until then initCollections returns at once, and afterwards the next lookup
        // builds a new set.
        m_collectionsMade = false;
    });
}

void Project::UpdateName(const QString& ProjectName) { m_projectName = ProjectName; }

QString Project::EnumCollections()
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"IProject_EnumCollections", [&] {
            initCollections();
            QStringList names;
            // The names come in the map's case-blind order, not in the order of creation:
            // "CommandBars" and "Forms" stand before "Tables".
            for (const auto& [name, c] : m_collections) names.append(name);
            return names.join(u'\t');
        });
    });
}

com::ComPtr<kxdrv::ICollection> Project::GetCollection(const QString& CollectionName)
{
    return productScope().run([&] {
        return zkhandler::guard(kClass, u"IProject_GetCollection", [&] {
            const auto c = collection(CollectionName);
            return c ? c.as<kxdrv::ICollection>() : com::ComPtr<kxdrv::ICollection>();
        });
    });
}

void Project::Deactivate()
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"IProject_Deactivate", [&] {
            // The database goes first, while the Access attachment that CloseDatabase consults is
            // still in place.
            KX_CALL(CloseDatabase());
            closeAccessApp();
        });
    });
}

// Lets a failed activation be tried again; the objects themselves are kept. Workspace looks only
// at its flag, so its next call makes a new workspace even if one is held.
void Project::ResetActivationFlags()
{
    m_accessActivated = false;
    m_workspaceActivated = false;
    m_databaseRefused = false;
}

// Lets go of the database without calling Close; a caller that owns the open database closes it
// first. The refusal mark is left alone.
void Project::forgetDatabase()
{
    m_database = nullptr;
    m_databaseIsAccess = false;
    m_databaseUser.clear();
}

com::ComPtr<com::IDispatch> Project::refuseDatabase(int32_t number, const QString& reason)
{
    forgetDatabase();
    // With this mark set, the Access 97 build's Database answers null without trying the file or
    // logging again, until ResetActivationFlags clears it.
    m_databaseRefused = true;
    zkhandler::LogRuntimeError(number, u"Couldn't open database '"_s + m_projectPath + u"'.\r\n"_s + reason, QString(),
                               0, QString::fromUtf16(kBuild.project), u"Project"_s, u"Database"_s, 0);
    return com::ComPtr<com::IDispatch>();
}

// The driver offers no commands, so the list is empty and ExecuteCommand ignores any number.
QString Project::EnumCommands() { return QString(); }
void Project::ExecuteCommand(int32_t) {}

void Project::CloseAccessApp()
{
    productScope().run([&] { closeAccessApp(); });
}

void Project::OpenBackendDatabases()
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"OpenBackendDatabases", [&] {
            if (m_backendsOpen) return;
            // Workspace and Database may both be opened by this call. Database in turn calls this
            // method, and the recursion ends because it sets m_database first.
            const auto workspace = KX_CALL(Workspace());
            const auto database = workspace ? KX_CALL(Database()) : com::ComPtr<com::IDispatch>();
            if (!workspace || !database) {
                // With nothing to open from, the work counts as done and is not repeated at each
                // call; CloseBackendDatabases clears the mark.
                m_backendsOpen = true;
                return;
            }
            KX_CALL(openBackendDatabases(workspace.get(), database.get(), m_backends, u"Project"_s));
            m_backendsOpen = true;
        });
    });
}

void Project::CloseBackendDatabases()
{
    productScope().run([&] {
        zkhandler::guard(kClass, u"CloseBackendDatabases", [&] {
            if (!m_backendsOpen) return;
            KX_CALL(closeBackendDatabases(m_backends));
            // Cleared after the close has succeeded: if it raises, the back-ends still count as
            // open and a later call tries again.
            m_backendsOpen = false;
        });
    });
}

}  // namespace kxac90
