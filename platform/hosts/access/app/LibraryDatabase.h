#pragma once
// Library databases whose procedures are native code. A library database
// is a Jet file that names, in its MSysKxDesign rows of kind
// "NativeLibrary", the native libraries it stands for; each name is
// looked up under HKLM\SOFTWARE\Kestrix\StandIns\AccessLibraries\<name>,
// whose values "Plugin" (the shared library's path) and "Entry" (the
// exported function, an AccessLibraryEntry) say what runs. Only names
// registered there run: a library database can never make Access load a
// file it names itself.
//
// Application.Run searches the database's references (last added first is
// not assumed: in their order) for a library that has the procedure and
// calls it inside the instance's scope, its arguments by reference.
// Used on the instance's thread.

#include "AppState.h"

namespace acc {

// The registry key of the native libraries.
QString accessLibrariesKey();

// Writes a new library database at `path` naming the registered native
// library `libraryName` (throws the file's JetError on failure). This is
// how a driver makes its companion library.
void writeLibraryDatabase(const QString& path, jet::Format format, const QString& libraryName);

// The native libraries a library database names (empty for a file that
// is no Jet file or names none).
QStringList nativeLibrariesOf(const QString& path);

// Runs `procedure` of the first registered native library named by one of
// `libraryPaths` that has it; false when none has it. The library's errors
// pass unchanged.
bool runNativeProcedure(AppState& state, com::IDispatch* application, const QStringList& libraryPaths,
                        const QString& procedure, std::vector<com::Variant>& arguments, com::Variant* result);

}  // namespace acc
