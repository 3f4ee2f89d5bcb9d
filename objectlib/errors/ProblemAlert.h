#pragma once
// The problem alert: how the problem log shows a problem to the user and
// learns the choice (OK, Retry, or Abort in diagnostic mode).
//
// The alert window implements this interface and installs its factory;
// until then the log answers through a message box of the modal broker.

#include "../Kxlib.h"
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
    // Replaces the alert (null restores the default alert).
    static void SetFactory(Factory factory);
    // The alert when no factory is set: the alert window installs itself
    // here when the library loads; without one, the message-box alert.
    static void SetDefaultFactory(Factory factory);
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
