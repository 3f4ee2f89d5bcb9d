#include "Driver.h"

#include "InstanceState.h"
#include "ParametersDialog.h"
#include "TypeLibrary.h"

#include <os/Process.h>
#include <support/DataString.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kxvb {

const com::IID& _Driver::iid()
{
    static const com::IID id = com::GUID::fromString(QString::fromUtf16(kBuild.driver.iid));
    return id;
}

const com::CLSID& Driver::classId()
{
    static const com::CLSID id = com::GUID::fromString(QString::fromUtf16(kBuild.driver.clsid));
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

ParametersDialog& parametersDialog()
{
    static QPointer<ParametersDialog> dialog;
    if (!dialog) dialog = new ParametersDialog();
    return *dialog;
}

Driver::Driver() : m_projects(std::make_unique<std::map<QString, com::ComPtr<Project>>>()) {}

Driver::~Driver()
{
    // Let go without ShutDown (a client that ends): each project and its
    // collections hold one another until torn down.
    if (!m_projects) return;
    for (const auto& [key, project] : *m_projects) {
        // At the process's end the late-bound tear-down would run over
        // freed tables: the projects are kept instead.
        if (ModuleState::processEnding()) {
            ModuleState::keepAtExit(static_cast<_Project*>(project.get()));
            continue;
        }
        try {
            project->TearDown();
        } catch (const com::Error&) {
        }
    }
}

void Driver::Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog)
{
    ui::AttachThreadInput(os::GetCurrentThreadId(), os::DWORD(ThreadID), true);
    com::ComPtr<kxlib::IProblemLog> log;
    if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
    ModuleState::current().setProblemLog(log);
}

void Driver::ShutDown()
{
    // The projects are torn down first: each holds its collections and
    // they hold it.
    if (m_projects) {
        for (const auto& [key, project] : *m_projects) {
            try {
                project->TearDown();
            } catch (const com::Error&) {
            }
        }
    }
    m_projects.reset();
    if (const auto profiler = ModuleState::current().profiler()) profiler->Save();
    ModuleState::current().resetProblemLog();
}

bool Driver::GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProjectParameters", [&] {
        if (!KX_CALL(parametersDialog().interact(Parameters))) return false;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(Parameters));
        const QString path = KX_CALL(data->GetValue(com::Variant(u"FileName"_s), QString()));
        const QString file = path.section(u'/', -1);
        const qsizetype dot = file.lastIndexOf(u'.');
        DefaultName = dot >= 0 ? file.left(dot) : file;
        Description = path;
        return true;
    });
}

com::ComPtr<kxdrv::IProject> Driver::GetProject(const QString& ProjectName, const QString& Parameters)
{
    return zkhandler::guard(u"Driver", u"IDriver_GetProject", [&] {
        if (!m_projects) throw com::vbError(91);
        const auto found = m_projects->find(Parameters);
        if (found != m_projects->end()) return com::ComPtr<kxdrv::IProject>(found->second.get());
        const auto project = com::make<Project>();
        KX_CALL(project->Initialize(ProjectName, Parameters));
        m_projects->emplace(Parameters, project);
        return com::ComPtr<kxdrv::IProject>(project.get());
    });
}

}  // namespace kxvb
