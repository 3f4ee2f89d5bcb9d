#pragma once
// Putting a driver object into a mode (idle, read, update) with a failure
// turned into a logged problem instead of an error.
//
// Failure: the driver's error is never raised; it becomes a
// prbSetObjectMode problem logged without retry under
// kxlib.Utility.SetObjectMode, and the answer is False. Only a failure to
// build or log the problem is promoted.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <driverapi/DriverInterfaces.h>

#include <QString>

namespace kxlib::Utility {

// Calls Object->SetMode(Mode): True when the mode was set. The names
// describe the object in the problem: its project, the project's platform
// (the interface that serves it), its collection and its own name.
KXLIB_API bool SetObjectMode(const QString& ProjectName, const QString& PlatformName,
                             const QString& CollectionName, const QString& ObjectName, kxdrv::IObject* Object,
                             kxdrv::ModeConstants Mode);

}  // namespace kxlib::Utility
