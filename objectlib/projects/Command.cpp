#include "Command.h"

#include "../Object.h"
#include "../problems/DriverProblems.h"
#include "Collection.h"
#include "DriverTrace.h"
#include "Project.h"

#include <zkhandler.h>

namespace kxlib {

Command::Command() = default;
Command::~Command() = default;

void Command::Initialize(Project* project, Collection* collection, const QString& interfaceName,
                         const QString& projectName, const QString& collectionName, const QString& objectName,
                         int32_t index, const QString& name, int32_t bitmapId, bool newGroup,
                         const QString& toolTipText)
{
    m_project.reset(project);
    m_collection.reset(collection);
    m_interfaceName = interfaceName;
    m_projectName = projectName;
    m_collectionName = collectionName;
    m_objectName = objectName;
    m_index = index;
    m_name = name;
    m_bitmapId = bitmapId;
    m_newGroup = newGroup;
    m_toolTipText = toolTipText;
}

void Command::TearDown()
{
    m_project.reset();
    m_collection.reset();
}

void Command::Forget(const void* gone)
{
    if (m_project.points(gone)) m_project.reset();
    if (m_collection.points(gone)) m_collection.reset();
}

// One attempt: the driver's error is left to Execute.
void Command::runOnce()
{
    const QString index = QString::number(m_index);
    if (!m_objectName.isEmpty() || !m_collectionName.isEmpty()) {
        const com::ComPtr<Collection> collection(m_collection.get());  // held across the driver's calls
        const auto inner = collection ? collection->InnerCollection() : nullptr;
        if (!inner) return;
        if (!m_objectName.isEmpty()) {
            DriverTrace::run(m_interfaceName, QStringLiteral("ICollection.ExecuteObjectCommand"),
                             {{QStringLiteral("ObjectName"), m_objectName}, {QStringLiteral("Index"), index}},
                             [&] { inner->ExecuteObjectCommand(m_objectName, m_index); });
        } else {
            DriverTrace::run(m_interfaceName, QStringLiteral("ICollection.ExecuteCommand"),
                             {{QStringLiteral("Index"), index}}, [&] { inner->ExecuteCommand(m_index); });
        }
        return;
    }
    const auto inner = m_project->InnerProject();
    if (!inner) return;
    DriverTrace::run(m_interfaceName, QStringLiteral("IProject.ExecuteCommand"), {{QStringLiteral("Index"), index}},
                     [&] { inner->ExecuteCommand(m_index); });
}

bool Command::Execute()
{
    return zkhandler::guard(u"Command", u"Execute", [&] {
        for (;;) {
            if (!m_project) zkhandler::RaiseInvalidState();
            const com::ComPtr<Project> project(m_project.get());  // held across the run
            project->ResetActivationFlags();
            try {
                runOnce();
                return true;
            } catch (const com::Error& e) {
                auto problem = make<prbExecuteCommand>();
                problem->Initialize(QString::number(m_index), e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Command"),
                                      QStringLiteral("Execute"), true, retry);
                if (!retry) return false;
            }
        }
    });
}

}  // namespace kxlib
