#pragma once
// The driver's three problems, logged instead of raised: an Access 2000
// that is missing or older than SR-1 (prbVerifySystemRequirements), a
// back-end database of linked tables that cannot be opened
// (prbOpenBackendDatabase), and a module with a second procedure of one
// name (prbVerifyProcedureName). Each is a creatable class of the type
// library (kxac90.<name>) on driverkit's problem template: all its state
// travels in its parameters, so the problem log's copy, made by class id,
// describes and offers the same. The solutions are private classes.
//
// Solutions: the requirements problem offers "Install Access 2000" and
// "Obtain the Microsoft Office 2000 SR-1 Update." (the only one that can be
// implemented: it opens the knowledge-base article), the procedure-name
// problem "Remove Ambiguous Names"; the back-end problem none (null). A
// list is made at its first request and kept.
//
// Failures: as driverkit::Problem (9 for a short parameter array, 13 for a
// number that is no whole number). Concurrency: the thread of the instance
// that made the problem.

#include "Build.h"

#include <driverkit/Problem.h>

#include <type_traits>

namespace kxac90 {

struct _prbVerifySystemRequirements : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(int32_t Build) = 0;
};
struct _prbOpenBackendDatabase : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& SourceDBName, int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbVerifyProcedureName : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& ProjectPath, const QString& ModuleName, const QString& ProcedureName) = 0;
};

// The Access 97 build's own classes: its requirements problem (no
// parameter: any readable Access 97 serves), the companion library's two
// reference problems and the one solution "Install Access 97" (creatable
// kxac80.solInstallAccess97, never carried out). prbVerifyReference keeps
// the project's two passwords among its parameters for the problem log's
// copy; neither its task nor its description shows them.
struct _prbVerifySystemRequirements97 : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize() = 0;
};
struct _prbAddReference : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& Path, int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbVerifyReference : com::IDispatch {
    static const com::IID& iid();
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& DatabasePath, const QString& DatabasePassword,
                            const QString& WorkgroupPath, const QString& Username, const QString& Password,
                            const QString& ReferencePath, const QString& GUID) = 0;
};
struct _solInstallAccess97 : com::IDispatch {
    static const com::IID& iid();
};

class solInstallAccess97 : public com::DispatchObject<solInstallAccess97, _solInstallAccess97, kxlib::ISolution> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    QString Name() override;
    QString Description() override;
    bool CanImplement() override { return false; }
    bool Implement() override { return false; }
};

using prbVerifySystemRequirements =
    driverkit::Problem<std::conditional_t<k97, _prbVerifySystemRequirements97, _prbVerifySystemRequirements>>;
using prbAddReference = driverkit::Problem<_prbAddReference>;
using prbVerifyReference = driverkit::Problem<_prbVerifyReference>;
using prbOpenBackendDatabase = driverkit::Problem<_prbOpenBackendDatabase>;
using prbVerifyProcedureName = driverkit::Problem<_prbVerifyProcedureName>;

// The address the SR-1 solution opens.
QString sr1ArticleUrl();

}  // namespace kxac90
