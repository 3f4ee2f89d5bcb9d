#pragma once
// The DAO type library (one per DAO version: 3.5 and 3.6 share their
// interfaces and differ in library id, version and DBEngine class).
#include "com/TypeInfo.h"

namespace dao {

com::ComPtr<com::ITypeLib> daoLibrary();     // DAO 3.6
com::ComPtr<com::ITypeLib> dao35Library();   // DAO 3.5

}  // namespace dao
