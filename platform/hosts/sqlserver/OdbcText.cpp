#include "OdbcText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace sqlsrv {

namespace {
constexpr qsizetype kMaxText = 16 * 1024 * 1024;
}

namespace {

// Windows-1252 at 0x80–0x9F; the five bytes it leaves undefined map to the
// C1 controls of the same value, as Windows converts them.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// No overlong forms, surrogates or values past U+10FFFF.
qsizetype OdbcText::invalidUtf8(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) { ++i; continue; }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) { len = 3; lo = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) len = 3;
        else if (c == 0xED) { len = 3; hi = 0x9F; }
        else if (c >= 0xEE && c <= 0xEF) len = 3;
        else if (c == 0xF0) { len = 4; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) { len = 4; hi = 0x8F; }
        else return i;
        if (i + len > n) return i;
        if (p[i + 1] < lo || p[i + 1] > hi) return i;
        for (int k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return i;
        i += len;
    }
    return -1;
}

QByteArray OdbcText::raw(const SQLCHAR* text, SQLINTEGER length)
{
    if (!text) return QByteArray();
    const char* p = reinterpret_cast<const char*>(text);
    if (length == SQL_NTS) return QByteArray(p);
    return QByteArray(p, qMax<SQLINTEGER>(0, length));
}

QString OdbcText::decode(const QByteArray& bytes, CodePage page)
{
    if (page == CodePage::Windows1252) {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            d[i] = c >= 0x80 && c < 0xA0 ? QChar(kHigh1252[c - 0x80]) : QChar(c);
        }
        return out;
    }
    const qsizetype bad = invalidUtf8(bytes);
    if (bad >= 0)
        throw SqlError(0, QStringLiteral("22018"),
                       QStringLiteral("The text is not valid UTF-8 at byte offset %1 (0x%2); a client in Windows-1252 "
                                      "connects with CharSet=cp1252 or AutoTranslate=Yes.")
                           .arg(bad)
                           .arg(static_cast<unsigned char>(bytes[bad]), 2, 16, QLatin1Char('0')),
                       false);
    return QString::fromUtf8(bytes);
}

QByteArray OdbcText::encode(const QString& text, CodePage page, bool* lossy)
{
    if (page == CodePage::Utf8) return text.toUtf8();
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            const char16_t* at = std::find(std::begin(kHigh1252), std::end(kHigh1252), u);
            if (at != std::end(kHigh1252)) b = char(0x80 + (at - kHigh1252));
            else if (lossy) *lossy = true;
        }
        out[i] = b;
    }
    return out;
}

CodePage OdbcText::codePageNamed(const QString& charset)
{
    const QString c = charset.trimmed().toLower();
    if (c.isEmpty() || c == QLatin1String("utf-8") || c == QLatin1String("utf8")) return CodePage::Utf8;
    if (c == QLatin1String("cp1252") || c == QLatin1String("1252") || c == QLatin1String("windows-1252") ||
        c == QLatin1String("cp-1252"))
        return CodePage::Windows1252;
    throw SqlError(0, QStringLiteral("HY024"),
                   QStringLiteral("The character set '%1' is not known; use UTF-8 or cp1252.").arg(charset), false);
}

bool OdbcText::batch(const SQLCHAR* text, SQLINTEGER length, QString& out, CodePage page)
{
    const char* p = reinterpret_cast<const char*>(text);
    const qsizetype n = !p ? 0 : length == SQL_NTS ? qsizetype(strnlen(p, kMaxText + 1)) : qMax<SQLINTEGER>(0, length);
    if (n > kMaxText) return false;
    out = decode(QByteArray(p, n), page);
    return true;
}

QHash<QString, QString> OdbcText::parseAttributes(const QString& text)
{
    QHash<QString, QString> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        qsizetype j = eq + 1;
        QString value;
        if (j < n && text.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            while (j < n && text.at(j) != QLatin1Char(';')) ++j;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(j, end - j);
            j = end;
        }
        if (!key.isEmpty()) out.insert(key, value);
        i = j + 1;
    }
    return out;
}

QString OdbcText::braced(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')) &&
        value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString OdbcText::withoutPassword(const QString& text)
{
    const QHash<QString, QString> attrs = parseAttributes(text);
    // Keep the caller's order of keys.
    QStringList parts;
    QStringList seen;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        const QString key = text.mid(i, eq - i).trimmed();
        const QString upper = key.toUpper();
        if (!upper.isEmpty() && upper != QLatin1String("PWD") && !seen.contains(upper)) {
            seen << upper;
            parts << key + QLatin1Char('=') + braced(attrs.value(upper));
        }
        // Skip the value, braces included.
        qsizetype j = eq + 1;
        if (j < text.size() && text.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < text.size()) {
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('}')) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
        i = semi < 0 ? text.size() : semi + 1;
    }
    return parts.join(QLatin1Char(';'));
}

bool OdbcText::copyOut(const QByteArray& text, SQLCHAR* buffer, SQLLEN max, SQLSMALLINT* length, bool utf8)
{
    if (length) *length = SQLSMALLINT(qMin<qsizetype>(text.size(), 32767));
    if (!buffer || max <= 0) return !text.isEmpty();
    qsizetype n = qMin<qsizetype>(text.size(), max - 1);
    // Never cut a UTF-8 sequence in half.
    if (n < text.size() && utf8)
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return n < text.size();
}

SQLLEN OdbcText::displaySize(const ResultColumn& c)
{
    switch (c.sqlType) {
    case SQL_INTEGER: return 11;
    case SQL_SMALLINT: return 6;
    case SQL_TINYINT: return 3;
    case SQL_BIT: return 1;
    case SQL_NUMERIC: return c.size + 2;
    case SQL_BINARY:
    case SQL_VARBINARY: return c.size * 2;
    case SQL_GUID: return 36;
    default: return c.size;
    }
}

QByteArray OdbcText::typeName(short t)
{
    switch (t) {
    case SQL_INTEGER: return "int";
    case SQL_SMALLINT: return "smallint";
    case SQL_TINYINT: return "tinyint";
    case SQL_BIT: return "bit";
    case SQL_CHAR: return "char";
    case SQL_VARCHAR: return "varchar";
    case SQL_WVARCHAR: return "nvarchar";
    case SQL_WCHAR: return "nchar";
    case SQL_LONGVARCHAR: return "text";
    case SQL_WLONGVARCHAR: return "ntext";
    case SQL_BINARY: return "binary";
    case SQL_VARBINARY: return "varbinary";
    case SQL_GUID: return "uniqueidentifier";
    case SQL_NUMERIC: return "numeric";
    default: return "sql_variant";
    }
}

QString OdbcText::diagnosticText(const Diagnostic& d)
{
    return (d.fromServer ? QStringLiteral("[kxsqlsrv][SQL Server]") : QStringLiteral("[kxsqlsrv]")) + d.text;
}

QByteArray OdbcText::charForm(const QVariant& v, CodePage page, bool* lossy)
{
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().toHex().toUpper();
    if (v.typeId() == QMetaType::QString) return encode(v.toString(), page, lossy);
    if (v.typeId() == QMetaType::Double) return QByteArray::number(v.toDouble(), 'g', 17);
    return QByteArray::number(v.toLongLong());
}

OdbcText::GetDataResult OdbcText::getData(const QVariant& value, const ResultColumn& column, SQLSMALLINT target,
                                          SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator, qsizetype& offset,
                                          CodePage page)
{
    GetDataResult r;
    if (!value.isValid() || value.isNull()) {
        if (offset > 0) return {SQL_NO_DATA, {}, {}};
        if (!indicator) return {SQL_ERROR, QStringLiteral("22002"), QStringLiteral("Indicator variable required but not supplied")};
        *indicator = SQL_NULL_DATA;
        offset = 1;
        return r;
    }
    if (target == SQL_C_DEFAULT) {
        target = column.sqlType == SQL_BINARY || column.sqlType == SQL_VARBINARY ? SQL_C_BINARY : SQL_C_CHAR;
    }
    auto number = [&](bool& ok) -> qlonglong {
        ok = true;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
        if (value.typeId() == QMetaType::Double) return qlonglong(value.toDouble());
        return value.toString().trimmed().toLongLong(&ok);
    };
    switch (target) {
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
    case SQL_C_BIT:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_SBIGINT: {
        if (offset > 0) return {SQL_NO_DATA, {}, {}};
        bool ok = false;
        const qlonglong n = number(ok);
        if (!ok) return {SQL_ERROR, QStringLiteral("22018"), QStringLiteral("Invalid character value for cast specification")};
        const bool small = target == SQL_C_SHORT || target == SQL_C_SSHORT || target == SQL_C_USHORT;
        const bool tiny = target == SQL_C_BIT || target == SQL_C_TINYINT || target == SQL_C_STINYINT || target == SQL_C_UTINYINT;
        if ((small && (n < -32768 || n > 65535)) || (tiny && (n < -128 || n > 255)) ||
            (!small && !tiny && target != SQL_C_SBIGINT && (n < INT32_MIN || n > UINT32_MAX)))
            return {SQL_ERROR, QStringLiteral("22003"), QStringLiteral("Numeric value out of range")};
        if (buffer) {
            if (target == SQL_C_SBIGINT) *static_cast<qint64*>(buffer) = n;
            else if (small) *static_cast<qint16*>(buffer) = qint16(n);
            else if (tiny) *static_cast<qint8*>(buffer) = target == SQL_C_BIT ? qint8(n != 0) : qint8(n);
            else *static_cast<qint32*>(buffer) = qint32(n);
        }
        if (indicator) *indicator = target == SQL_C_SBIGINT ? 8 : small ? 2 : tiny ? 1 : 4;
        offset = 1;
        return r;
    }
    case SQL_C_CHAR:
    case SQL_C_BINARY:
    case SQL_C_WCHAR: {
        QByteArray bytes;
        if (target == SQL_C_BINARY)
            bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : charForm(value);
        else if (target == SQL_C_WCHAR) {
            const QString s = QString::fromUtf8(charForm(value));
            bytes = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        } else {
            bool lossy = false;
            bytes = charForm(value, page, &lossy);
            if (lossy && offset == 0)
                r = {SQL_SUCCESS_WITH_INFO, QStringLiteral("01000"),
                     QStringLiteral("A character that Windows-1252 does not have was sent as '?'.")};
        }
        const qsizetype avail = bytes.size() - offset;
        if (offset > 0 && avail <= 0) return {SQL_NO_DATA, {}, {}};
        if (indicator) *indicator = SQLLEN(avail);
        const qsizetype terminator = target == SQL_C_BINARY ? 0 : target == SQL_C_WCHAR ? 2 : 1;
        qsizetype room = qMax<qsizetype>(0, bufferLength - terminator);
        if (!buffer) room = 0;
        qsizetype n = qMin(room, avail);
        if (n < avail) {
            if (target == SQL_C_CHAR && page == CodePage::Utf8)
                while (n > 0 && (static_cast<unsigned char>(bytes[offset + n]) & 0xC0) == 0x80) --n;
            if (target == SQL_C_WCHAR) n &= ~qsizetype(1);
        }
        if (buffer && bufferLength >= terminator) {
            std::memcpy(buffer, bytes.constData() + offset, size_t(n));
            if (terminator) std::memset(static_cast<char*>(buffer) + n, 0, size_t(terminator));
        }
        if (n < avail) {
            // Nothing was read when the buffer had no room: a probe of the length.
            if (n > 0) offset += n;
            return {SQL_SUCCESS_WITH_INFO, QStringLiteral("01004"), QStringLiteral("String data, right truncation")};
        }
        offset += qMax<qsizetype>(n, 1);
        return r;
    }
    default:
        return {SQL_ERROR, QStringLiteral("07006"), QStringLiteral("Restricted data type attribute violation")};
    }
}

}  // namespace sqlsrv
