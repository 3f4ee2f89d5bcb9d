#include "Driver.h"

#include "Library.h"
#include "Utility.h"
#include "frmProjectParameters.h"

#include <driverkit/ModuleState.h>

#include <os/Process.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>
#include <support/RegistryKey.h>
#include <ui/Window.h>
#include <zkhandler.h>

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
}

void Driver::Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog)
{
    ui::AttachThreadInput(os::GetCurrentThreadId(), os::DWORD(ThreadID), true);
    com::ComPtr<kxlib::IProblemLog> log;
    if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
    driverkit::ModuleState::current().setProblemLog(log);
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
