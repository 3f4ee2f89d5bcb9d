#pragma once
// Files held exclusively by a host's own locking, and the probe that honours
// them. The os layer knows no database engine: a host library that holds
// files (the Jet engine of the Access stand-in) installs a check here, and
// every file probe asks each installed check before it looks at the file.
//
// ProbeFileForInput answers what opening an existing file for input and
// closing it again at once would give, without opening it: a host's engine
// may hold locks on the file that closing another descriptor of it in this
// process would drop. Thread-safe: checks may be added, removed and asked
// from any thread; a check runs under no lock of this module and must not
// call back into it.
#include "OsGlobal.h"

#include <QString>

namespace os {

// The file is held by another user in a way that forbids this open.
constexpr DWORD ERROR_SHARING_VIOLATION = 32;

// Answers whether `path` (absolute) is held exclusively by its host.
using ExclusiveHoldCheck = bool (*)(const QString& path);

// Installs a check (again the same check: nothing changes) and removes it;
// a library removes its check before it is unloaded.
KXOS_API void AddExclusiveHoldCheck(ExclusiveHoldCheck check);
KXOS_API void RemoveExclusiveHoldCheck(ExclusiveHoldCheck check);

// Whether some installed check says `path` is held exclusively.
KXOS_API bool IsHeldExclusively(const QString& path);

// ERROR_SUCCESS when the file could be opened for input now;
// ERROR_SHARING_VIOLATION while it is held exclusively; ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND (its folder is missing), ERROR_ACCESS_DENIED (not
// readable, or a folder). Sets the thread's last error to the same code.
KXOS_API DWORD ProbeFileForInput(const QString& path);

// The VB run-time error number an Open statement raises for a code of
// ProbeFileForInput: 0 for success, 53 "File not found", 76 "Path not
// found", 70 "Permission denied" (sharing violation and access denied).
KXOS_API int VbErrorOfFileOpen(DWORD code);

}  // namespace os
