#pragma once
// The driver's state: the kit's module state (driverkit/ModuleState.h),
// one set per host instance; the driver runs in the product's own process,
// so in practice the one set of instance 0. It holds the problem log every
// problem and logged error of the driver goes to (the driver's own until a
// Driver's Initialize hands over the object library's log, its own again
// after ShutDown) and the profiling switch, read once when the set starts.
// The error module is bound to it under this build's project name and
// version when the library is loaded (Library.cpp).

#include <driverkit/ModuleState.h>

namespace kxsq70 {

using driverkit::ModuleState;

}  // namespace kxsq70
