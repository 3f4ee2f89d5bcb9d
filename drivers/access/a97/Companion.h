#pragma once
// The companion library of the Access 97 driver: the library database
// kxac8040.mde beside the plug-in, naming the registered native library
// kxac8040 whose entry KxAc80Companion runs its procedures inside Access
// (Application.Run, arguments by reference):
//   kxac80_Initialize(log, number, text): makes the instance's module state
//     and adopts the log given, leaving it in the argument; number 0;
//   kxac80_Terminate(number, text): drops that state; number 0;
//   kxac80_CreateForm | Report | Macro | Module | CommandBar(result): leaves
//     a new, not yet initialised wrapper of the kind in the argument;
//   kxac80_Ping: does nothing (Run compiles the database's code first).
// Any other name is not the companion's (the entry answers false).
//
// Failures: a kind whose wrapper is not available raises -32767 "Not
// available."; a missing argument raises 449. Concurrency: the instance's
// thread, inside its scope.

#include "../base/Build.h"

#include <com/Dispatch.h>
#include <com/Variant.h>

#include <QString>

#include <vector>

namespace kxac90 {

// The driver file's name without "lib" and extension ("kxac8040"), and the
// companion's path beside it ("<folder>/kxac8040.mde").
QString driverFileName();
QString companionPath();

// The companion's procedures, as the entry runs them.
bool runCompanion(com::IDispatch* application, const QString& procedure, std::vector<com::Variant>& arguments,
                  com::Variant* result);

}  // namespace kxac90
