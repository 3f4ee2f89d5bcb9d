#pragma once
// The VB driver's own data of each host instance: the product's process
// (the driver) and every IDE instance (the add-in). Each item is an
// extension of the plug-in's module state (driverkit/ModuleState.h), made
// at its first use in that instance and dropped with it:
//     ModuleState::current().extension<OptionsSlot>().object
//
// The module state itself is driverkit's: one set per instance, the error
// module (zkhandler) bound to it when the plug-in is loaded (Driver.cpp),
// the sets still there at the process's end kept whole (keepAtProcessEnd),
// tear-downs for what ends with an IDE (Connections and Dispatchers).
// IDE-side objects wrap every member in a driverkit::InstanceGuard.
//
// Concurrency: each set belongs to its instance's thread.

#include <driverkit/ModuleState.h>

#include <com/ClassFactory.h>
#include <com/DispatchObject.h>
#include <com/Error.h>

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace kxvb {

using driverkit::ModuleState;

// The driver's Options object of this instance (Options.h makes it).
struct OptionsSlot {
    com::ComPtr<com::IDispatch> object;
};

// The components of this instance (project file, LF, lower-case name) whose
// update was refused for the user's pending changes: what the object
// library read of them before the edit is stale, so their updates stay
// refused until they are read again. A component whose save failed
// (another program changed its file since the IDE read it) keeps that
// error: its updates are refused with it while the instance runs, read
// again or not.
struct StaleComponents {
    std::map<QString, std::optional<com::Error>> byKey;
};

// The factory of the object library's Scanner in this instance, found once
// (a scan makes one Scanner for each object).
struct ScannerFactory {
    com::ComPtr<com::IClassFactory> factory;
};

// The dispatch ids of the intrinsic control types' properties in this
// instance, by (control type, row), looked up by name once: a type's
// members have the same ids on every control of it.
struct ControlMemberIds {
    std::map<std::pair<int, int>, int32_t> ids;
};

}  // namespace kxvb
