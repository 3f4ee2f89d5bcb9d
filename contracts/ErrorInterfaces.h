#pragma once
// The contracts of the object library's error handling: problems and
// solutions, the problem log and its entries, the scoped context objects,
// the profiler and the stopwatch.
//
// Header-only, in the contracts target below the error module and the
// object library: the error module that every component compiles into
// itself (shared/zkhandler) and the drivers' problem classes use these
// interfaces without linking the object library; they reach its objects
// only through these interfaces. Parameter arrays (QStringList) travel as
// VT_ARRAY | VT_BSTR, which the automation runtime converts.

#include <com/DispatchObject.h>
#include <com/Variant.h>

#include <QString>
#include <QStringList>

namespace kxlib {

#define KXLIB_DECLARE_IID(text)                                        \
    static const com::IID& iid()                                       \
    {                                                                  \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text)); \
        return id;                                                     \
    }

struct ISolution;
struct ISolutions;

// A remedy that a problem offers.
struct ISolution : com::IDispatch {
    KXLIB_DECLARE_IID("{B2D530F1-16B7-489A-902F-3B3BF80920F1}")
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual bool CanImplement() = 0;
    virtual bool Implement() = 0;
};

// The ordered list of a problem's solutions, keyed by their names.
struct ISolutions : com::IDispatch {
    KXLIB_DECLARE_IID("{02744E02-E938-48AC-B3FC-FC6C770E169B}")
    virtual void Add(ISolution* solution) = 0;
    virtual int32_t Count() = 0;
    // A number selects by position (0 first), a text by name.
    virtual com::ComPtr<ISolution> Item(const com::Variant& index) = 0;
};

// An expected failure, described for the user and copyable through its
// parameters (element 0 empty, elements 1..N the Initialize arguments).
struct IProblem : com::IDispatch {
    KXLIB_DECLARE_IID("{55A58A42-641D-4D18-89F5-3FE2FB527D78}")
    virtual void GetParameters(QStringList& p) = 0;
    virtual void SetParameters(const QStringList& p) = 0;
    virtual QString Task() = 0;
    virtual QString Description() = 0;
    // Null when the problem offers no remedy.
    virtual com::ComPtr<ISolutions> Solutions() = 0;
};

// Builds a description from plain and diagnostic items.
struct IProblemDescription : com::IDispatch {
    KXLIB_DECLARE_IID("{9474C94F-67CE-4F4D-B52F-077116635CB3}")
    virtual void AddText(int32_t newLineCount, const QString& text) = 0;
    virtual void AddDiag(int32_t newLineCount, const QString& text) = 0;
    virtual QString Text() = 0;
};

// One entry of the problem log.
struct IProblemWrapper : com::IDispatch {
    KXLIB_DECLARE_IID("{563B78A3-A0D8-4786-8CBD-5CB4CD3C76C9}")
    virtual QString Task() = 0;
    virtual bool Reviewed() = 0;
    virtual QString OuterContext() = 0;
    virtual QString InnerContext() = 0;
    virtual int32_t OccurrenceCount() = 0;
    virtual QString Description() = 0;
    virtual QString SolutionName(int32_t index) = 0;
    virtual QString SolutionDescription(int32_t index) = 0;
    virtual int32_t SolutionCount() = 0;
    virtual com::Variant CanImplementSolution(int32_t index) = 0;
    virtual bool ImplementSolution(int32_t index) = 0;
    // For the problem log and its window only (not late-bound).
    virtual void Load(IProblem* problem, const QString& outerContext, const QString& innerContext) = 0;
    virtual com::ComPtr<IProblem> Problem() = 0;
    virtual void MarkReviewed() = 0;
};

// The problem log: error contexts, entries and alerts.
struct IProblemLog : com::IDispatch {
    KXLIB_DECLARE_IID("{04B726FC-DBD2-42CD-A374-20BF054936E3}")
    virtual int32_t PushContext(const QString& libName, const QString& moduleName, const QString& procName,
                                bool alerts, bool logging) = 0;
    virtual void PopContext() = 0;
    virtual com::ComPtr<IProblemWrapper> LastProblem() = 0;
    virtual void Clear() = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<IProblemWrapper> Item(const com::Variant& index) = 0;
    virtual void Add(IProblem* problem, const QString& innerContext, bool canRetry, bool& retry) = 0;
    virtual void LogRuntimeError(int32_t errCode, const QString& errMsg, const QString& helpFile,
                                 int32_t helpContextId, const QString& libName, const QString& moduleName,
                                 const QString& procName, int32_t lineNo) = 0;
    virtual void Remove(const com::Variant& index) = 0;
    virtual void Interact() = 0;
    virtual bool Alerts() = 0;
    virtual void putAlerts(bool value) = 0;
    virtual bool Logging() = 0;
    virtual void putLogging(bool value) = 0;
    virtual void SaveAs(const QString& path) = 0;
    virtual QString Summary() = 0;
    virtual QString Text() = 0;
    // Not late-bound: the problem count of the context with this id.
    virtual int32_t ContextProblemCount(int32_t contextId) = 0;
};

// Scoped context objects: their effect ends with their last reference.
struct IEventContext : com::IDispatch {
    KXLIB_DECLARE_IID("{0440940B-B304-4CCF-ABA6-CC40BAB52042}")
    virtual void Initialize(IProblemLog* log, int32_t contextId) = 0;
    virtual int32_t ProblemCount() = 0;
};

struct IAlertSuppressor : com::IDispatch {
    KXLIB_DECLARE_IID("{5A2AAF47-D09B-45B2-BD21-B5516A3D2CF4}")
    virtual void Initialize(IProblemLog* log) = 0;
};

struct ILoggingSuppressor : com::IDispatch {
    KXLIB_DECLARE_IID("{C5FB22DE-F155-42ED-BF9D-1A559501A11D}")
    virtual void Initialize(IProblemLog* log) = 0;
};

// The built-in problems' own interfaces.
struct IprbRuntimeError : com::IDispatch {
    KXLIB_DECLARE_IID("{701C34FD-25EE-4C80-A6F7-64F2C0AF8D32}")
    virtual void Initialize(int32_t errNo, const QString& errMsg, const QString& helpFile, int32_t helpContextId,
                            const QString& libName, const QString& moduleName, const QString& procName,
                            int32_t lineNo) = 0;
};

struct IprbLogProblem : com::IDispatch {
    KXLIB_DECLARE_IID("{275F5A1F-25C3-4E31-AA5B-EF1DBEBFF73B}")
    virtual void Initialize(const QString& innerContext, const QString& problem) = 0;
};

struct ISolViewHelpTopic : com::IDispatch {
    KXLIB_DECLARE_IID("{F3F1F505-77BE-40D9-B93B-13BAB35BA58E}")
    virtual void Initialize(const QString& helpFile, int32_t helpContextId) = 0;
};

struct IsolRequestSupport : com::IDispatch {
    KXLIB_DECLARE_IID("{590CE0CA-F94D-4641-9880-AF399BEAF08F}")
    virtual void Initialize(const QString& supportUrl) = 0;
};

// The per-procedure profiler of a component and its per-site figures.
struct IProfiler : com::IDispatch {
    KXLIB_DECLARE_IID("{45AE79BD-443C-434E-9F22-FB38C625E7A4}")
    virtual void Save() = 0;
    virtual void OnEnterProc(const QString& siteName) = 0;
    virtual void OnExitProc() = 0;
    virtual bool IsEnabled() = 0;
    virtual void putIsEnabled(bool value) = 0;
    virtual QString OutputPath() = 0;
};

struct IProfile : com::IDispatch {
    KXLIB_DECLARE_IID("{AD95DD33-305A-43D4-9CE1-BEE3E52CE976}")
    virtual void Initialize(const QString& name) = 0;
    virtual void OnEnterProc() = 0;
    virtual void OnSuspendProc() = 0;
    virtual void OnResumeProc() = 0;
    virtual void OnExitProc() = 0;
    virtual QString Name() = 0;
    virtual int32_t InvocationCount() = 0;
    virtual double TotalExecutionTime() = 0;
    virtual double MaximumExecutionTime() = 0;
    virtual double TotalActivationTime() = 0;
    virtual void Merge(int32_t count, double dtSum, double dtMax, double dtSumWithChildren) = 0;
};

// The accumulating high-resolution timer.
struct IStopWatch : com::IDispatch {
    KXLIB_DECLARE_IID("{28E15303-BD08-49A7-9C68-44889225507C}")
    virtual void Reset() = 0;
    virtual void Start() = 0;
    virtual void Stopp() = 0;
    virtual double ElapsedTime() = 0;
    virtual double VirtualCpuCycles() = 0;
};

}  // namespace kxlib
