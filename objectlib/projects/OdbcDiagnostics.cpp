#include "OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

namespace kxlib::odbc {

std::optional<QString> FirstDiagnostic(int16_t handleType, void* handle, const QStringList& skipStates)
{
    for (SQLSMALLINT record = 1;; ++record) {
        // Five characters of SQLSTATE and the terminator; a fresh message
        // buffer for every record.
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                           static_cast<SQLSMALLINT>(sizeof message), &length);
        if (rc != SQL_SUCCESS) return std::nullopt;
        const QString sqlState = QString::fromLatin1(reinterpret_cast<const char*>(state));
        if (sqlState == QLatin1String("01000") || skipStates.contains(sqlState)) continue;
        const int n = std::clamp<int>(length, 0, static_cast<int>(sizeof message) - 1);
        return QString::fromUtf8(reinterpret_cast<const char*>(message), n);
    }
}

bool IsHardFailure(int16_t returnCode)
{
    return returnCode == SQL_ERROR || returnCode == SQL_INVALID_HANDLE;
}

}  // namespace kxlib::odbc
