#pragma once
// Workspace: the entry object of the library (kxlib.Workspace). It holds no
// state of its own: every member reads or writes the process-wide state of
// Lifecycle.h. Construction runs Utility::GlobalAddRef (its error fails the
// creation), destruction Utility::GlobalRelease. Accessors of classes that
// are not built yet are typed IDispatch.
//
// Failure: members promote with the context Workspace.<member>.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>
#include <IPropertySheet.h>
#include <documents/ObjectTypes.h>
#include "PropertyCache.h"

#include <com/DispatchObject.h>

namespace kxlib {

struct _Workspace : com::IDispatch {
    static const com::IID& iid();
    virtual QString AlternateDataStore() = 0;
    virtual void putAlternateDataStore(const QString& value) = 0;
    virtual bool Unload(int32_t save) = 0;
    virtual com::ComPtr<IProblemLog> ProblemLog() = 0;
    virtual void putrefProblemLog(IProblemLog* value) = 0;
    virtual com::ComPtr<_PropertySheet> PropertySheet() = 0;
    virtual com::ComPtr<com::IDispatch> PrintDialog() = 0;
    virtual bool IsVisible() = 0;
    virtual void Interact(int32_t hWndParent) = 0;
    virtual QString Version() = 0;
    virtual com::ComPtr<_ObjectTypes> ObjectTypes() = 0;
    virtual com::ComPtr<com::IDispatch> Projects() = 0;
    virtual com::ComPtr<_PropertyCache> PropertyCache() = 0;
    virtual com::ComPtr<com::IDispatch> Searches() = 0;
    virtual com::ComPtr<com::IDispatch> ObjectFilters() = 0;
    virtual com::ComPtr<com::IDispatch> PropertyFilters() = 0;
    virtual com::ComPtr<com::IDispatch> SubstitutionLists() = 0;
    virtual com::ComPtr<com::IDispatch> Interfaces() = 0;
    virtual com::ComPtr<com::IDispatch> Options() = 0;
    virtual com::ComPtr<com::IDispatch> AboutDialog() = 0;
    virtual com::ComPtr<com::IDispatch> SelectiveSearchWizard() = 0;
    virtual com::ComPtr<com::IDispatch> InterfaceWizard() = 0;
    virtual com::ComPtr<com::IDispatch> ObjectFilterBuilder() = 0;
    virtual com::ComPtr<com::IDispatch> PropertyFilterBuilder() = 0;
    virtual com::ComPtr<com::IDispatch> UserGuide() = 0;
    virtual com::ComPtr<com::IDispatch> LiveUpdateWizard() = 0;
    virtual com::ComPtr<com::IDispatch> LibraryInterfaces() = 0;
    virtual int32_t hWnd() = 0;
};

class KXLIB_API Workspace : public com::DispatchObject<Workspace, _Workspace> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    Workspace();
    ~Workspace() override;

    QString AlternateDataStore() override;
    void putAlternateDataStore(const QString& value) override;
    bool Unload(int32_t save) override;
    com::ComPtr<IProblemLog> ProblemLog() override;
    void putrefProblemLog(IProblemLog* value) override;
    com::ComPtr<_PropertySheet> PropertySheet() override;
    com::ComPtr<com::IDispatch> PrintDialog() override;
    bool IsVisible() override;
    void Interact(int32_t hWndParent) override;
    QString Version() override;
    com::ComPtr<_ObjectTypes> ObjectTypes() override;
    com::ComPtr<com::IDispatch> Projects() override;
    com::ComPtr<_PropertyCache> PropertyCache() override;
    com::ComPtr<com::IDispatch> Searches() override;
    com::ComPtr<com::IDispatch> ObjectFilters() override;
    com::ComPtr<com::IDispatch> PropertyFilters() override;
    com::ComPtr<com::IDispatch> SubstitutionLists() override;
    com::ComPtr<com::IDispatch> Interfaces() override;
    com::ComPtr<com::IDispatch> Options() override;
    com::ComPtr<com::IDispatch> AboutDialog() override;
    com::ComPtr<com::IDispatch> SelectiveSearchWizard() override;
    com::ComPtr<com::IDispatch> InterfaceWizard() override;
    com::ComPtr<com::IDispatch> ObjectFilterBuilder() override;
    com::ComPtr<com::IDispatch> PropertyFilterBuilder() override;
    com::ComPtr<com::IDispatch> UserGuide() override;
    com::ComPtr<com::IDispatch> LiveUpdateWizard() override;
    com::ComPtr<com::IDispatch> LibraryInterfaces() override;
    int32_t hWnd() override;
};

// The library's version as major, minor and revision joined by points.
KXLIB_API QString SearchEngineVersion();

}  // namespace kxlib
