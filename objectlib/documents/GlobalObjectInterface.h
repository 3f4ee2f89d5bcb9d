#pragma once
// The interface of the process's global object (_GlobalObject), the
// workspace window's side of its notifications and the accessor of the one
// instance, as the parts below the workspace call them. The workspace part
// implements the interface (workspace/GlobalObject.h) and its singleton row
// makes the instance.
//
// Failure: Utility::GlobalObject raises what the row's factory raises.
// Concurrency: user-interface thread only.
// Lifetime: the instance lives as long as its singleton row keeps it
// (Singletons.h).

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <com/DispatchObject.h>
#include <support/TypeLib.h>

#include <QString>

namespace kxlib {

enum ScriptTypeConstants : int32_t {
    kxScriptTypeRead = 0,
    kxScriptTypeWrite = 1,
    kxScriptTypeCount = 2,
    kxScriptType_Min = 0,
    kxScriptType_Max = 2,
};
constexpr const char* automationTypeName(ScriptTypeConstants) { return "ScriptTypeConstants"; }

// What the workspace window offers the notifications: the window (a QWidget
// of Utility::MainForm) implements it to update its document lists.
class WorkspaceWindowEvents {
public:
    virtual ~WorkspaceWindowEvents() = default;
    virtual void OnProjectChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnProjectDeactivated(const QString& ProjectName) = 0;
    virtual void OnSearchChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnObjectFilterChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnPropertyFilterChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnSubstitutionListChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnInterfaceChanged(const QString& OldName, const QString& NewName) = 0;
};

// Notification arguments: OldName empty and NewName set = added; OldName
// set and NewName empty = removed; both equal = changed in place; both set
// and different = renamed.
struct _GlobalObject : com::IDispatch {
    static const com::IID& iid();
    // True while the workspace window is shown (Utility::MainForm is set).
    virtual bool IsVisible() = 0;
    // Finds the class definition of a live object; all five out-arguments
    // are reset first. See GlobalObjectTypeLibs.cpp for the steps.
    virtual void Classify(com::IDispatch* Object, com::ComPtr<_Class>& Class, QString& TypeLibID,
                          QString& ClassID, QString& InterfaceID, QString& ProgID) = 0;
    // True when the script compiles as the body of its kind's frame; on
    // False the out-arguments describe the first error, ErrLine counted
    // from the script's first line. Nothing of the script runs.
    virtual bool ValidateScript(ScriptTypeConstants ScriptType, const QString& Script, QString& ErrMsg,
                                int32_t& ErrLine, int32_t& ErrColumn, QString& ErrText) = 0;
    // "major.minor.build" of the script engine, "?" for a part it cannot
    // tell; worked out once.
    virtual QString ScriptEngineVersion() = 0;
    // The default printer captured at creation (none without one).
    virtual com::ComPtr<com::IDispatch> DefaultPrinter() = 0;
    virtual int32_t TypeLibCount() = 0;
    // A registered library by 0-based position (a number; outside the list
    // raises -32751 "Index") or by GUID text (case-blind); Nothing when
    // there is none, when it cannot be loaded, or when the file holds
    // another library.
    virtual com::ComPtr<zkcom::IKXTypeLib> GetTypeLib(const com::Variant& Index) = 0;
    // "4.0.2116": the object library's file version without its build part.
    virtual QString SearchEngineVersion() = 0;
    virtual void OnClassChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnPropertyChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnProjectChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnSearchChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnObjectFilterChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnPropertyFilterChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnSubstitutionListChanged(const QString& OldName, const QString& NewName) = 0;
    virtual void OnProjectDeactivated(const QString& ProjectName) = 0;
    // Forgets the type-library list; the next use reads the registry again.
    virtual void RefreshTypeLibs() = 0;
    // Raises the interface refresh level by one (2147483647 wraps to 0):
    // the per-machine value when its key can be written, else the same
    // value under the per-user key; when neither can, logs a run-time
    // error without an alert. Then refreshes the class index and tells the
    // workspace window.
    virtual void OnInterfaceChanged(const QString& OldName, const QString& NewName) = 0;
    // The per-machine level plus the per-user one (missing: 0), wrapping in
    // 32 bits: a user's processes see that user's changes, everyone's see
    // an administrator's.
    virtual int32_t InterfaceRefreshLevel() = 0;
    // A long task ended after ElapsedTime seconds: plays the completion
    // sound when the options ask for it.
    virtual void NotifyOfTaskCompletion(int32_t ElapsedTime) = 0;
    // The workspace window's handle; creates the window (not shown) when
    // there is none.
    virtual int32_t hWnd() = 0;
};

namespace Utility {

// The process's GlobalObject: the instance of its singleton row, made then
// when there is none yet (a row a test overrides gives its own object).
KXLIB_API com::ComPtr<_GlobalObject> GlobalObject();

}  // namespace Utility

}  // namespace kxlib
