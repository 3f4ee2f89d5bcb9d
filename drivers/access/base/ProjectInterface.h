#pragma once
// _Project: the default interface of the driver's live project (Project.h
// at the driver's root, which implements it). The wrappers reach their
// project through it: a table or query wrapper's parent is the project, so
// it asks the project for its database, its Access and its back-ends
// without knowing the class that composes them.
//
// Failures and concurrency: as Project's (the object library's thread).

#include <com/Dispatch.h>

#include <QString>

#include <cstdint>

namespace kxac90 {

struct _Project : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(const QString& ProjectName, const QString& Parameters) = 0;
    virtual QString ProjectPath() = 0;
    virtual int32_t ProjectType() = 0;
    virtual bool IsUnderScc() = 0;
    virtual QString CurrentUser() = 0;
    virtual QString DatabaseUser() = 0;
    virtual com::ComPtr<com::IDispatch> Workspace() = 0;
    virtual com::ComPtr<com::IDispatch> Database() = 0;
    virtual com::ComPtr<com::IDispatch> CurrentDB() = 0;
    virtual com::ComPtr<com::IDispatch> AccessApp() = 0;
    virtual bool AccessAppIsLoaded() = 0;
    virtual void CloseDatabase() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsLocked() = 0;
    virtual bool ExcludeQueryFields() = 0;
    virtual bool ExcludeLinkedTableFields() = 0;
    virtual com::ComPtr<com::IDispatch> Tables() = 0;
    virtual com::ComPtr<com::IDispatch> Queries() = 0;
    virtual com::ComPtr<com::IDispatch> Forms() = 0;
    virtual com::ComPtr<com::IDispatch> Reports() = 0;
    virtual com::ComPtr<com::IDispatch> DataAccessPages() = 0;
    virtual com::ComPtr<com::IDispatch> Macros() = 0;
    virtual com::ComPtr<com::IDispatch> Modules() = 0;
    virtual com::ComPtr<com::IDispatch> Relationships() = 0;
    virtual com::ComPtr<com::IDispatch> ImportSpecs() = 0;
    virtual com::ComPtr<com::IDispatch> CommandBars() = 0;
    virtual com::ComPtr<com::IDispatch> GetCommandBar(const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetDataAccessPage(const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetForm(const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetMacro(const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetModule(const QString& ObjectName) = 0;
    virtual com::ComPtr<com::IDispatch> GetReport(const QString& ObjectName) = 0;
    virtual void OpenBackendDatabases() = 0;
    virtual void CloseBackendDatabases() = 0;
    // Access 97 build: public, the collections call it.
    virtual void CloseAccessApp() = 0;
};

}  // namespace kxac90
