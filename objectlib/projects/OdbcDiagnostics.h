#pragma once
// Reading ODBC diagnostic records, shared by ODBCConnection and
// ODBCResultSet. Internal to the library.
//
// Failure behaviour: never raises itself; the callers decide what to raise.

#include <QString>
#include <QStringList>
#include <optional>

namespace kxlib::odbc {

// -32767: the error every ODBC failure is raised as.
inline constexpr int32_t kErrOdbc = -32767;

// The first diagnostic record of the handle whose SQLSTATE is not one of
// `skipStates` ("01000", informational messages, always skipped), read
// record by record until SQLGetDiagRec stops returning SQL_SUCCESS; its
// message text. None when there is no such record.
std::optional<QString> FirstDiagnostic(int16_t handleType, void* handle, const QStringList& skipStates = {});

// Whether an ODBC return code is a failure that must never pass silently
// (SQL_ERROR, SQL_INVALID_HANDLE).
bool IsHardFailure(int16_t returnCode);

}  // namespace kxlib::odbc
