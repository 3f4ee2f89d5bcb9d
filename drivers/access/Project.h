#pragma once
// Project: the driver's live project, one per parameter text, made only by
// Driver::GetProject (not creatable; default interface _Project, of
// base/ProjectInterface.h, then IProject). It keeps the project's
// parameters; opens the database through a private DAO engine and
// workspace under the project's workgroup, or takes the database that a
// running Access holds; attaches to an Access that has the file open or
// starts one, and reaches the add-in's Dispatcher inside it; takes and
// releases the Jet lock; makes the project's top-level collections; and
// answers the object library's IProject calls.
//
// Activation: within one span between two ResetActivationFlags the private
// workspace and the Access instance are each tried at most once; a failure
// is remembered until the next reset. Deactivate lets go of the database,
// the workspace, the back-ends and the Access instance (quitting an Access
// the project started, after restoring its "ShowWindowsInTaskbar" option;
// an attached Access gets its option back and the lock released).
//
// Differences from the first design, each a mended fault: the lock lifted
// for the driver's own open is set again (Connection Control 1) after it;
// an attached Access gets its "ShowWindowsInTaskbar" option back when the
// project lets it go; ValidateDispatcher compares the full names exactly
// (two paths that differ in case are two files here); every argument of
// Access's command line is quoted (os::QuoteArgument), so that no path,
// user name or password can add a switch.
//
// Files: "\" is "/"; a back-end's key is its canonical path
// (QFileInfo::canonicalFilePath), so a back-end reached through a symlink
// and directly is one connection, two paths differing in case two.
//
// Access 97 build (a97/Project.cpp): no add-in and no lock. The project
// attaches to an Access 97 that has the file open or starts one, minimises
// it, closes its owned windows, adds the companion library beside the
// driver as a reference of the database (removing an older one of that
// name first; a broken other reference is prbVerifyReference, a failed add
// prbAddReference) and runs its "kxac80_Initialize"; the wrappers are made
// by the companion's "kxac80_Create..." procedures inside Access. Letting
// Access go runs "kxac80_Terminate", removes the reference and quits an
// Access the project started. A database password holding ";" is refused
// (-32767) before anything is opened.
//
// Every member runs in the product's scope (instance 0), also when an
// Access-side wrapper calls back across the boundary.
//
// Failures: Initialize raises -32753 for a ProjectType other than
// database or project; AccessApp raises the start's refusals (-32767 with
// their texts), an error of the lost connection after clearing the
// instance, or -32767 "Unable to start and/or communicate with Access 2000"
// when no Access instance could be had in this activation; the database
// open logs its failures and answers Nothing; IsUnderScc raises -32750 with
// neither a database nor an Access instance. Everything else is promoted
// with this class's context line. Passwords reach no log, trace or
// message. Concurrency: the object library's thread.

#include "Backends.h"
#include "base/Build.h"
#include "base/ProjectInterface.h"

#include <driverapi/DriverInterfaces.h>

#include <com/DispatchObject.h>
#include <com/Variant.h>

#include <QString>

#include <map>

namespace kxac90 {

class Project : public com::DispatchObject<Project, _Project, kxdrv::IProject> {
public:
    Project();
    ~Project() override;

    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(const QString& ProjectName, const QString& Parameters) override;
    QString ProjectPath() override;
    int32_t ProjectType() override;
    bool IsUnderScc() override;
    QString CurrentUser() override;
    QString DatabaseUser() override;
    com::ComPtr<com::IDispatch> Workspace() override;
    com::ComPtr<com::IDispatch> Database() override;
    com::ComPtr<com::IDispatch> CurrentDB() override;
    com::ComPtr<com::IDispatch> AccessApp() override;
    bool AccessAppIsLoaded() override;
    void CloseDatabase() override;
    bool IsUpdatable() override;
    bool IsLocked() override;
    bool ExcludeQueryFields() override;
    bool ExcludeLinkedTableFields() override;
    com::ComPtr<com::IDispatch> Tables() override;
    com::ComPtr<com::IDispatch> Queries() override;
    com::ComPtr<com::IDispatch> Forms() override;
    com::ComPtr<com::IDispatch> Reports() override;
    com::ComPtr<com::IDispatch> DataAccessPages() override;
    com::ComPtr<com::IDispatch> Macros() override;
    com::ComPtr<com::IDispatch> Modules() override;
    com::ComPtr<com::IDispatch> Relationships() override;
    com::ComPtr<com::IDispatch> ImportSpecs() override;
    com::ComPtr<com::IDispatch> CommandBars() override;
    com::ComPtr<com::IDispatch> GetCommandBar(const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetDataAccessPage(const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetForm(const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetMacro(const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetModule(const QString& ObjectName) override;
    com::ComPtr<com::IDispatch> GetReport(const QString& ObjectName) override;
    void OpenBackendDatabases() override;
    void CloseBackendDatabases() override;
    void CloseAccessApp() override;

    // IProject
    void UpdateName(const QString& ProjectName) override;
    QString EnumCollections() override;
    com::ComPtr<kxdrv::ICollection> GetCollection(const QString& CollectionName) override;
    void Deactivate() override;
    void ResetActivationFlags() override;
    QString EnumCommands() override;
    void ExecuteCommand(int32_t Index) override;

    // Breaks the project <-> collection cycles (the Driver's release).
    void TearDown();

    // For C++ callers and tests.
    const QString& projectName() const { return m_projectName; }
    bool startedAccess() const { return m_startedAccess; }
    bool accessActivated() const { return m_accessActivated; }
    com::ComPtr<com::IDispatch> dispatcher() const { return m_dispatcher; }
    // Access 97: the attached Access, without validating it.
    com::ComPtr<com::IDispatch> attachedAccess() const { return m_accessApp; }
    // The back-ends held open: canonical path -> database (null: failed).
    const BackendDatabases& backendDatabases() const { return m_backends; }
    // The name of the last private workspace made.
    const QString& workspaceName() const { return m_workspaceName; }

private:
    com::ComPtr<com::IDispatch> collection(const QString& name);
    void initCollections();
    bool obtainLock(com::IDispatch* accessApp);
    void releaseLock(com::IDispatch* accessApp);
    void setConnectionControl(com::IDispatch* accessApp, int32_t value);
    com::ComPtr<com::IDispatch> startAccess();
    void validateDispatcher();
    void closeAccessApp();
    void attach();
    // Lets go of the database, unclosed, and of its user.
    void forgetDatabase();
    // Logs that the database cannot be opened ("Couldn't open database '"
    // + path + "'." and the reason on a second line) and remembers it:
    // Database() answers no object, without trying again or logging again,
    // until the next ResetActivationFlags. Returns no object.
    com::ComPtr<com::IDispatch> refuseDatabase(int32_t number, const QString& reason);
    com::ComPtr<com::IDispatch> getWrapper(const char16_t* method, const QString& member, const QString& name,
                                           bool passType);
    // Access 97 (a97/Project.cpp).
    void validateAccessApp();
    void initializeAccessApp();
    void addMDEReference();
    void removeMDEReference();
    void dropAttachment();
    com::ComPtr<com::IDispatch> getWrapperOf(const char16_t* method, const QString& procedure, const QString& kind,
                                             const QString& name);

    QString m_projectName;
    int32_t m_projectType = kProjectTypeDatabase;
    QString m_projectPath;
    QString m_databasePassword;
    QString m_workgroup;
    QString m_username;
    QString m_password;
    bool m_excludeQueryFields = true;
    bool m_excludeLinkedTableFields = true;
    bool m_accessActivated = false;
    com::ComPtr<com::IDispatch> m_dispatcher;
    bool m_startedAccess = false;
    com::ComPtr<com::IDispatch> m_cachedCurrentDB;
    QString m_cachedCurrentUser;
    com::ComPtr<com::IDispatch> m_dbEngine;
    bool m_workspaceActivated = false;
    com::ComPtr<com::IDispatch> m_workspace;
    QString m_workspaceName;
    com::ComPtr<com::IDispatch> m_database;
    // m_database is the attached Access's own (CurrentDB): never closed
    // here, and let go, unclosed, once that Access is gone.
    bool m_databaseIsAccess = false;
    bool m_databaseRefused = false;  // the open failed and was logged in this activation
    QString m_databaseUser;
    QString m_accessFullName;
    bool m_isUpdatableKnown = false;
    bool m_isUpdatable = false;
    bool m_isLocked = false;
    bool m_lockTaken = false;  // Connection Control set to 1 by this project
    bool m_isUnderSccKnown = false;
    bool m_isUnderScc = false;
    bool m_collectionsMade = false;
    std::map<QString, com::ComPtr<com::IDispatch>, bool (*)(const QString&, const QString&)> m_collections;
    BackendDatabases m_backends;
    bool m_backendsOpen = false;
    com::Variant m_savedShowWindowsInTaskbar;
    com::ComPtr<com::IDispatch> m_accessApp;  // Access 97: the attached Access
};

// "Kestrix" followed by the tick count: a new workspace name each time.
QString newWorkspaceName();

}  // namespace kxac90
