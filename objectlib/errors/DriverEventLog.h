#pragma once
// The driver event log: every call into a driver traced as rows of an
// HTML table in ~/KXDriverEvents.htm, while the per-user switch
// "DriverEventLogging" is on (read once per process at start-up; the
// driver wrappers test Utility::DriverEventLogging before calling these).
//
// The first event of a process overwrites the file (created 0600); later
// events are appended. Texts are HTML-escaped; characters above 255 are
// written as numeric references. A value named "Parameters" is a DataString
// whose enciphered items must not reach the file: it is written as the
// DataString's display text.
//
// Failure: a twelfth parameter raises run-time error 9; a file that cannot
// be written raises the file error 75. No handler of their own: the calling
// wrapper promotes. Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QString>

namespace kxlib::Utility {

KXLIB_API void BeginDriverEvent(const QString& platformName, const QString& callText);
KXLIB_API void AddDriverEventParam(const QString& name, const QString& value, bool highlight);
KXLIB_API void EndDriverEvent();
KXLIB_API void CloseDriverEventLog();

// The file of the log.
KXLIB_API QString DriverEventLogPath();
// Forgets that the log was begun (a new process; tests).
KXLIB_API void ResetDriverEventLog();

}  // namespace kxlib::Utility
