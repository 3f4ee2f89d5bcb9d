#pragma once
// IStatusIndicator: the progress sink of the library's long tasks. A task
// receives it from its caller (optional), calls Update once before each unit
// of work with Cancel False, and leaves its loop at once when the sink set
// Cancel. An object of the class itself is a sink that shows nothing and
// never cancels; windows that show progress implement _IStatusIndicator.
//
// Failure: the class's own Update raises nothing; an implementer's error
// passes to the task like any error of the task.
// Concurrency: the task and the sink share the user-interface thread;
// cancellation is cooperative.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _IStatusIndicator : com::IDispatch {
    static const com::IID& iid();
    virtual void Update(const QString& SiteName, float PercentComplete, bool& Cancel) = 0;
};

class KXLIB_API IStatusIndicator : public com::DispatchObject<IStatusIndicator, _IStatusIndicator> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override;
};

namespace Utility {

// The task's side of the contract: nothing without a sink (false: go on);
// else Update with Cancel False, and the Cancel the sink left (true: stop).
KXLIB_API bool ReportProgress(_IStatusIndicator* sink, const QString& siteName, float percentComplete);

}  // namespace Utility

}  // namespace kxlib
