#pragma once
// Which IDE this copy of the component wrappers serves: the sources are
// compiled once per build, with KXVB_BUILD 6 (kxvb60, VB6) or 5 (kxvb50, VB5).

#ifndef KXVB_BUILD
#error "KXVB_BUILD must be 6 or 5"
#endif

namespace kxvb {

inline constexpr int kBuild = KXVB_BUILD;
static_assert(kBuild == 6 || kBuild == 5, "KXVB_BUILD must be 6 or 5");

}  // namespace kxvb

#include <com/Types.h>

#include <QString>

namespace kxvb {

// The identifier of this build: the first text in the VB6 build, the second
// in the VB5 build.
inline com::GUID byBuild(const char* vb6, const char* vb5)
{
    return com::GUID::fromString(QString::fromLatin1(kBuild == 6 ? vb6 : vb5));
}

}  // namespace kxvb
