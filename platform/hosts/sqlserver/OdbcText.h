#pragma once
// The text and value conversions of the ODBC layer: input strings (SQL_NTS
// or counted), connection-string attributes with {…} values, output buffers
// with truncation, and SQLGetData's conversions with piecewise reads.
// Stateless.
#include "Result.h"

#include <QHash>
#include <QString>
#include <sql.h>

namespace sqlsrv {

class OdbcText {
public:
    static QString input(const SQLCHAR* text, SQLINTEGER length);
    // A statement text; false when longer than 16 MiB.
    static bool batch(const SQLCHAR* text, SQLINTEGER length, QString& out);
    // KEY=value;KEY={value};… with keys in capitals; a later key wins.
    static QHash<QString, QString> parseAttributes(const QString& text);
    static QString braced(const QString& value);
    static QString withoutPassword(const QString& text);
    // Copies text into a buffer of `max` bytes (NUL-terminated); `length`
    // gets the full length. Returns whether the text was cut.
    static bool copyOut(const QByteArray& text, SQLCHAR* buffer, SQLLEN max, SQLSMALLINT* length);
    static SQLLEN displaySize(const ResultColumn& c);
    static QByteArray typeName(short sqlType);
    static QString diagnosticText(const Diagnostic& d);
    // The character form of a value: numbers in decimal, bytes in upper-case hex.
    static QByteArray charForm(const QVariant& value);

    struct GetDataResult {
        SQLRETURN code = SQL_SUCCESS;
        QString state;
        QString message;
    };
    static GetDataResult getData(const QVariant& value, const ResultColumn& column, SQLSMALLINT target,
                                 SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator, qsizetype& offset);
};

}  // namespace sqlsrv
