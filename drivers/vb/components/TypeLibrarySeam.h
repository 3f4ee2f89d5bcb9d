#pragma once
// The driver's type library, as the component classes' interface tables
// name it (local seam until the driver core's lands).

#include <com/TypeInfo.h>

namespace kxvb {

com::ComPtr<com::ITypeLib> typeLibrary();

}  // namespace kxvb
