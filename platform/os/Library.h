#pragma once
// Shared libraries loaded at run time (server libraries, stand-in host
// plug-ins, type libraries).
//
// A library is loaded once per file (its canonical path) and never
// unloaded: objects, texts (QStringLiteral data) and code of a library may
// be referenced long after the last call into it. A symbol counts only when
// the library itself defines it: the dynamic loader also finds symbols of a
// library's dependencies, and an entry point that lives in a dependency
// (say, a support library that is a plug-in of its own) must not be taken
// for the library's own.

#include "OsGlobal.h"
#include <QString>

namespace os {

// How loadLibrary finds the library.
enum class LibraryLookup {
    File,        // `path` names a file (relative: to the current folder)
    SearchName,  // as File, except that a name without "/" is found by the
                 // dynamic loader's search rules (LD_LIBRARY_PATH, the cache, ...)
};

// The handle of the library, loaded now or earlier; null when it cannot be
// loaded: `*missing` then tells whether there is no such file (else the
// file is no loadable library), `*errorText` gives the loader's message.
KXOS_API void* loadLibrary(const QString& path, LibraryLookup lookup = LibraryLookup::File,
                           bool* missing = nullptr, QString* errorText = nullptr);

// The address of the export `name` that the library of `handle` defines
// itself; null when it has none.
KXOS_API void* librarySymbol(void* handle, const char* name);

// ---- the modules of a stand-in host instance (HostInstance.h) ----
//
// A module handle is a library handle of loadLibrary; 0 is none.
using HMODULE = void*;

// Inside a stand-in host instance (code running in its HostInstanceScope)
// the instance's program is a loaded module, and its handle is the handle
// of the plug-in that implements the program. `moduleName` names it by its
// file name ("msaccess.exe"; a name without an extension gets ".dll", as on
// Windows) or by the program's full path as the command line gave it, in
// any case and with "" or "/"; an empty name is the program too. Anything
// else, and every name outside an instance, gives 0 with ERROR_MOD_NOT_FOUND:
// no other module of a stand-in process is known.
KXOS_API HMODULE GetModuleHandle(const QString& moduleName);

// The export of `module` with that ordinal: the C symbol "KxOrdinal<n>"
// (decimal, no leading zeros) that the library defines itself, which is how
// a plug-in exports by ordinal. Null with ERROR_INVALID_HANDLE for no
// module, ERROR_PROC_NOT_FOUND for an ordinal it does not export.
KXOS_API void* GetProcAddress(HMODULE module, uint16_t ordinal);

}  // namespace os
