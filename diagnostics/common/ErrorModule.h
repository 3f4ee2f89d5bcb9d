#pragma once
// The diagnostics' form of the error module: kxshared's zkhandler bound
// without a problem log, and the small helpers every diagnostics
// deliverable shares.
//
// BindErrorModule(project) binds this component's copy of zkhandler once,
// when the component loads: context lines read "<project>.<Class>.<Method>.
// <line>  (4.0.2116)", an error that reaches an event handler is shown as
// "Run-time error <n>: <text>" in an OK-only message box (through the modal
// broker) and ends there, and an invalid case selector raises -32767.
//
// Failure behaviour: the helpers raise com::Error as each one says below,
// promoted from module "zkhandler"; DeleteFolder tells the user of each
// entry it cannot delete and goes on. UI thread only (message boxes).

#include <com/Variant.h>

#include <QString>

#include <cstdint>
#include <source_location>

namespace diag {

// Every diagnostics deliverable carries 4.0.2116.
inline constexpr int32_t kVersionMajor = 4;
inline constexpr int32_t kVersionMinor = 0;
inline constexpr int32_t kVersionRevision = 2116;
// The number of the errors the diagnostics raise themselves.
inline constexpr int32_t kErrDiagnostics = -32767;

void BindErrorModule(const QString& projectName);

// "Run-time error <n>: <text>" in an OK-only box.
void ShowRuntimeError(int32_t number, const QString& description);

// Raises kErrDiagnostics with an empty source and `description`, the line
// of the raise kept for the context line.
[[noreturn]] void Raise(const QString& description, std::source_location where = std::source_location::current());

// Text between double quotes; inner quotes are not doubled. For display
// only: the values of the tests' parameters and results, as the runner's
// detail list shows them and its report writes them (escaped as HTML there);
// never a literal of a script, of SQL or of a command line.
QString Quote(const QString& text);
// The display names of a search operation (0 to 4) and of a text-matching
// method (0 to 7); any other value raises the invalid case selector.
QString OperationName(int32_t operation);
QString MethodName(int32_t textMatching);
int32_t Max(int32_t a, int32_t b);

// Makes every level of `path`; levels that cannot be made are ignored.
void CreateFolder(const QString& path);
// Deletes the folder tree: every listed entry (dot files are hidden and
// stay), a symbolic link as a link, never its target. Each entry that
// cannot be deleted is reported in a message box and skipped.
void DeleteFolder(const QString& path);

namespace detail {
// How DeleteFolder removes a file (::unlink); tests put a failing one in.
using RemoveFile = int (*)(const char* path);
RemoveFile& removeFile();
}  // namespace detail

}  // namespace diag
