#include "Project.h"

#include "../Object.h"
#include "../problems/DriverProblems.h"
#include "../problems/SchemaProblems.h"
#include "../problems/SolutionHost.h"
#include "../interfaces/Interface.h"
#include "Collections.h"
#include "Commands.h"
#include "DriverTrace.h"
#include "ProjectHost.h"
#include "Projects.h"
#include "SheetRows.h"

#include "../basics/ProductInfo.h"
#include "../basics/ValueText.h"
#include "../errors/Utility.h"
#include "../documents/StoredDocuments.h"

#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib {

namespace {

const QString kExtension = QStringLiteral("kxp");

QString projectPath(const QString& name)
{
    return ProjectHost::ProjectFolder() + u'/' + name + u'.' + kExtension;
}

com::ComPtr<_Interface> findInterface(const QString& name)
{
    const auto interfaces = SolutionHost::Interfaces();
    return interfaces ? interfaces->Item(com::Variant(name)) : nullptr;
}

void logRuntimeError(const com::Error& e, const QString& method, int line)
{
    zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(), int32_t(e.helpContext()),
                               QStringLiteral("kxlib"), QStringLiteral("Project"), method, line);
}

}  // namespace

Project::Project() = default;
Project::~Project()
{
    // The collections, the commands and what is below them outlive the
    // project only where a caller still holds them; none of them holds it.
    if (m_collections) m_collections->Forget(this);
    if (m_commands) m_commands->Forget(this);
}

QString Project::Name() { return m_name; }
bool Project::IsNew() { return m_isNew; }
bool Project::IsDirty() { return m_isDirty; }

void Project::refreshViews()
{
    ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
    if (m_window) m_window->UpdateForm();
}

void Project::putIsDirty(bool value)
{
    zkhandler::guard(u"Project", u"IsDirty", [&] {
        m_isDirty = value;
        ProjectHost::OnProjectChanged(m_name, m_name);
        refreshViews();
    });
}

QString Project::Path() { return m_file ? m_file->Path() : QString(); }
bool Project::IsUpdatable() { return m_file ? m_file->IsUpdatable() : true; }
bool Project::IsVisible() { return m_window != nullptr; }
int32_t Project::Size() { return m_file ? m_file->Size() : 0; }
com::Date Project::CreationTime() { return m_file ? m_file->CreationTime() : com::Date(0.0); }
com::Date Project::ModificationTime() { return m_file ? m_file->LastWriteTime() : com::Date(0.0); }
int32_t Project::Checksum() { return m_file ? m_file->Checksum() : 0; }

QString Project::Format()
{
    if (!m_file) return QString();
    return m_file->Exists() ? m_file->Format() : QStringLiteral("4.0");
}

void Project::putName(const QString& newName)
{
    zkhandler::guard(u"Project", u"Name", [&] {
        if (!m_file) {
            m_name = newName;
            return;
        }
        if (newName == m_name) return;
        if (!zkwin32::IsValidIdentifier(newName)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), newName);
        const auto projects = WorkspaceProjects();
        if (newName.compare(m_name, Qt::CaseInsensitive) != 0 && projects && projects->Item(com::Variant(newName)))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Name already in use."));
        KX_CALL(m_file->putName(newName + u'.' + kExtension));
        const QString oldName = std::exchange(m_name, newName);
        if (projects && projects->AreLoaded() && projects->Item(com::Variant(oldName)).get() == this)
            projects->UpdateKey(oldName, newName);
        ProjectHost::OnProjectChanged(oldName, newName);
        refreshViews();
        if (m_innerProject)
            DriverTrace::run(m_platformName, QStringLiteral("IProject.UpdateName"),
                             {{QStringLiteral("ProjectName"), newName}}, [&] { m_innerProject->UpdateName(newName); });
    });
}

QString Project::Parameters()
{
    return zkhandler::guard(u"Project", u"Parameters", [&] {
        load(true);
        return m_headerLoaded ? m_parameters : QString();
    });
}

QString Project::Description()
{
    return zkhandler::guard(u"Project", u"Description", [&] {
        load(true);
        return m_headerLoaded ? m_description : QString();
    });
}

QString Project::PlatformName()
{
    return zkhandler::guard(u"Project", u"PlatformName", [&] {
        load(true);
        return m_headerLoaded ? m_platformName : QString();
    });
}

void Project::replaceCollections()
{
    if (m_collections) m_collections->TearDown();
    m_collections = make<Collections>();
    m_collections->Initialize(this);
}

// A new parameter text or description stands for another host project:
// the cached collections and the bound driver project go.
void Project::setTextField(QString& field, const QString& value)
{
    load(true);
    if (field == value) return;
    field = value;
    m_isDirty = true;
    replaceCollections();
    m_innerProject = nullptr;
    ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
}

void Project::putParameters(const QString& value)
{
    zkhandler::guard(u"Project", u"Parameters", [&] { setTextField(m_parameters, value); });
}

void Project::putDescription(const QString& value)
{
    zkhandler::guard(u"Project", u"Description", [&] { setTextField(m_description, value); });
}

void Project::putPlatformName(const QString& value)
{
    zkhandler::guard(u"Project", u"PlatformName", [&] {
        load(true);
        if (value == m_platformName) return;
        if (!findInterface(value)) zkhandler::RaiseInvalidArgument(QStringLiteral("PlatformName"), value);
        m_platformName = value;
        m_isDirty = true;
    });
}

com::ComPtr<_Interface> Project::Interface()
{
    return zkhandler::guard(u"Project", u"Interface", [&]() -> com::ComPtr<_Interface> {
        load(true);
        const QString platform = m_headerLoaded ? m_platformName : QString();
        com::ComPtr<_Interface> found = platform.isEmpty() ? nullptr : findInterface(platform);
        if (!found) {
            auto problem = make<prbGetInterface>();
            problem->Initialize(m_name, platform);
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Project"),
                                  QStringLiteral("Interface"), false, retry);
        }
        return found;
    });
}

com::ComPtr<_Driver> Project::Driver()
{
    return zkhandler::guard(u"Project", u"Driver", [&]() -> com::ComPtr<_Driver> {
        const auto found = Interface();
        return found ? found->Driver() : nullptr;
    });
}

QString NoDriverProjectText(const QString& projectName, const QString& platformName)
{
    const QString driver = platformName.isEmpty() ? QStringLiteral("its driver")
                                                  : QStringLiteral("the ") + platformName + QStringLiteral(" driver");
    return QStringLiteral("Project '") + projectName + QStringLiteral("' could not be opened by ") + driver +
           QStringLiteral(". Check the project's file or connection in its Properties; the problem logged before "
                          "this one says what failed.");
}

void Project::getInnerProject()
{
    if (m_innerProject) return;
    load(true);
    const auto driver = Driver();
    if (!driver) return;
    m_innerProject = driver->GetProject(m_name, m_parameters);
}

com::ComPtr<kxdrv::IProject> Project::InnerProject()
{
    return zkhandler::guard(u"Project", u"InnerProject", [&] {
        KX_CALL(getInnerProject());
        return m_innerProject;
    });
}

bool Project::Deactivate()
{
    return zkhandler::guard(u"Project", u"Deactivate", [&] {
        bool result = true;
        if (m_innerProject) {
            try {
                DriverTrace::run(m_platformName, QStringLiteral("IProject.Deactivate"), {},
                                 [&] { m_innerProject->Deactivate(); });
            } catch (const com::Error& e) {
                auto problem = make<prbDeactivateProject>();
                problem->Initialize(m_name, e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Project"),
                                      QStringLiteral("Deactivate"), false, retry);
                result = false;
            }
        }
        if (result) {
            if (m_window) m_window->OnProjectDeactivated();
            ProjectHost::OnProjectDeactivated(m_name);
        }
        return result;
    });
}

bool Project::ResetActivationFlags()
{
    return zkhandler::guard(u"Project", u"ResetActivationFlags", [&] {
        KX_CALL(getInnerProject());
        if (!m_innerProject) {
            logRuntimeError(com::Error(zkhandler::kErrProblemLog, NoDriverProjectText(m_name, m_platformName)),
                            QStringLiteral("ResetActivationFlags"), __LINE__);
            return false;
        }
        try {
            DriverTrace::run(m_platformName, QStringLiteral("IProject.ResetActivationFlags"), {},
                             [&] { m_innerProject->ResetActivationFlags(); });
        } catch (const com::Error& e) {
            logRuntimeError(e, QStringLiteral("ResetActivationFlags"), __LINE__);
            return false;
        }
        return true;
    });
}

com::ComPtr<Collections> Project::GetCollections()
{
    return zkhandler::guard(u"Project", u"Collections", [&] {
        if (!m_collections) zkhandler::RaiseInvalidState();  // torn down
        KX_CALL(load(false));
        return m_collections;
    });
}

com::ComPtr<Commands> Project::GetCommands()
{
    return zkhandler::guard(u"Project", u"Commands", [&] {
        if (m_commands) return m_commands;
        m_commands = make<Commands>();
        KX_CALL(getInnerProject());
        if (!m_innerProject) return m_commands;
        QString info;
        try {
            info = DriverTrace::run(m_platformName, QStringLiteral("IProject.EnumCommands"), {},
                                    [&] { return m_innerProject->EnumCommands(); });
        } catch (const com::Error& e) {
            logRuntimeError(e, QStringLiteral("Commands"), __LINE__);
            return m_commands;
        }
        KX_CALL(m_commands->Initialize(this, nullptr, m_platformName, m_name, QString(), QString(), info));
        return m_commands;
    });
}

com::ComPtr<com::IDispatch> Project::CreateReport()
{
    return zkhandler::guard(u"Project", u"CreateReport", [&] { return ProjectHost::CreateReport(this); });
}

void Project::Interact(int32_t hWndParent)
{
    zkhandler::guard(u"Project", u"Interact", [&] {
        if (m_window) {
            m_window->Activate();
            return;
        }
        auto window = ProjectHost::CreateWindow();
        window->Interact(this, hWndParent);
        m_window = std::move(window);
        ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
    });
}

void Project::RefreshCache()
{
    if (m_collections) m_collections->Refresh();
}

bool Project::Unload(int32_t save)
{
    return zkhandler::guard(u"Project", u"Unload", [&] {
        Deactivate();
        com::ComPtr<Project> hold(this);  // the window may remove the project
        bool verdict = ProjectHost::CommitSheet(static_cast<IPropertySheet*>(this));
        if (verdict && m_window) {
            verdict = m_window->CommitChanges();
            if (verdict) {
                verdict = m_window->UnloadForm(save);
                if (verdict) m_window.reset();
            }
            ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
        }
        if (verdict) {
            m_headerLoaded = false;
            m_dataLoaded = false;
            replaceCollections();
        }
        return verdict;
    });
}

void Project::ClearCache()
{
    zkhandler::guard(u"Project", u"ClearCache", [&] {
        load(true);
        replaceCollections();
        m_dataLoaded = true;
        m_isDirty = true;
        KX_CALL(Save());
    });
}

void Project::OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Project", u"OnObjectChanged", [&] {
        m_cacheChanged = true;
        if (ProjectHost::IsVisible()) ProjectHost::RefreshSheet(static_cast<IPropertySheet*>(this));
        if (m_window) m_window->OnObjectChanged(collectionName, oldName, newName);
        ProjectHost::OnProjectChanged(m_name, m_name);
    });
}

void Project::InitializeNew(const QString& name, const QString& platformName)
{
    zkhandler::guard(u"Project", u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(name)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), name);
        if (!findInterface(platformName))
            zkhandler::RaiseInvalidArgument(QStringLiteral("PlatformName"), platformName);
        m_file = Utility::MakeDocumentFile(projectPath(name));
        m_name = name;
        m_platformName = platformName;
        replaceCollections();
        m_headerLoaded = true;
        m_isDirty = true;
        m_dataLoaded = true;
        m_cacheChanged = true;
        try {
            KX_CALL(Save());
        } catch (...) {
            TearDown();
            throw;
        }
        m_isNew = true;
    });
}

bool Project::InitializeExisting(const QString& name)
{
    return zkhandler::guard(u"Project", u"InitializeExisting", [&] {
        m_file = Utility::MakeDocumentFile(projectPath(name));
        m_name = name;
        replaceCollections();
        // A project whose file does not load is not kept: its collections
        // let go of it here, since nobody will tear it down later.
        bool loaded = false;
        try {
            loaded = KX_CALL(load(true));
        } catch (...) {
            TearDown();
            throw;
        }
        if (!loaded) TearDown();
        return loaded;
    });
}

void Project::TearDown()
{
    zkhandler::guard(u"Project", u"TearDown", [&] {
        if (m_collections) m_collections->TearDown();
        m_collections = nullptr;
        m_innerProject = nullptr;
        if (m_commands) m_commands->TearDown();
        m_commands = nullptr;
    });
}

}  // namespace kxlib

namespace kxlib {

void Project::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Project", u"IPropertySheet_Format", [&] {
        Title = QStringLiteral("Project: ") + m_name;
        SheetRows rows(SheetProperties.get());
        rows.add(QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("The name of the project."), 93);
        rows.add(QStringLiteral("Description"), QStringLiteral("Description"),
                 QStringLiteral("A description of the project."), 77);
        rows.add(QStringLiteral("Type"), QStringLiteral("Type"),
                 QStringLiteral("The name of the interface which describes the objects and properties in the project."),
                 118);
        rows.add(QStringLiteral("Parameters"), QStringLiteral("Parameters"),
                 QStringLiteral("The parameter string for the project."), 99);
        rows.add(QStringLiteral("Size"), QStringLiteral("Size"), QStringLiteral("The size (in bytes) of the project file."),
                 108);
        rows.add(QStringLiteral("Format"), QStringLiteral("Format"),
                 QStringLiteral("The version of ") + Utility::ProductInfo()->Name() +
                     QStringLiteral(" that created the project file."),
                 80);
        rows.add(QStringLiteral("Created"), QStringLiteral("Date Created"),
                 QStringLiteral("The date and time at which the project file was first saved."), 75);
        rows.add(QStringLiteral("Modified"), QStringLiteral("Date Modified"),
                 QStringLiteral("The date and time at which the project file was most recently saved."), 76);
        rows.add(QStringLiteral("Updatable"), QStringLiteral("Updatable"),
                 QStringLiteral("Indicates whether the project file is modifiable by the current user at the current "
                                "time."),
                 90);
        rows.add(QStringLiteral("Checksum"), QStringLiteral("Checksum"),
                 QStringLiteral("A number used to verify that two project files are identical.") +
                     QStringLiteral(" The checksum is generated by a series of arithmetic operations involving every "
                                    "byte in the file.") +
                     QStringLiteral(" Two files having the same name and size are not identical unless they also "
                                    "have the same checksum."),
                 71);
    });
}

// The platform's name, followed by its interface's description when the
// interface exists and describes itself. The look-up logs nothing.
QString Project::typeText()
{
    const QString platform = PlatformName();
    QString description;
    {
        auto quiet = zkhandler::SuppressLogging();
        // Only the library's own interface documents describe themselves
        // (the contract carries no description).
        com::ComPtr<_Interface> found = Interface();
        if (auto* document = dynamic_cast<kxlib::Interface*>(found.get())) description = document->Description();
    }
    return description.isEmpty() ? platform : platform + QStringLiteral("  (") + description + QStringLiteral(")");
}

void Project::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(u"Project", u"IPropertySheet_GetValue", [&] {
        QString text;
        if (PropertyName == u"Name") text = m_name;
        else if (PropertyName == u"Description") text = Description();
        else if (PropertyName == u"Type") text = typeText();
        else if (PropertyName == u"Parameters") text = Parameters();
        else if (PropertyName == u"Size") text = Utility::FormatWholeNumber(Size());
        else if (PropertyName == u"Format") text = Format();
        else if (PropertyName == u"Created")
            text = Utility::FormatGeneralDate(CreationTime().value);
        else if (PropertyName == u"Modified")
            text = Utility::FormatGeneralDate(ModificationTime().value);
        else if (PropertyName == u"Updatable") text = IsUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No");
        else if (PropertyName == u"Checksum") text = QString::number(Checksum());
        else zkhandler::RaiseInvalidCaseSelector(PropertyName);
        Value = com::Variant(text);
    });
}

void Project::InvokeBuilder(const QString&, bool, com::Variant&) {}

void Project::SetValue(const QString&, com::Variant, QString&) {}

}  // namespace kxlib
