#pragma once
// The driver's state for the whole process: the problem log every problem
// and logged error of the driver goes to (the driver's own until a Driver's
// Initialize hands over the object library's log, its own again after
// ShutDown) and the profiling switch, read once when the library starts.
// The driver's error module (zkhandler) is bound to it when the library is
// loaded.
//
// Failures: none raise; a log that cannot be created (the object library
// not registered) is tried again at its next use, and problemLog() may then
// answer null. Concurrency: the object library's thread.

#include <contracts/ErrorInterfaces.h>
#include <com/DispatchObject.h>
#include <zkhandler.h>

namespace kxsq70::ModuleState {

com::ComPtr<kxlib::IProblemLog> problemLog();
void setProblemLog(com::ComPtr<kxlib::IProblemLog> log);
// A new, empty log of the driver's own.
void resetProblemLog();
bool profiling();
com::ComPtr<kxlib::IProfiler> profiler();
// The error module's binding to this state (bound at load; tests that bind
// another component's bind this one back).
zkhandler::Component errorModuleBinding();

}  // namespace kxsq70::ModuleState
