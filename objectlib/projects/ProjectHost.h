#pragma once
// What the project documents and their wrappers call outside themselves:
// the workspace's change notifications and facts (the global object), the
// data store's project folder, the recycle bin, the property sheet, the
// project window and the project report.
//
// Each service may be installed (tests install fakes); uninstalled, it goes
// to its owner where one is alive: the notices, IsVisible, the engine
// versions and the refresh level to the global object (the GlobalObject
// singleton), an interface's checksum to its interface document, the
// sheet's Refresh and CommitChanges to the property sheet (the PropertySheet
// singleton, which is not made for them: no sheet shows nothing and holds no
// edits). Without an owner the answer is the least: OnProjectChanged goes
// to the global object by name (Utility::NotifyDocumentChanged), other
// notices do nothing, the workspace window counts as hidden, the engine
// versions are empty and the refresh level 0, an interface's checksum 0,
// Refresh does nothing and CommitChanges answers True. The window and the
// report cannot be created (-32750) until their factories are installed. The
// project folder is the Project type's folder of the object-type catalogue.
//
// Failure behaviour: what an installed service raises reaches the caller.
// Concurrency: the user-interface thread only; installing is not meant to
// race with use.

#include "../Kxlib.h"

#include "../IPropertySheet.h"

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
KXLIB_API void SetOnProjectChanged(std::function<void(const QString&, const QString&)> hook);
// GlobalObject.OnProjectDeactivated(Name).
KXLIB_API void OnProjectDeactivated(const QString& name);
KXLIB_API void SetOnProjectDeactivated(std::function<void(const QString&)> hook);
// GlobalObject.IsVisible: whether the workspace window is shown.
KXLIB_API bool IsVisible();
KXLIB_API void SetIsVisible(std::function<bool()> source);

// GlobalObject.SearchEngineVersion, ScriptEngineVersion and
// InterfaceRefreshLevel: what a cache records of the engines that made it.
KXLIB_API QString SearchEngineVersion();
KXLIB_API void SetSearchEngineVersion(std::function<QString()> source);
KXLIB_API QString ScriptEngineVersion();
KXLIB_API void SetScriptEngineVersion(std::function<QString()> source);
KXLIB_API int32_t InterfaceRefreshLevel();
KXLIB_API void SetInterfaceRefreshLevel(std::function<int32_t()> source);

// The checksum of a loaded interface by name; no value when the workspace
// has no interface of that name (SolutionHost::Interfaces()).
KXLIB_API std::optional<int32_t> InterfaceChecksum(const QString& name);
KXLIB_API void SetInterfaceChecksum(std::function<std::optional<int32_t>(const QString&)> source);

// The folder of project files (ObjectTypes.Item(0).FileFolder), without a
// trailing "/".
KXLIB_API QString ProjectFolder();
KXLIB_API void SetProjectFolder(std::function<QString()> source);

// Utility.SendFileToRecycleBin: the file goes to the desktop's trash.
// Raises when the file cannot be moved.
KXLIB_API void SendFileToRecycleBin(const QString& path);
KXLIB_API void SetRecycleBin(std::function<void(const QString&)> hook);

// PropertySheet.Refresh and PropertySheet.CommitChanges for a data source.
KXLIB_API void RefreshSheet(IPropertySheet* dataSource);
KXLIB_API bool CommitSheet(IPropertySheet* dataSource);
KXLIB_API void SetSheet(std::function<void(IPropertySheet*)> refresh, std::function<bool(IPropertySheet*)> commit);

// A new project window; raises -32750 until a factory is installed.
using WindowFactory = std::function<std::unique_ptr<ProjectWindow>()>;
KXLIB_API std::unique_ptr<ProjectWindow> CreateWindow();
KXLIB_API void SetWindowFactory(WindowFactory factory);

// ProjectReport.Create(Project); raises -32750 until installed.
using ReportFactory = std::function<com::ComPtr<com::IDispatch>(Project*)>;
KXLIB_API com::ComPtr<com::IDispatch> CreateReport(Project* project);
KXLIB_API void SetReportFactory(ReportFactory factory);

// Puts every service back to its uninstalled answer (tests).
KXLIB_API void ResetAll();

}  // namespace ProjectHost

}  // namespace kxlib
