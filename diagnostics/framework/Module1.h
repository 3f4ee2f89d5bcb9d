#pragma once
// Path helpers of the options: native paths ("/" separators, no drive or
// network form).
//  - NormalizePath: trims blanks and drops trailing "/" (the root "/" stays).
//  - MakeDirectory: creates every missing level; answers "" on success or a
//    message for the user (a level that is a file, one that cannot be
//    created or whose kind cannot be read). Raises only for a fault outside
//    those steps, promoted from Module1.MakeDirectory.

#include "Kxcomd.h"

#include <QString>

namespace kxcomd::Module1 {

KXCOMD_API QString NormalizePath(const QString& path);
KXCOMD_API QString MakeDirectory(const QString& path);

}  // namespace kxcomd::Module1
