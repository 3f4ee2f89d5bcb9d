#pragma once
// The driver's type library (kxsq70, built in code and exported by the
// plug-in with KX_EXPORT_TYPELIB) and the plug-in's class table
// (KX_COM_MODULE): Driver and the problems, creatable. Both are made with
// the kit's builders (driverkit/Library.h); the error module is bound to
// the kit's module state when the library is loaded. Every coclass of the
// library carries the creatable flag, as it always has; only the classes
// of the class table can be made by ProgID.
//
// Failures: typeLibrary() throws the builder's com::Error (a fault of the
// tables); it is built once per process and kept. Thread-safe.

#include <driverkit/Library.h>

#include <vector>

namespace kxsq70 {

inline constexpr uint16_t kLibraryMajor = 4;
inline constexpr uint16_t kLibraryMinor = 0;

const com::GUID& libraryId();
com::ComPtr<com::ITypeLib> typeLibrary();
const std::vector<com::ClassEntry>& classTable();

// The enumerations of the type library that no class declares with its
// members (Constants.cpp).
void addBuildConstants(com::TypeLibBuilder& builder);

}  // namespace kxsq70
