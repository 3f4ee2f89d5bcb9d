#pragma once
// The type library `kxtest` of the test driver plug-in kxtestdrv: the
// interfaces of TestInterfaces.h, the enumeration TestEnumConstants, and
// the coclasses Driver (creatable, ProgID kxtest.Driver, implements
// IDriver), Project (IProject), Collection (ICollection), TestObject
// (_TestObject, and IObject), TestComponent and TestComponents. It imports
// kxdrv for the driver interfaces. Built once; throws com::Error when it
// cannot be built.

#include <com/TypeInfo.h>

namespace kxtestdrv {

const com::GUID& libraryId();
inline constexpr uint16_t kLibraryMajor = 1;
inline constexpr uint16_t kLibraryMinor = 0;

com::ComPtr<com::ITypeLib> typeLibrary();

}  // namespace kxtestdrv
