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

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <basics/InterfaceContracts.h>
#include <documents/GlobalObjectInterface.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>
#include <support/GlobalUtility.h>
#include <support/TypeLib.h>

#include <QString>
#include <optional>

namespace kxlib {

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

}  // namespace kxlib
