#pragma once
// Profile (.ini) files as Windows reads and writes them.
//
// A file name without a folder names a file in the Windows folder:
// $KESTRIX_WINDIR when set, else ~/.config/kestrix/windows. Files are ANSI
// text (Ansi.h); sections "[name]" and "key=value" lines are matched without
// regard to case, blanks around keys and values are ignored. A write
// replaces the file atomically (a companion file renamed over it), keeps
// every other line as it was and creates the file and its folder when
// missing. Lines end CR LF in what is written.
//
// Both functions may be called from any thread; concurrent writers to the
// same file are not coordinated beyond the atomic replacement.

#include "OsGlobal.h"
#include <QString>

namespace os {

// The Windows folder of the stand-ins (see above).
KXOS_API QString windowsFolder();
// The full path a profile function uses for `fileName`.
KXOS_API QString profilePath(const QString& fileName);

// The value of `key` in `section`, or `defaultValue` when the file, the
// section or the key is missing.
KXOS_API QString GetPrivateProfileString(const QString& section, const QString& key,
                                         const QString& defaultValue, const QString& fileName);

// Sets `key` in `section` to `value` (adding the section and key when
// missing). A null `value` removes the key; a null `key` removes the whole
// section. Returns false and sets the last error when the file cannot be
// written (the file is then unchanged).
KXOS_API bool WritePrivateProfileString(const QString& section, const QString& key,
                                        const QString& value, const QString& fileName);

}  // namespace os
