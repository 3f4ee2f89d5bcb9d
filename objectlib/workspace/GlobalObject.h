#pragma once
// GlobalObject: the process-wide services that belong to no document, in
// the one instance that the global start-up creates (singleton row 4):
//   - the state of the workspace window (IsVisible, hWnd) and the change
//     notifications that keep its lists and the class index up to date;
//   - the classification of a live host object against the interface
//     definitions (Classify);
//   - the script engine that checks property scripts (ValidateScript,
//     ScriptEngineVersion);
//   - the list of the type libraries registered on the machine
//     (TypeLibCount, GetTypeLib, RefreshTypeLibs);
//   - the search engine's version and the interface refresh level that the
//     scan caches compare;
//   - the completion sound and the default printer;
//   - the product's own property sheet (IPropertySheet).
// It installs SolutionHost::WorkspaceWindow(), which answers the handle of
// the singleton row's instance while there is one, else 0.
//
// Failure: every member promotes its errors with the context GlobalObject.
// Classify answers with what it finds; ValidateScript reports compile
// errors through its result; GetTypeLib logs a library that cannot be
// loaded (the user may retry) and answers Nothing; OnInterfaceChanged
// never fails for want of the right to write the per-machine level (see
// there).
// Concurrency: user-interface thread only. The refresh level is shared
// between processes through the registry; each increment is atomic.
// Lifetime: the script control, the type-library list and the engine
// version are made on first use and kept until the object goes.

#include "../Kxlib.h"
#include "../IPropertySheet.h"
#include "../basics/InterfaceContracts.h"

#include <com/DispatchObject.h>
#include <support/Collection.h>
#include <support/GlobalUtility.h>
#include <support/TypeLib.h>

#include <QString>
#include <optional>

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

class KXLIB_API GlobalObject : public com::DispatchObject<GlobalObject, _GlobalObject, IPropertySheet> {
public:
    GlobalObject();
    ~GlobalObject() override;
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    bool IsVisible() override;
    void Classify(com::IDispatch* Object, com::ComPtr<_Class>& Class, QString& TypeLibID, QString& ClassID,
                  QString& InterfaceID, QString& ProgID) override;
    bool ValidateScript(ScriptTypeConstants ScriptType, const QString& Script, QString& ErrMsg, int32_t& ErrLine,
                        int32_t& ErrColumn, QString& ErrText) override;
    QString ScriptEngineVersion() override;
    com::ComPtr<com::IDispatch> DefaultPrinter() override;
    int32_t TypeLibCount() override;
    com::ComPtr<zkcom::IKXTypeLib> GetTypeLib(const com::Variant& Index) override;
    QString SearchEngineVersion() override;
    void OnClassChanged(const QString& OldName, const QString& NewName) override;
    void OnPropertyChanged(const QString& OldName, const QString& NewName) override;
    void OnProjectChanged(const QString& OldName, const QString& NewName) override;
    void OnSearchChanged(const QString& OldName, const QString& NewName) override;
    void OnObjectFilterChanged(const QString& OldName, const QString& NewName) override;
    void OnPropertyFilterChanged(const QString& OldName, const QString& NewName) override;
    void OnSubstitutionListChanged(const QString& OldName, const QString& NewName) override;
    void OnProjectDeactivated(const QString& ProjectName) override;
    void RefreshTypeLibs() override;
    void OnInterfaceChanged(const QString& OldName, const QString& NewName) override;
    int32_t InterfaceRefreshLevel() override;
    void NotifyOfTaskCompletion(int32_t ElapsedTime) override;
    int32_t hWnd() override;

    // The product's sheet: eleven locked rows (GlobalObjectSheet.cpp).
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // The folder of the object library's file (the completion sound and the
    // help set lie there).
    static QString LibraryFolder();

private:
    com::ComPtr<com::IDispatch> scriptControl();
    void loadTypeLibs();
    void addBestTypeLib(uintptr_t guidKey, const QString& guid);

    com::ComPtr<com::IDispatch> m_defaultPrinter;
    com::ComPtr<com::IDispatch> m_scriptControl;
    com::ComPtr<zkcom::IKXCollection> m_typeLibs;
    std::optional<QString> m_engineVersion;
    // The late-bound reader Classify asks, made on first use and kept (it
    // holds no state of its own).
    com::ComPtr<zkcom::GlobalUtility> m_utility;
    // The class Classify found last by a class id in the library's own
    // class index, with that index and its generation: while the index has
    // that generation it gives the same entry for the id, and the entry
    // holds the class (ClassIdentifiers::Generation).
    struct FoundByClassId {
        const void* index = nullptr;
        uint64_t generation = 0;
        QString classId;
        _Class* cls = nullptr;
    };
    FoundByClassId m_lastFound;
};

namespace Utility {

// The process's GlobalObject: the instance of its singleton row, made then
// when there is none yet (a row a test overrides gives its own object).
KXLIB_API com::ComPtr<_GlobalObject> GlobalObject();

}  // namespace Utility

}  // namespace kxlib
