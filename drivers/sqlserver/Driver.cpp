#include "Driver.h"

#include "Build.h"
#include "ModuleState.h"
#include "Problems.h"
#include "Project.h"
#include "frmProjectParameters.h"

#include <projects/ODBCConnection.h>
#include <support/DataString.h>

#include <os/Process.h>
#include <ui/Window.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Driver::iid()
{
    static const com::IID id = guidOf(kBuild.driver.iid);
    return id;
}

const com::CLSID& Driver::classId()
{
    static const com::CLSID id = guidOf(kBuild.driver.clsid);
    return id;
}

const com::InterfaceDescription& Driver::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Driver> t(u"_Driver"_s);
        t.library(&typeLibrary);
        t.method(u"VerifySystemRequirements"_s, 0x60030007, &_Driver::VerifySystemRequirements);
        return t;
    }();
    return table;
}

Driver::~Driver()
{
    for (const auto& entry : m_projects) static_cast<Project*>(entry.second.get())->DetachParent();
}

bool Driver::VerifySystemRequirements()
{
    return zkhandler::guard(u"Driver", u"VerifySystemRequirements", [&] {
        if (m_verified) return true;
        // Only whether the driver manager reaches the SQL Server driver at
        // all counts; the browse text is not used.
        try {
            const auto probe = com::make<kxlib::ODBCConnection>();
            probe->BrowseConnect(u"DRIVER=SQL Server"_s);
            m_verified = true;
        } catch (const com::Error& e) {
            const auto problem = com::make<prbVerifySystemRequirements>();
            problem->Initialize(e.number(), zkhandler::StripProgramContext(e.description()));
            bool retry = false;
            zkhandler::LogProblem(problem.as<kxlib::IProblem>().get(), QString::fromUtf16(kBuild.project), u"Driver"_s,
                                  u"VerifySystemRequirements"_s, false, retry);
        }
        return m_verified;
    });
}

void Driver::Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog)
{
    ui::AttachThreadInput(os::GetCurrentThreadId(), os::DWORD(ThreadID), true);
    com::ComPtr<kxlib::IProblemLog> log;
    if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
    if (!log) throw com::vbError(13);  // no problem log: a type mismatch, as an assignment of it would raise
    ModuleState::current().setProblemLog(log);
}

void Driver::ShutDown()
{
    ModuleState& state = ModuleState::current();
    if (const auto profiler = state.profiler()) profiler->Save();
    state.resetProblemLog();
}

bool Driver::GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProjectParameters", [&] {
        if (!KX_CALL(VerifySystemRequirements())) return false;
        frmProjectParameters dialog;
        if (!KX_CALL(dialog.Interact(com::ComPtr<Driver>(this), Parameters))) return false;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(Parameters));
        const QString database = data->GetValue(com::Variant(u"Database"_s), QString());
        DefaultName = database;
        Description = data->GetValue(com::Variant(u"Server"_s), QString()) + u":"_s + database;
        return true;
    });
}

com::ComPtr<kxdrv::IProject> Driver::GetProject(const QString& ProjectName, const QString& Parameters)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProject", [&]() -> com::ComPtr<kxdrv::IProject> {
        for (const auto& [key, project] : m_projects)
            if (key.compare(Parameters, Qt::CaseInsensitive) == 0) return project;
        const auto project = com::make<Project>();
        KX_CALL(project->Initialize(this, ProjectName, Parameters));
        const com::ComPtr<kxdrv::IProject> made(project.get());
        m_projects.emplace_back(Parameters, made);
        return made;
    });
}

}  // namespace kxsq70
