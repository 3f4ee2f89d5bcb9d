#pragma once
// Driver: the VB driver's entry object (ProgID <project>.Driver,
// creatable; default interface _Driver without members, then IDriver). It
// takes the object library's problem log at Initialize and a fresh own log
// at ShutDown, asks for a project's parameters with the parameters dialog
// and hands out one Project per parameter text. Parameter texts compare
// exactly: two texts that differ in case name two files on this file
// system, so they get two projects with their own bindings and
// replacements.
//
// ShutDown tears every project down (breaking the project <-> collection
// cycles) and drops them; GetProject after ShutDown raises 91. Failures of
// GetProject (a missing project file) and of the dialog reach the caller
// with this library's context line; nothing is stored then. Concurrency:
// the object library's thread.

#include "Project.h"

#include <map>
#include <memory>

namespace kxvb {

class ParametersDialog;

struct _Driver : com::IDispatch {
    static const com::IID& iid();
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

private:
    std::unique_ptr<std::map<QString, com::ComPtr<Project>>> m_projects;
};

// The process's parameters dialog, made at its first use.
ParametersDialog& parametersDialog();

}  // namespace kxvb
