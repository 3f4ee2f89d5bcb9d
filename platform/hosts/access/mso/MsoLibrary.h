#pragma once
// The Office type libraries that describe the command-bar interfaces and
// enumerations: Office 9 (version 2.1) and Office 8 (version 2.0), one
// library id, the same interfaces. Built once, thread-safe.
#include "com/TypeInfo.h"

namespace mso {

com::ComPtr<com::ITypeLib> office9Library();
com::ComPtr<com::ITypeLib> office8Library();

}  // namespace mso
