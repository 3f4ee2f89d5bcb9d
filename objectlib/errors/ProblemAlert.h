#pragma once
// The problem alert: how the problem log shows a problem to the user and
// learns the choice (OK, Retry, or Abort in diagnostic mode).
//
// The alert window implements this interface; the product states its
// factory in the workspace's service root when the library loads. Without
// it (or where the process cannot build windows) the log answers through a
// message box of the modal broker.

#include <Kxlib.h>
#include <basics/WorkspaceServices.h>
#include <contracts/ErrorInterfaces.h>

#include <functional>
#include <memory>

namespace kxlib {

class KXLIB_API ProblemAlert {
public:
    virtual ~ProblemAlert();
    // Shows the problem modally; Abort and Retry are the user's choice
    // (both False for OK or closing). A failure while preparing the alert
    // (a problem whose Description or Solutions fails) is thrown.
    virtual void Interact(IProblem* problem, bool canRetry, bool& abort, bool& retry) = 0;

    using Factory = std::function<std::unique_ptr<ProblemAlert>()>;
    // The slots of the workspace's service root: an alert put in the
    // window's place (a test's), used wherever it is set; else the alert
    // window, where the process can build windows; else the message box.
    struct FactorySlot {
        using Value = Factory;
    };
    struct WindowSlot {
        using Value = Factory;
    };
    static std::unique_ptr<ProblemAlert> Create();
};

// The alert until the alert window exists: a message box with the problem's
// message (its whole description in diagnostic mode); OK, or Retry and
// Cancel when the caller can retry, and Abort, Retry and Ignore in
// diagnostic mode.
class KXLIB_API MessageBoxProblemAlert : public ProblemAlert {
public:
    void Interact(IProblem* problem, bool canRetry, bool& abort, bool& retry) override;
};

}  // namespace kxlib
