#pragma once
// What the interface definitions call outside themselves: the global
// services object's notifications and type-library look-ups, today's date
// (for the default copyright notice), the interface editor window and the
// two interface reports.
//
// Each lives in a slot of the workspace's service root (WorkspaceServices)
// in use: the product states its own at load (the global services object's
// hooks, the interface editor, the reports); a test puts fakes in a root of
// its own. Where a slot is empty: the notifications do nothing, GetTypeLib
// answers no library, today is the system's date, and opening an editor or
// creating a report raises -32750 ("Object not in proper state.").
//
// Failure behaviour: what a service raises reaches the caller.
// Concurrency: the user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <IPropertySheet.h>

#include <QDate>

#include <functional>
#include <memory>

namespace kxlib {

class Interface;

namespace SchemaServices {

// A compile error of a property script: the engine's message, the line
// (counted from 1 within the script), the column and the offending text.
struct ScriptError {
    QString message;
    int32_t line = 0;
    int32_t column = 0;
    QString text;
};

struct Hooks {
    // GlobalObject.OnInterfaceChanged / OnClassChanged / OnPropertyChanged:
    // (OldName, NewName), OldName empty for an addition, NewName empty for
    // a removal, both equal for a change in place.
    std::function<void(const QString&, const QString&)> interfaceChanged;
    std::function<void(const QString&, const QString&)> classChanged;
    std::function<void(const QString&, const QString&)> propertyChanged;
    // GlobalObject.GetTypeLib: the registered library of that GUID, or none.
    std::function<com::ComPtr<zkcom::IKXTypeLib>(const QString& guid)> getTypeLib;
    // GlobalObject.RefreshTypeLibs.
    std::function<void()> refreshTypeLibs;
    std::function<QDate()> today;
    // GlobalObject.InterfaceRefreshLevel.
    std::function<int32_t()> refreshLevel;
    // The folder of the system-defined interfaces; the object library's own
    // folder unless a test says otherwise.
    std::function<QString()> applicationFolder;
    // GlobalObject.ValidateScript: True when the script compiles in the
    // frame of its kind (ScriptTypeConstants: 0 read, 1 write, 2 count);
    // on False `error` describes the first compile error.
    std::function<bool(int32_t scriptType, const QString& script, ScriptError& error)> validateScript;
    // PropertySheet.Refresh with a definition that changed; empty: the
    // process's sheet, when there is one.
    std::function<void(IPropertySheet* source)> sheetRefresh;
    // GlobalObject.IsVisible (the workspace window is shown); empty: False.
    std::function<bool()> workspaceVisible;
};

// The slot that holds the hooks (empty ones take their default).
struct HooksSlot {
    using Value = Hooks;
};

KXLIB_API void OnInterfaceChanged(const QString& oldName, const QString& newName);
KXLIB_API void OnClassChanged(const QString& oldName, const QString& newName);
KXLIB_API void OnPropertyChanged(const QString& oldName, const QString& newName);
KXLIB_API com::ComPtr<zkcom::IKXTypeLib> GetTypeLib(const QString& guid);
KXLIB_API void RefreshTypeLibs();
KXLIB_API QDate Today();
KXLIB_API int32_t InterfaceRefreshLevel();
KXLIB_API QString ApplicationFolder();
KXLIB_API void RefreshSheet(IPropertySheet* source);
KXLIB_API bool WorkspaceVisible();
// True when no validator is stated (nothing to check the script with).
KXLIB_API bool ValidateScript(int32_t scriptType, const QString& script);
KXLIB_API bool ValidateScript(int32_t scriptType, const QString& script, ScriptError& error);

// The generation of the definitions' look-ups: raised whenever the object
// that a name leads to through Interfaces.Item, an interface's Classes,
// Classes.Item, a class's Properties or Properties.Item may change (an
// entry added, removed or renamed; a list filled, replaced or torn down).
// Whoever keeps what such look-ups answered keeps it only while the
// generation stays the same. Not raised by changes inside a definition
// (its settings), which a kept definition shows as they happen.
KXLIB_API uint64_t DefinitionsGeneration();
KXLIB_API void OnDefinitionsChanged();

}  // namespace SchemaServices

// The interface editor window of one interface.
class KXLIB_API InterfaceEditor {
public:
    virtual ~InterfaceEditor();
    // Shows the window for the interface, modeless, owned by hWndParent.
    virtual void Interact(Interface* target, int32_t hWndParent) = 0;
    // Brings an open window forward (restoring it when minimised).
    virtual void Activate() = 0;
    virtual void UpdateForm() = 0;
    // False when a pending edit could not be committed.
    virtual bool CommitChanges() = 0;
    // Applies the save mode (asking the user for kxUnloadSavePrompt) and
    // closes; False when the user or a failed save refused.
    virtual bool UnloadForm(int32_t save) = 0;

    using Factory = std::function<std::unique_ptr<InterfaceEditor>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    // Raises -32750 when the root in use holds no editor.
    static std::unique_ptr<InterfaceEditor> Create();
};

// The modal script editor of one of a property definition's three scripts
// (ScriptTypeConstants): True when the user closed it with OK on a body
// that compiles, `script` then holding the body; False with `script`
// unchanged otherwise (also when the root in use holds no editor).
class KXLIB_API ScriptEditor {
public:
    virtual ~ScriptEditor();
    virtual bool Interact(_PropertyDefinition* property, int32_t scriptType, bool locked, QString& script) = 0;

    using Factory = std::function<std::unique_ptr<ScriptEditor>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    // Null when the root in use holds no editor.
    static std::unique_ptr<ScriptEditor> Create();
};

// The "Interface Report" and "Interface Diagnostics Report" of an interface.
class KXLIB_API InterfaceReports {
public:
    using Factory = std::function<com::ComPtr<com::IDispatch>(Interface* target, bool diagnostics)>;
    struct FactorySlot {
        using Value = Factory;
    };
    // Raises -32750 when the root in use holds no report.
    static com::ComPtr<com::IDispatch> Create(Interface* target, bool diagnostics);
};

}  // namespace kxlib
