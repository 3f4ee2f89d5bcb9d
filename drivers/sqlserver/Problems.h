#pragma once
// The driver's four connection problems, logged instead of raised when ODBC
// or a server cannot be reached: prbVerifySystemRequirements,
// prbOpenConnection, prbOpenDatabase and prbSlowConnection; and
// prbRenameIncomplete, logged when a replacement run saved a rename while
// texts that still name the old name could not be saved. Each is a
// creatable class of the driver's type library (kxsq70.<name>) on the kit's
// problem template (driverkit/Problem.h), which states what a problem
// class does, how it travels in its parameter array and how it fails;
// this file holds the driver's kinds. None offers solutions.
//
// Each build has its own class and interface ids (Build.h); the
// requirements problem of the 6.5 build names itself
// ErrCheckSystemRequirements to the error module.

#include "Build.h"
#include "Library.h"

#include <driverkit/Problem.h>

namespace kxsq70 {

struct _prbVerifySystemRequirements : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbOpenConnection : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, int32_t ErrCode,
                            const QString& ErrMsg) = 0;
};
struct _prbOpenDatabase : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, const QString& DatabaseName,
                            int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbSlowConnection : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, int32_t ElapsedTime) = 0;
};

struct _prbRenameIncomplete : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    // Renames: "old to new" joined by ", "; Texts: the objects, joined so.
    virtual void Initialize(const QString& ProjectName, const QString& Renames, const QString& Texts) = 0;
};

using prbVerifySystemRequirements = driverkit::Problem<_prbVerifySystemRequirements>;
using prbOpenConnection = driverkit::Problem<_prbOpenConnection>;
using prbOpenDatabase = driverkit::Problem<_prbOpenDatabase>;
using prbSlowConnection = driverkit::Problem<_prbSlowConnection>;
using prbRenameIncomplete = driverkit::Problem<_prbRenameIncomplete>;

}  // namespace kxsq70
