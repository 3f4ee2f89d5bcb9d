#include "Collection.h"

#include "../Object.h"
#include "../problems/ObjectProblems.h"
#include "Commands.h"
#include "DriverTrace.h"
#include "ProjectHost.h"
#include "SheetRows.h"
#include "Objects.h"
#include "Project.h"

#include <zkhandler.h>

namespace kxlib {

Collection::Collection() = default;
Collection::~Collection()
{
    // The object list and the commands outlive the collection only where a
    // caller still holds them; neither holds it.
    if (m_objects) m_objects->Forget(this);
    if (m_commands) m_commands->Forget(this);
}

void Collection::Forget(const void* gone)
{
    // Without its project the driver's collection is out of reach, as after
    // TearDown.
    if (m_parent.points(gone)) {
        m_parent.reset();
        m_inner = nullptr;
    }
    if (m_objects) m_objects->Forget(gone);
    if (m_commands) m_commands->Forget(gone);
}

com::ComPtr<Objects> Collection::ExistingObjects() const { return m_objects; }

void Collection::Initialize(Project* parent, const QString& name)
{
    zkhandler::guard(u"Collection", u"Initialize", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_parent.reset(parent);
        m_name = name;
    });
}

void Collection::TearDown()
{
    zkhandler::guard(u"Collection", u"TearDown", [&] {
        if (m_objects) m_objects->TearDown();
        m_objects = nullptr;
        m_inner = nullptr;
        if (m_commands) m_commands->TearDown();
        m_commands = nullptr;
        m_parent.reset();
    });
}

com::ComPtr<Objects> Collection::GetObjects()
{
    return zkhandler::guard(u"Collection", u"Objects", [&] {
        if (!m_objects) {
            auto list = make<Objects>();
            list->Initialize(this);
            m_objects = list;
        }
        return m_objects;
    });
}

com::ComPtr<kxdrv::ICollection> Collection::InnerCollection()
{
    return zkhandler::guard(u"Collection", u"InnerCollection", [&]() -> com::ComPtr<kxdrv::ICollection> {
        if (m_inner) return m_inner;
        if (!m_parent) zkhandler::RaiseInvalidState();
        const com::ComPtr<Project> parent(m_parent.get());  // held across the driver's calls
        const QString projectName = parent->Name();
        const QString platform = parent->PlatformName();
        com::ComPtr<kxdrv::ICollection> inner;
        try {
            const auto project = parent->InnerProject();
            if (!project)
                throw com::Error(zkhandler::kErrProblemLog, NoDriverProjectText(projectName, platform));
            inner = DriverTrace::run(platform, QStringLiteral("IProject.GetCollection"),
                                     {{QStringLiteral("CollectionName"), m_name}},
                                     [&] { return project->GetCollection(m_name); });
            if (!inner)
                throw com::Error(zkhandler::kErrProblemLog,
                                 QStringLiteral("Collection '") + m_name + QStringLiteral("' was not found."));
        } catch (const com::Error& e) {
            auto problem = make<prbGetCollection>();
            problem->Initialize(projectName, m_name, platform, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Collection"),
                                  QStringLiteral("InnerCollection"), false, retry);
            return nullptr;
        }
        m_inner = inner;
        return m_inner;
    });
}

com::ComPtr<Commands> Collection::GetCommands()
{
    return zkhandler::guard(u"Collection", u"Commands", [&] {
        if (m_commands) return m_commands;
        m_commands = make<Commands>();
        const auto inner = InnerCollection();
        if (!inner) return m_commands;
        const com::ComPtr<Project> parent(m_parent.get());  // held across the driver's call
        if (!parent) return m_commands;  // the project went
        const QString platform = parent->PlatformName();
        QString info;
        try {
            info = DriverTrace::run(platform, QStringLiteral("ICollection.EnumCommands"), {},
                                    [&] { return inner->EnumCommands(); });
        } catch (const com::Error& e) {
            zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(), int32_t(e.helpContext()),
                                       QStringLiteral("kxlib"), QStringLiteral("Collection"),
                                       QStringLiteral("Commands"), __LINE__);
            return m_commands;
        }
        KX_CALL(m_commands->Initialize(parent.get(), this, platform, parent->Name(), m_name, QString(), info));
        return m_commands;
    });
}

void Collection::Deactivate()
{
    if (m_objects) m_objects->Deactivate();
}

void Collection::OnObjectChanged(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Collection", u"OnObjectChanged", [&] {
        if (ProjectHost::IsVisible()) ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
        if (m_parent) m_parent->OnObjectChanged(m_name, oldName, newName);
    });
}

void Collection::AddToNameSpace(ObjectCacheStrings& table)
{
    if (m_objects) m_objects->AddToNameSpace(table);
}

void Collection::Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table)
{
    zkhandler::guard(u"Collection", u"Save", [&] {
        out.PutString(m_name);
        if (!m_objects) {
            out.PutPackedLong(0);
            return;
        }
        KX_CALL(m_objects->Save(out, table));
    });
}

void Collection::Load(Project* parent, zkcom::IFile* file, const QStringList& strings)
{
    zkhandler::guard(u"Collection", u"Load", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_parent.reset(parent);
        m_name = file->GetString();
        if (!m_objects) {
            auto list = make<Objects>();
            list->Initialize(this);
            m_objects = list;
        }
        KX_CALL(m_objects->Load(this, file, strings));
    });
}

}  // namespace kxlib

namespace kxlib {

void Collection::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Collection", u"IPropertySheet_Format", [&] {
        Title = QStringLiteral("Collection: ") + m_name;
        SheetRows(SheetProperties.get())
            .add(QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("The name of the collection."), 11);
    });
}

void Collection::GetValue(const QString& PropertyName, com::Variant& Value)
{
    if (PropertyName == u"Name") Value = com::Variant(m_name);
}

void Collection::InvokeBuilder(const QString&, bool, com::Variant&) {}

void Collection::SetValue(const QString&, com::Variant, QString&) {}

}  // namespace kxlib
