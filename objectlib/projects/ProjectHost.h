#pragma once
// What the project documents and their wrappers call outside themselves:
// the workspace's change notifications and facts (the global object), the
// data store's project folder, the recycle bin, the property sheet, the
// project window and the project report.
//
// Each service may be put in the slot of the workspace's service root in
// use (ServicesSlot, below: a test's fakes in a root of its own); where the
// slot leaves it empty it goes to its owner where one is alive: the notices, IsVisible, the engine
// versions and the refresh level to the global object (the GlobalObject
// singleton), an interface's checksum to its interface document, the
// sheet's Refresh and CommitChanges to the property sheet (the PropertySheet
// singleton, which is not made for them: no sheet shows nothing and holds no
// edits). Without an owner the answer is the least: OnProjectChanged goes
// to the global object by name (Utility::NotifyDocumentChanged), other
// notices do nothing, the workspace window counts as hidden, the engine
// versions are empty and the refresh level 0, an interface's checksum 0,
// Refresh does nothing and CommitChanges answers True. The window and the
// report cannot be created (-32750) while the root holds no factory. The
// project folder is the Project type's folder of the object-type catalogue.
//
// Failure behaviour: what a service of the slot raises reaches the caller.
// Concurrency: the user-interface thread only.

#include <Kxlib.h>

#include <IPropertySheet.h>

#include <com/Dispatch.h>

#include <QString>

#include <functional>
#include <optional>
#include <memory>

namespace kxlib {

class Project;

// The project window as a project drives it.
class KXLIB_API ProjectWindow {
public:
    virtual ~ProjectWindow();
    virtual void Interact(Project* project, int32_t hWndParent) = 0;
    virtual void UpdateForm() = 0;
    virtual bool CommitChanges() = 0;
    // Applies the save mode and closes the window; False when refused.
    virtual bool UnloadForm(int32_t save) = 0;
    virtual void OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName) = 0;
    virtual void OnProjectDeactivated() = 0;
    // Restores a minimised window to its normal state and focuses it.
    virtual void Activate() = 0;
};

namespace ProjectHost {

// GlobalObject.OnProjectChanged(OldName, NewName).
KXLIB_API void OnProjectChanged(const QString& oldName, const QString& newName);
// GlobalObject.OnProjectDeactivated(Name).
KXLIB_API void OnProjectDeactivated(const QString& name);
// GlobalObject.IsVisible: whether the workspace window is shown.
KXLIB_API bool IsVisible();

// GlobalObject.SearchEngineVersion, ScriptEngineVersion and
// InterfaceRefreshLevel: what a cache records of the engines that made it.
KXLIB_API QString SearchEngineVersion();
KXLIB_API QString ScriptEngineVersion();
KXLIB_API int32_t InterfaceRefreshLevel();

// The checksum of a loaded interface by name; no value when the workspace
// has no interface of that name (SolutionHost::Interfaces()).
KXLIB_API std::optional<int32_t> InterfaceChecksum(const QString& name);

// The folder of project files (ObjectTypes.Item(0).FileFolder), without a
// trailing "/".
KXLIB_API QString ProjectFolder();

// Utility.SendFileToRecycleBin: the file goes to the desktop's trash.
// Raises when the file cannot be moved.
KXLIB_API void SendFileToRecycleBin(const QString& path);

// PropertySheet.Refresh and PropertySheet.CommitChanges for a data source.
KXLIB_API void RefreshSheet(IPropertySheet* dataSource);
KXLIB_API bool CommitSheet(IPropertySheet* dataSource);

// A new project window; raises -32750 without a factory.
using WindowFactory = std::function<std::unique_ptr<ProjectWindow>()>;
KXLIB_API std::unique_ptr<ProjectWindow> CreateWindow();

// ProjectReport.Create(Project); raises -32750 without a factory.
using ReportFactory = std::function<com::ComPtr<com::IDispatch>(Project*)>;
KXLIB_API com::ComPtr<com::IDispatch> CreateReport(Project* project);

// What a root of the workspace's services may put in place of the owners
// above; an empty function leaves the call to its owner.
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
struct ServicesSlot {
    using Value = Services;
};

}  // namespace ProjectHost

}  // namespace kxlib
