#pragma once
// Files named by Windows-era project files, found on a case-sensitive file
// system.
//
// resolveReference(folder, reference): the reference without surrounding
// quotes and blanks, "\\" read as "/", relative to `folder` unless it is
// absolute. The path as written when it names a regular file; else each
// part that does not exist as written is matched without regard to case
// against its folder's entries, and exactly one match must exist. Empty
// when nothing (or more than one file) matches, for a drive path ("C:...")
// and for anything but a regular file (a folder, device or FIFO). Reads
// folders only; never raises.

#include "OsGlobal.h"

#include <QString>

namespace os {

KXOS_API QString resolveReference(const QString& folder, const QString& reference);

}  // namespace os
