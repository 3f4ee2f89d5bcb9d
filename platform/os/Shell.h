#pragma once
// The shell's program lookup for a document: the program that opening the
// file would start, by its extension's registration under
// HKEY_CLASSES_ROOT (.<ext> -> its class -> shell\open\command).
//
// FindExecutable(file, directory, &result): `file` is taken relative to
// `directory` when it has no folder and a directory is given. Answers a
// value above 32 on success, with `result` the command's program (its
// first token as CommandLineToArgv splits it, "%1" and the arguments
// dropped); 2 (SE_ERR_FNF) when the file does not exist; 31
// (SE_ERR_NOASSOC) when its extension has no open command. `result` is
// empty on failure. Never raises; reads the registry only.

#include "OsGlobal.h"

#include <QString>

namespace os {

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;

KXOS_API int FindExecutable(const QString& file, const QString& directory, QString* result);

}  // namespace os
