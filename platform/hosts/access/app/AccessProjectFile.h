#pragma once
// The Access project file (9.0): a file of design objects only - forms,
// reports, data access pages, macros and modules, stored as in a database
// (MSysKxDesign and the containers' documents) - in the Jet file layer's
// project format, which DAO and Jet refuse to open as a database (3343).
// Its connect text (NewAccessProject) is kept as the file's property
// "BaseConnectionString" with every password item emptied, and is never
// used: no connection to a server is ever made.
//
// Errors are Jet's (3204 the path exists, 3044 its folder is missing) as
// run-time errors; a failed creation leaves no file. Used by the instance's
// thread.

#include "JetFile.h"

#include <memory>

namespace acc::project {

// `connect` with the value of each password item ("PWD", "Password", "...
// Password") removed; items in braces are kept whole.
QString withoutPasswords(const QString& connect);

// Makes the project file `path` (absolute) for `user`, storing `connect`, and returns it open.
std::unique_ptr<jet::JetFile> create(const QString& path, const QString& connect, const QString& user);

// The connect text a project file keeps ("" when none).
QString storedConnect(const jet::JetFile& file);

}  // namespace acc::project
