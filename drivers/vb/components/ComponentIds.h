#pragma once
// The identifiers of the component classes, which differ between the two
// builds (Build.h).

#include "../Build.h"

#include <com/Types.h>

#include <QString>

namespace kxvb {

// The first text in the VB6 build, the second in the VB5 build.
inline com::GUID byBuild(const char* vb6, const char* vb5)
{
    return com::GUID::fromString(QString::fromLatin1(kBuild.version == 6 ? vb6 : vb5));
}

}  // namespace kxvb
