#pragma once
// Registration of the Access programs and their type libraries (see
// AccessPrograms.cpp); called by kxaccess's DllRegisterServer and
// DllUnregisterServer.

#include <QString>

namespace accplugin {

// `plugin` is kxaccess's own path; false when a registration failed.
bool registerPrograms(const QString& plugin);
void unregisterPrograms();

}  // namespace accplugin
