#pragma once
// The type library `kxdrv` (shared library kxdrv40): the late-bound
// description of the four driver interfaces of DriverInterfaces.h and of
// ModeConstants, made from the same C++ declarations so that the two cannot
// drift apart. Each interface's table lists its members in the interfaces'
// table order; a driver class may use a table as its own dispatch table, so
// that late-bound callers reach the same virtual functions.
//
// Failure behaviour: typeLibrary() throws com::Error when the library cannot
// be built (a fault of this file, never of the caller). The tables and the
// library are built once and kept for the life of the process; safe to call
// from any thread.

#include "DriverInterfaces.h"

#include <com/DispatchObject.h>

#if defined(KXDRV_LIBRARY)
#define KXDRV_API Q_DECL_EXPORT
#else
#define KXDRV_API Q_DECL_IMPORT
#endif

namespace kxdrv {

// Lets a member that takes ModeConstants name the enumeration in the type
// library (found by argument-dependent lookup).
constexpr const char* automationTypeName(ModeConstants) { return "ModeConstants"; }

KXDRV_API com::ComPtr<com::ITypeLib> typeLibrary();

KXDRV_API const com::InterfaceTable<IDriver>& driverTable();
KXDRV_API const com::InterfaceTable<IProject>& projectTable();
KXDRV_API const com::InterfaceTable<ICollection>& collectionTable();
KXDRV_API const com::InterfaceTable<IObject>& objectTable();

}  // namespace kxdrv
