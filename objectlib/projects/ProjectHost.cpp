#include "ProjectHost.h"

#include "../Object.h"
#include "../IPropertySheet.h"
#include "../interfaces/Interface.h"
#include "../problems/SolutionHost.h"
#include "../documents/DocumentNotifications.h"
#include "../documents/GlobalObjectInterface.h"
#include "../basics/KnownClass.h"
#include "../documents/ObjectTypes.h"
#include "../documents/Singletons.h"
#include "../basics/WorkspaceServices.h"

#include <com/Error.h>
#include <zkhandler.h>

#include <QFile>

namespace kxlib {

ProjectWindow::~ProjectWindow() = default;

namespace ProjectHost {

namespace {

struct Services {
    std::function<void(const QString&, const QString&)> onProjectChanged;
    std::function<void(const QString&)> onProjectDeactivated;
    std::function<bool()> isVisible;
    std::function<QString()> searchEngineVersion;
    std::function<QString()> scriptEngineVersion;
    std::function<int32_t()> interfaceRefreshLevel;
    std::function<std::optional<int32_t>(const QString&)> interfaceChecksum;
    std::function<QString()> projectFolder;
    std::function<void(const QString&)> recycleBin;
    std::function<void(IPropertySheet*)> sheetRefresh;
    std::function<bool(IPropertySheet*)> sheetCommit;
    WindowFactory windowFactory;
    ReportFactory reportFactory;
};

// The slot of the workspace's service root that holds them.
struct ServicesSlot {
    using Value = Services;
};

Services& services()
{
    return WorkspaceServices::Current().get<ServicesSlot>();
}

// The live global object; none before start-up and after shut-down.
com::ComPtr<_GlobalObject> globalObject()
{
    return Utility::SingletonInstance(Utility::Singleton::GlobalObject).as<_GlobalObject>();
}

// The live property sheet; none while nothing made it.
com::ComPtr<_PropertySheet> propertySheet()
{
    return Utility::SingletonInstance(Utility::Singleton::PropertySheet).as<_PropertySheet>();
}

[[noreturn]] void notInProperState()
{
    throw com::Error(zkhandler::kErrInvalidState, QStringLiteral("Object not in proper state."));
}

}  // namespace

void OnProjectChanged(const QString& oldName, const QString& newName)
{
    if (services().onProjectChanged) services().onProjectChanged(oldName, newName);
    else Utility::NotifyDocumentChanged(QStringLiteral("OnProjectChanged"), oldName, newName);
}
void SetOnProjectChanged(std::function<void(const QString&, const QString&)> hook)
{
    services().onProjectChanged = std::move(hook);
}

void OnProjectDeactivated(const QString& name)
{
    if (services().onProjectDeactivated) services().onProjectDeactivated(name);
    else if (auto global = globalObject()) global->OnProjectDeactivated(name);
}
void SetOnProjectDeactivated(std::function<void(const QString&)> hook)
{
    services().onProjectDeactivated = std::move(hook);
}

bool IsVisible()
{
    if (services().isVisible) return services().isVisible();
    const auto global = globalObject();
    return global && global->IsVisible();
}
void SetIsVisible(std::function<bool()> source) { services().isVisible = std::move(source); }

QString SearchEngineVersion()
{
    if (services().searchEngineVersion) return services().searchEngineVersion();
    const auto global = globalObject();
    return global ? global->SearchEngineVersion() : QString();
}
void SetSearchEngineVersion(std::function<QString()> source) { services().searchEngineVersion = std::move(source); }

QString ScriptEngineVersion()
{
    if (services().scriptEngineVersion) return services().scriptEngineVersion();
    const auto global = globalObject();
    return global ? global->ScriptEngineVersion() : QString();
}
void SetScriptEngineVersion(std::function<QString()> source) { services().scriptEngineVersion = std::move(source); }

int32_t InterfaceRefreshLevel()
{
    if (services().interfaceRefreshLevel) return services().interfaceRefreshLevel();
    const auto global = globalObject();
    return global ? global->InterfaceRefreshLevel() : 0;
}
void SetInterfaceRefreshLevel(std::function<int32_t()> source)
{
    services().interfaceRefreshLevel = std::move(source);
}

std::optional<int32_t> InterfaceChecksum(const QString& name)
{
    if (services().interfaceChecksum) return services().interfaceChecksum(name);
    const auto interfaces = SolutionHost::Interfaces();
    const com::ComPtr<_Interface> found = interfaces ? interfaces->Item(com::Variant(name)) : nullptr;
    if (!found) return std::nullopt;
    // Only the library's own interface documents have a file to sum. The
    // class is told from its type, kept per class: a cast across libraries
    // compares type names on every call, and this is asked for every object
    // a search scans.
    if (!IsOfClass<kxlib::Interface>(found.get())) return 0;
    return static_cast<kxlib::Interface*>(found.get())->Checksum();
}
void SetInterfaceChecksum(std::function<std::optional<int32_t>(const QString&)> source)
{
    services().interfaceChecksum = std::move(source);
}

QString ProjectFolder()
{
    if (services().projectFolder) return services().projectFolder();
    return Utility::ObjectTypeOf(kxObjectTypeProject)->FileFolder();
}
void SetProjectFolder(std::function<QString()> source) { services().projectFolder = std::move(source); }

void SendFileToRecycleBin(const QString& path)
{
    if (services().recycleBin) {
        services().recycleBin(path);
        return;
    }
    QFile file(path);
    if (!file.moveToTrash())
        throw com::Error(zkhandler::kErrProblemLog,
                         QStringLiteral("The file '") + path + QStringLiteral("' could not be moved to the trash."));
}
void SetRecycleBin(std::function<void(const QString&)> hook) { services().recycleBin = std::move(hook); }

void RefreshSheet(IPropertySheet* dataSource)
{
    if (services().sheetRefresh) services().sheetRefresh(dataSource);
    else if (auto sheet = propertySheet()) sheet->Refresh(com::ComPtr<IPropertySheet>(dataSource));
}
bool CommitSheet(IPropertySheet* dataSource)
{
    if (services().sheetCommit) return services().sheetCommit(dataSource);
    const auto sheet = propertySheet();
    return sheet ? sheet->CommitChanges(com::ComPtr<IPropertySheet>(dataSource)) : true;
}
void SetSheet(std::function<void(IPropertySheet*)> refresh, std::function<bool(IPropertySheet*)> commit)
{
    services().sheetRefresh = std::move(refresh);
    services().sheetCommit = std::move(commit);
}

std::unique_ptr<ProjectWindow> CreateWindow()
{
    if (!services().windowFactory) notInProperState();
    return services().windowFactory();
}
void SetWindowFactory(WindowFactory factory) { services().windowFactory = std::move(factory); }

com::ComPtr<com::IDispatch> CreateReport(Project* project)
{
    if (!services().reportFactory) notInProperState();
    return services().reportFactory(project);
}
void SetReportFactory(ReportFactory factory) { services().reportFactory = std::move(factory); }

void ResetAll() { services() = Services{}; }

}  // namespace ProjectHost

}  // namespace kxlib
