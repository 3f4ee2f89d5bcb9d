#pragma once
// Driver: the SQL Server driver's entry object (kxsq70.Driver, creatable;
// default interface _Driver with VerifySystemRequirements, then IDriver).
// It takes the object library's problem log at Initialize and a new own log
// at ShutDown, and checks once per Driver that ODBC reaches its SQL Server
// driver (VerifySystemRequirements: a failed probe is logged as
// prbVerifySystemRequirements every time and never raised).
//
// GetProjectParameters shows frmProjectParameters once the probe passed
// (without it: False, no dialog, the three texts unchanged); after OK it
// sets DefaultName to the new text's Database and Description to its
// Server, ":" and Database. GetProject hands out one Project per parameter
// text (compared without regard to case), made at the first request and
// kept for the driver's lifetime; a text the project refuses (no numeric
// "LoginTimeout") raises and adds nothing.
//
// Concurrency: the object library's thread; no locks.

#include "Library.h"

#include <driverapi/DriverInterfaces.h>

#include <vector>

namespace kxsq70 {

struct _Driver : com::IDispatch {
    static const com::IID& iid();
    virtual bool VerifySystemRequirements() = 0;
};

class Driver : public com::DispatchObject<Driver, _Driver, kxdrv::IDriver> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ~Driver() override;

    bool VerifySystemRequirements() override;

    void Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog) override;
    void ShutDown() override;
    bool GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName) override;
    com::ComPtr<kxdrv::IProject> GetProject(const QString& ProjectName, const QString& Parameters) override;

private:
    bool m_verified = false;
    // Every project made (a Project), under the parameter text it was made from.
    std::vector<std::pair<QString, com::ComPtr<kxdrv::IProject>>> m_projects;
};

}  // namespace kxsq70
