#pragma once
// The text and value conversions of the ODBC layer: input strings (SQL_NTS
// or counted), connection-string attributes with {…} values, output buffers
// with truncation, and SQLGetData's conversions with piecewise reads.
// Narrow text is in the client's code page: UTF-8 unless the connection says
// Windows-1252 (CharSet=cp1252 or AutoTranslate=Yes). Input that is not
// valid in it is refused (SqlError 22018 naming the byte), never stored with
// replacement characters. Stateless.
#include "Result.h"
#include "SqlError.h"

#include <QHash>
#include <QString>
#include <sql.h>

namespace sqlsrv {

enum class CodePage { Utf8, Windows1252 };

class OdbcText {
public:
    // The bytes of an input string (SQL_NTS or counted).
    static QByteArray raw(const SQLCHAR* text, SQLINTEGER length);
    // Decodes text of the client; throws SqlError 22018 at the first byte
    // that is not valid UTF-8 (Windows-1252 decodes every byte).
    static QString decode(const QByteArray& bytes, CodePage page);
    // The offset of the first byte that does not start a well-formed UTF-8
    // sequence, or -1 when the bytes are valid UTF-8.
    static qsizetype invalidUtf8(const QByteArray& bytes);
    static QString input(const SQLCHAR* text, SQLINTEGER length, CodePage page = CodePage::Utf8)
    {
        return decode(raw(text, length), page);
    }
    // Text for the client; a character Windows-1252 lacks becomes '?' and sets *lossy.
    static QByteArray encode(const QString& text, CodePage page, bool* lossy = nullptr);
    // The code page a CharSet value names (UTF-8, cp1252 …); throws HY024 for another.
    static CodePage codePageNamed(const QString& charset);
    // A statement text; false when longer than 16 MiB. Throws as decode() does.
    static bool batch(const SQLCHAR* text, SQLINTEGER length, QString& out, CodePage page = CodePage::Utf8);
    // KEY=value;KEY={value};… with keys in capitals; a later key wins.
    static QHash<QString, QString> parseAttributes(const QString& text);
    static QString braced(const QString& value);
    static QString withoutPassword(const QString& text);
    // Copies text into a buffer of `max` bytes (NUL-terminated); `length`
    // gets the full length. Returns whether the text was cut.
    static bool copyOut(const QByteArray& text, SQLCHAR* buffer, SQLLEN max, SQLSMALLINT* length, bool utf8 = true);
    static SQLLEN displaySize(const ResultColumn& c);
    static QByteArray typeName(short sqlType);
    static QString diagnosticText(const Diagnostic& d);
    // The character form of a value: numbers in decimal, bytes in upper-case hex.
    static QByteArray charForm(const QVariant& value, CodePage page = CodePage::Utf8, bool* lossy = nullptr);

    struct GetDataResult {
        SQLRETURN code = SQL_SUCCESS;
        QString state;
        QString message;
    };
    static GetDataResult getData(const QVariant& value, const ResultColumn& column, SQLSMALLINT target,
                                 SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator, qsizetype& offset,
                                 CodePage page = CodePage::Utf8);
};

}  // namespace sqlsrv
