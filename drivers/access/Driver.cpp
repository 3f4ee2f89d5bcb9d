#include "Driver.h"

#include "base/Library.h"
#include "base/Utility.h"
#include "base/Problems.h"
#include "frmProjectParameters.h"

#include <driverkit/ModuleState.h>

#include <com/LateBound.h>
#include <os/EventPump.h>
#include <os/Process.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>
#include <support/RegistryKey.h>
#include <ui/Metrics.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kxac90 {

const com::IID& _Driver::iid()
{
    static const com::IID id = driverkit::guidOf(kBuild.driver.iid);
    return id;
}

const com::CLSID& Driver::classId()
{
    static const com::CLSID id = driverkit::guidOf(kBuild.driver.clsid);
    return id;
}

const com::InterfaceDescription& Driver::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Driver> t(u"_Driver"_s);
        t.library(&typeLibrary);
        if constexpr (k97) {
            t.propget(u"ProblemLog"_s, 0x68030000, &_Driver::ProblemLog);
            t.propputref(u"ProblemLog"_s, 0x68030000, &_Driver::putProblemLog, {u"ProblemLog"_s});
            t.method(u"OpenBackendDatabases"_s, 0x60030002, &_Driver::OpenBackendDatabases, {u"AccessApp"_s});
            t.method(u"CloseBackendDatabases"_s, 0x60030003, &_Driver::CloseBackendDatabases);
        }
        return t;
    }();
    return table;
}

QString defaultNameOf(const QString& path)
{
    const QString file = path.section(u'/', -1);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot >= 0 ? file.left(dot) : file;
}

QString Driver::keyOf(const QString& parameters)
{
    const auto data = com::make<zkcom::DataString>();
    data->putText(parameters);
    return data->GetValue(com::Variant(u"Database"_s), QString()) + QChar(0) + parameters.toCaseFolded();
}

Driver::Driver() = default;

Driver::~Driver()
{
    for (const auto& [key, project] : m_projects) project->TearDown();
    if constexpr (k97) {
        // Access 97: the profile is saved when the driver goes.
        try {
            if (const auto profiler = driverkit::ModuleState::current().profiler()) profiler->Save();
        } catch (const com::Error&) {
        }
    }
}

void Driver::Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog)
{
    ui::AttachThreadInput(os::GetCurrentThreadId(), os::DWORD(ThreadID), true);
    com::ComPtr<kxlib::IProblemLog> log;
    if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
    driverkit::ModuleState::current().setProblemLog(log);
    if constexpr (k97) return;  // no add-in to register
    const QString path = QString::fromUtf16(kBuild.addInKey);
    const auto key = com::make<zkcom::RegistryKey>();
    key->putName(u"HKEY_LOCAL_MACHINE\\"_s + path);
    key->putMode(zkcom::zkKeyModeRead);
    const int32_t behavior = key->ReadLong(u"LoadBehavior"_s, 0);
    key->putMode(zkcom::zkKeyModeIdle);
    if (behavior == 3) return;
    try {
        key->putMode(zkcom::zkKeyModeWrite);
        key->WriteLong(u"LoadBehavior"_s, 3, 0);
        key->putMode(zkcom::zkKeyModeIdle);
    } catch (const com::Error&) {
        // The machine's key refused the write: the user's key serves this
        // user just as well.
        key->putMode(zkcom::zkKeyModeIdle);
        const auto user = com::make<zkcom::RegistryKey>();
        user->putName(u"HKEY_CURRENT_USER\\"_s + path);
        user->putMode(zkcom::zkKeyModeWrite);
        user->WriteLong(u"LoadBehavior"_s, 3, 0);
        user->putMode(zkcom::zkKeyModeIdle);
    }
}

void Driver::ShutDown()
{
    if (!k97)
        if (const auto profiler = driverkit::ModuleState::current().profiler()) profiler->Save();
    driverkit::ModuleState::current().resetProblemLog();
}

bool Driver::GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProjectParameters", [&] {
        if (!KX_CALL(Utility::VerifySystemRequirements())) return false;
        if (!KX_CALL(frmProjectParameters::interact(Parameters))) return false;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(Parameters));
        const QString path = KX_CALL(data->GetValue(com::Variant(u"Database"_s), QString()));
        Description = path;
        DefaultName = defaultNameOf(path);
        return true;
    });
}

com::ComPtr<kxdrv::IProject> Driver::GetProject(const QString& ProjectName, const QString& Parameters)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProject", [&] {
        if (!KX_CALL(Utility::VerifySystemRequirements())) return com::ComPtr<kxdrv::IProject>();
        const QString key = KX_CALL(keyOf(Parameters));
        const auto found = m_projects.find(key);
        if (found != m_projects.end()) return com::ComPtr<kxdrv::IProject>(found->second.get());
        const auto project = com::make<Project>();
        KX_CALL(project->Initialize(ProjectName, Parameters));
        m_projects.emplace(key, project);
        return com::ComPtr<kxdrv::IProject>(project.get());
    });
}

}  // namespace kxac90

namespace kxac90 {

com::ComPtr<com::IDispatch> Driver::ProblemLog()
{
    const auto log = driverkit::ModuleState::current().problemLog();
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(log.get()));
}

void Driver::putProblemLog(com::IDispatch* value)
{
    com::ComPtr<kxlib::IProblemLog> log;
    if (value) value->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
    driverkit::ModuleState::current().setProblemLog(log);
}

void Driver::OpenBackendDatabases(com::IDispatch* AccessApp)
{
    zkhandler::guard(u"Driver", u"OpenBackendDatabases", [&] {
        if (m_backendsOpen) return;
        const auto utility = com::make<zkcom::GlobalUtility>();
        com::ComPtr<com::IDispatch> workspace, database;
        try {
            const auto engine = Utility::member(AccessApp, u"DBEngine"_s);
            workspace = Utility::object(com::getProperty(engine.get(), u"Workspaces"_s, com::Variant::i4(0)));
        } catch (const com::Error&) {
            workspace = nullptr;
        }
        if (workspace) database = Utility::object(KX_CALL(com::call(AccessApp, u"CurrentDb"_s)));
        if (workspace && database) {
            const auto rs = Utility::object(KX_CALL(com::call(
                database.get(), u"OpenRecordset"_s, u"SELECT Name, Database FROM MSysObjects WHERE Type=6;"_s, 2)));
            try {
                while (!com::vb::CBool(Utility::value(rs.get(), u"EOF"_s))) {
                    const auto fields = Utility::member(rs.get(), u"Fields"_s);
                    const com::Variant column =
                        Utility::value(Utility::item(fields.get(), u"Database"_s).get(), u"Value"_s);
                    if (column.deref().isNull()) throw com::vbError(94);
                    const QString path = utility->GetUNCPath(com::vb::CStr(column));
                    // One file under two spellings is one back-end.
                    const QString canonical = QFileInfo(path).canonicalFilePath();
                    const QString key = canonical.isEmpty() ? path : canonical;
                    if (!m_backends.contains(key) && utility->FileExists(path)) {
                        const uint32_t start = ui::GetTickCount();
                        com::ComPtr<com::IDispatch> opened;
                        int32_t errCode = 0;
                        QString errMsg;
                        for (;;) {
                            try {
                                opened = Utility::object(
                                    com::call(workspace.get(), u"OpenDatabase"_s, path, false, false));
                                break;
                            } catch (const com::Error& e) {
                                errCode = Utility::errorNumber(e);
                                errMsg = zkhandler::StripProgramContext(e.description());
                                os::Sleep(0);
                            }
                            if (ui::GetTickCount() - start >= 5000) break;
                        }
                        if (!opened) {
                            const auto problem = com::make<prbOpenBackendDatabase>();
                            problem->Initialize(path, errCode, errMsg);
                            bool retry = false;
                            zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), u"Driver"_s,
                                                  u"OpenBackendDatabases"_s, false, retry);
                        }
                        m_backends.emplace(key, opened);
                        m_backendOrder.push_back(key);
                    }
                    com::call(rs.get(), u"MoveNext"_s);
                }
            } catch (const com::Error&) {
                try {
                    com::call(rs.get(), u"Close"_s);
                } catch (const com::Error&) {
                }
                throw;
            }
            KX_CALL(com::call(rs.get(), u"Close"_s));
        }
        m_backendsOpen = true;
    });
}

void Driver::CloseBackendDatabases()
{
    zkhandler::guard(u"Driver", u"CloseBackendDatabases", [&] {
        if (!m_backendsOpen) return;
        while (!m_backendOrder.empty()) {
            const QString path = m_backendOrder.back();
            const auto found = m_backends.find(path);
            if (found != m_backends.end() && found->second) KX_CALL(com::call(found->second.get(), u"Close"_s));
            m_backends.erase(path);
            m_backendOrder.pop_back();
        }
        m_backendsOpen = false;
    });
}

}  // namespace kxac90
