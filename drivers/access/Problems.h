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

using prbVerifySystemRequirements = driverkit::Problem<_prbVerifySystemRequirements>;
using prbOpenBackendDatabase = driverkit::Problem<_prbOpenBackendDatabase>;
using prbVerifyProcedureName = driverkit::Problem<_prbVerifyProcedureName>;

// The address the SR-1 solution opens.
QString sr1ArticleUrl();

}  // namespace kxac90
