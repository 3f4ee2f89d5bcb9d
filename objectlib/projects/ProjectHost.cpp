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

void OnProjectDeactivated(const QString& name)
{
    if (services().onProjectDeactivated) services().onProjectDeactivated(name);
    else if (auto global = globalObject()) global->OnProjectDeactivated(name);
}

bool IsVisible()
{
    if (services().isVisible) return services().isVisible();
    const auto global = globalObject();
    return global && global->IsVisible();
}

QString SearchEngineVersion()
{
    if (services().searchEngineVersion) return services().searchEngineVersion();
    const auto global = globalObject();
    return global ? global->SearchEngineVersion() : QString();
}

QString ScriptEngineVersion()
{
    if (services().scriptEngineVersion) return services().scriptEngineVersion();
    const auto global = globalObject();
    return global ? global->ScriptEngineVersion() : QString();
}

int32_t InterfaceRefreshLevel()
{
    if (services().interfaceRefreshLevel) return services().interfaceRefreshLevel();
    const auto global = globalObject();
    return global ? global->InterfaceRefreshLevel() : 0;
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

QString ProjectFolder()
{
    if (services().projectFolder) return services().projectFolder();
    return Utility::ObjectTypeOf(kxObjectTypeProject)->FileFolder();
}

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

std::unique_ptr<ProjectWindow> CreateWindow()
{
    if (!services().windowFactory) notInProperState();
    return services().windowFactory();
}

com::ComPtr<com::IDispatch> CreateReport(Project* project)
{
    if (!services().reportFactory) notInProperState();
    return services().reportFactory(project);
}


}  // namespace ProjectHost

}  // namespace kxlib
