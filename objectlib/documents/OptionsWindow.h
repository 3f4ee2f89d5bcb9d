#pragma once
// The options window as Options.Interact opens it: the workspace part
// states the product's window (frmOptions) in the service root when the
// library is loaded. Interact raises -32750 while nothing is stated.

#include <basics/WorkspaceServices.h>

#include <functional>

namespace kxlib {

// Shows the options window modally over the global options; returns when
// it has closed.
struct OptionsWindowSlot {
    using Value = std::function<void()>;
};

}  // namespace kxlib
