#pragma once
// Creation of the library's own objects: com::make, which counts each object
// among the library's live objects, as one made through its class factory.

#include <com/Module.h>

namespace kxlib {

using com::make;

}  // namespace kxlib
