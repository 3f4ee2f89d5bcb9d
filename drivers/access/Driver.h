#pragma once
// Driver: the Access 2000 driver's entry object (ProgID kxac90.Driver,
// creatable; default interface _Driver without members, then IDriver).
// Initialize takes the object library's problem log and makes sure Access
// loads the add-in (LoadBehavior 3 under the Office add-in key: read from
// the per-machine key; when it is not 3 it is written there, and where the
// machine's key refuses the write, under the same path of the user's key,
// which Access reads too, so that a user without the right keeps the
// driver). ShutDown saves the profile and takes a fresh own log.
// GetProjectParameters shows the parameters dialog; GetProject hands out
// one Project per parameter text, kept for the Driver's life and found
// again by the text without regard to case, but for its Database item,
// compared exactly: two paths that differ in case are two files here, and
// must not share one Project and its replacements.
//
// Releasing the Driver tears its projects' collections down, breaking the
// project <-> collection cycles.
//
// Access 97 build: Initialize registers no add-in; ShutDown only takes a
// fresh log and the profile is saved when the Driver is released. Its
// default interface offers ProblemLog (get, set), OpenBackendDatabases
// (opens, through the given Access's own first workspace, every Jet file
// its current database links to, each once, retrying a locked one for 5 s
// and logging prbOpenBackendDatabase) and CloseBackendDatabases; nothing
// of the product calls them.
//
// Failures: a missing or old Access 2000 makes GetProjectParameters answer
// false and GetProject Nothing (the requirements problem is logged);
// GetProject passes Project.Initialize's error (-32753 for a bad
// ProjectType) and stores nothing then. Concurrency: the object library's
// thread.

#include "Project.h"

#include <map>
#include <vector>

namespace kxac90 {

// Its members are the Access 97 build's alone (the Access 2000 build's
// _Driver has none): the driver file's problem log, and the back-end
// databases of a running Access held open by the driver.
struct _Driver : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<com::IDispatch> ProblemLog() = 0;
    virtual void putProblemLog(com::IDispatch* value) = 0;
    virtual void OpenBackendDatabases(com::IDispatch* AccessApp) = 0;
    virtual void CloseBackendDatabases() = 0;
};

class Driver : public com::DispatchObject<Driver, _Driver, kxdrv::IDriver> {
public:
    Driver();
    ~Driver() override;

    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog) override;
    void ShutDown() override;
    bool GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName) override;
    com::ComPtr<kxdrv::IProject> GetProject(const QString& ProjectName, const QString& Parameters) override;

    // Access 97 build (see _Driver).
    com::ComPtr<com::IDispatch> ProblemLog() override;
    void putProblemLog(com::IDispatch* value) override;
    void OpenBackendDatabases(com::IDispatch* AccessApp) override;
    void CloseBackendDatabases() override;

    size_t projectCount() const { return m_projects.size(); }
    // The back-ends held open: canonical path -> database (null: failed).
    const std::map<QString, com::ComPtr<com::IDispatch>>& backendDatabases() const { return m_backends; }
    bool backendDatabasesOpen() const { return m_backendsOpen; }

private:
    // The Database item as written, then the whole text case-folded.
    static QString keyOf(const QString& parameters);
    std::map<QString, com::ComPtr<Project>> m_projects;
    std::map<QString, com::ComPtr<com::IDispatch>> m_backends;
    std::vector<QString> m_backendOrder;  // positions of m_backends, first added first
    bool m_backendsOpen = false;
};

// DefaultName of a project over `path`: its file name cut before the last ".".
QString defaultNameOf(const QString& path);

}  // namespace kxac90
