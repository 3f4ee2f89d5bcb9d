#include "ODBCResultSet.h"

#include "../TypeLibrary.h"
#include "OdbcDiagnostics.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cmath>

namespace kxlib {

namespace {

constexpr int32_t kRowStep = 64;
constexpr SQLLEN kLongText = 65535;

// Raises the first real diagnostic record of the statement. Without one a
// hard failure still raises "<function> failed.", so a failing call never
// reads as success; informational records alone raise nothing.
void CheckStatus(SQLHSTMT statement, SQLRETURN rc, const char* function, const QStringList& skip = {})
{
    zkhandler::guard(u"ODBCResultSet", u"CheckStatus", [&] {
        if (auto message = odbc::FirstDiagnostic(SQL_HANDLE_STMT, statement, skip))
            throw com::Error(odbc::kErrOdbc, *message);
        if (odbc::IsHardFailure(rc))
            throw com::Error(odbc::kErrOdbc, QString::fromLatin1(function) + QLatin1String(" failed."));
    });
}

com::Error SubscriptOutOfRange()
{
    return com::vbError(9);
}

}  // namespace

const com::CLSID& ODBCResultSet::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{DAA18AF2-F782-42A0-A55C-A2B242D42BAD}"));
    return id;
}

const com::InterfaceDescription& ODBCResultSet::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IODBCResultSet>(QStringLiteral("_ODBCResultSet"))
            .library(&typeLibrary)
            .propget(QStringLiteral("RowCount"), 1, &IODBCResultSet::RowCount)
            .propget(QStringLiteral("ColumnCount"), 2, &IODBCResultSet::ColumnCount)
            .method(QStringLiteral("ColumnName"), 3, &IODBCResultSet::ColumnName, {"iCol"})
            .method(QStringLiteral("ColumnType"), 4, &IODBCResultSet::ColumnType, {"hstmt", "iCol"})
            .method(QStringLiteral("ColumnPrecision"), 5, &IODBCResultSet::ColumnPrecision, {"iCol"})
            .method(QStringLiteral("ColumnScale"), 6, &IODBCResultSet::ColumnScale, {"iCol"})
            .method(QStringLiteral("ColumnAllowNulls"), 7, &IODBCResultSet::ColumnAllowNulls, {"iCol"})
            .method(QStringLiteral("DateValue"), 8, &IODBCResultSet::DateValue, {"iRow", "iCol"})
            .method(QStringLiteral("Value"), 9, &IODBCResultSet::Value, {"iRow", "iCol"});
    return table;
}

void ODBCResultSet::Initialize(void* statementHandle)
{
    zkhandler::guard(u"ODBCResultSet", u"Initialize", [&] {
        auto statement = static_cast<SQLHSTMT>(statementHandle);
        m_columns.clear();
        m_rows.clear();

        // Skip the results without columns (row counts, USE). An error of a
        // later statement ends the search with that error.
        SQLSMALLINT columnCount = 0;
        SQLNumResultCols(statement, &columnCount);
        while (columnCount == 0) {
            const SQLRETURN rc = SQLMoreResults(statement);
            if (rc == SQL_NO_DATA) break;
            if (odbc::IsHardFailure(rc)) KX_CALL(CheckStatus(statement, rc, "SQLMoreResults"));
            SQLNumResultCols(statement, &columnCount);
        }
        if (columnCount <= 0) return;

        m_columns.resize(static_cast<size_t>(columnCount));
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columnCount); ++i) {
            SQLCHAR name[257] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
            SQLULEN size = 0;
            SQLDescribeCol(statement, i, name, 256, &nameLength, &type, &size, &digits, &nullable);
            Column& c = m_columns[i - 1];
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(name), std::clamp<int>(nameLength, 0, 256));
            c.type = type;
            c.size = static_cast<int32_t>(std::min<SQLULEN>(size, INT32_MAX));
            c.scale = digits;
            c.allowNulls = nullable != SQL_NO_NULLS;
        }

        SQLRETURN rc = SQLFetch(statement);
        if (rc != SQL_SUCCESS) KX_CALL(CheckStatus(statement, rc, "SQLFetch"));
        while (rc != SQL_NO_DATA) {
            if (m_rows.size() % kRowStep == 0) m_rows.reserve(m_rows.size() + kRowStep);
            std::vector<com::Variant>& row = m_rows.emplace_back();
            row.reserve(m_columns.size());
            for (size_t j = 0; j < m_columns.size(); ++j)
                row.push_back(KX_CALL(readValue(statement, static_cast<int32_t>(j + 1), m_columns[j])));
            rc = SQLFetch(statement);
            if (rc != SQL_SUCCESS) KX_CALL(CheckStatus(statement, rc, "SQLFetch"));
        }
    });
}

com::Variant ODBCResultSet::readValue(void* statementHandle, int32_t j, const Column& c)
{
    auto statement = static_cast<SQLHSTMT>(statementHandle);
    switch (c.type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_NUMERIC:
    case SQL_BIT: {
        SQLINTEGER number = 0;
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, static_cast<SQLUSMALLINT>(j), SQL_C_LONG, &number,
                                        sizeof number, &indicator);
        if (rc != SQL_SUCCESS) CheckStatus(statement, rc, "SQLGetData");
        // NULL reads as 0 (False), as a NULL text reads as "".
        if (indicator == SQL_NULL_DATA) number = 0;
        if (c.type == SQL_BIT) return com::Variant(number != 0);
        return com::Variant(static_cast<int32_t>(number));
    }
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID:
    case SQL_WLONGVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_WVARCHAR:
        return com::Variant(readText(statement, j));
    default:
        throw com::Error(odbc::kErrOdbc, QStringLiteral("Unsupported datatype (%1).").arg(c.type));
    }
}

QString ODBCResultSet::readText(void* statementHandle, int32_t j)
{
    // The value is read piece by piece until the driver has handed over all
    // of it: the column size counts characters, UTF-8 takes up to four
    // bytes a character, and long columns report no useful size at all.
    auto statement = static_cast<SQLHSTMT>(statementHandle);
    std::vector<char> buffer(static_cast<size_t>(kLongText) + 1);
    QByteArray text;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, static_cast<SQLUSMALLINT>(j), SQL_C_CHAR, buffer.data(),
                                        static_cast<SQLLEN>(buffer.size()), &indicator);
        if (rc == SQL_NO_DATA) break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) CheckStatus(statement, rc, "SQLGetData");
        if (indicator == SQL_NULL_DATA) return QString();
        const auto room = static_cast<SQLLEN>(buffer.size()) - 1;
        if (rc == SQL_SUCCESS_WITH_INFO) {
            // A truncated piece (01004) is expected; any other warning raises.
            CheckStatus(statement, rc, "SQLGetData", {QStringLiteral("01004")});
            if (indicator == SQL_NO_TOTAL || indicator > room) {
                text.append(buffer.data(), room);
                continue;
            }
        }
        text.append(buffer.data(), std::clamp<SQLLEN>(indicator, 0, room));
        break;
    }
    return QString::fromUtf8(text);
}

const ODBCResultSet::Column& ODBCResultSet::column(int32_t iCol) const
{
    if (iCol < 1 || static_cast<size_t>(iCol) > m_columns.size()) throw SubscriptOutOfRange();
    return m_columns[static_cast<size_t>(iCol) - 1];
}

const com::Variant& ODBCResultSet::cell(int32_t iRow, int32_t iCol) const
{
    if (iRow < 1 || static_cast<size_t>(iRow) > m_rows.size()) throw SubscriptOutOfRange();
    if (iCol < 1 || static_cast<size_t>(iCol) > m_columns.size()) throw SubscriptOutOfRange();
    return m_rows[static_cast<size_t>(iRow) - 1][static_cast<size_t>(iCol) - 1];
}

int32_t ODBCResultSet::RowCount()
{
    return zkhandler::guard(u"ODBCResultSet", u"RowCount", [&] { return static_cast<int32_t>(m_rows.size()); });
}

int32_t ODBCResultSet::ColumnCount()
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnCount",
                            [&] { return static_cast<int32_t>(m_columns.size()); });
}

QString ODBCResultSet::ColumnName(int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnName", [&] { return column(iCol).name; });
}

int16_t ODBCResultSet::ColumnType(int32_t, int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnType", [&] { return column(iCol).type; });
}

int32_t ODBCResultSet::ColumnPrecision(int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnPrecision", [&] { return column(iCol).size; });
}

int16_t ODBCResultSet::ColumnScale(int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnScale", [&] { return column(iCol).scale; });
}

bool ODBCResultSet::ColumnAllowNulls(int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"ColumnAllowNulls", [&] { return column(iCol).allowNulls; });
}

com::Variant ODBCResultSet::Value(int32_t iRow, int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"Value", [&] { return cell(iRow, iCol); });
}

com::Date ODBCResultSet::DateValue(int32_t iRow, int32_t iCol)
{
    return zkhandler::guard(u"ODBCResultSet", u"DateValue",
                            [&] { return DecodeTimestamp(com::vb::CStr(cell(iRow, iCol))); });
}

com::Date ODBCResultSet::DecodeTimestamp(const QString& text)
{
    if (text.size() != 23) throw com::vbError(13);
    auto part = [&](int from, int length) {
        bool ok = false;
        const int value = QStringView(text).mid(from, length).toInt(&ok);
        if (!ok) throw com::vbError(13);
        return value;
    };
    int year = part(0, 4);
    int month = part(5, 2);
    const int day = part(8, 2);
    const int seconds = part(11, 2) * 3600 + part(14, 2) * 60 + part(17, 2);

    // Months out of range carry into the year, days into the month, as
    // date arithmetic does.
    const int monthIndex = year * 12 + (month - 1);
    year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    month = monthIndex - year * 12 + 1;
    using namespace std::chrono;
    const sys_days first = sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) / 1);
    const sys_days epoch = sys_days(std::chrono::year(1899) / December / 30);
    const double days = static_cast<double>((first - epoch).count() + (day - 1));
    const double time = static_cast<double>(seconds) / 86400.0;
    const double whole = days + std::floor(time);
    const double fraction = time - std::floor(time);
    // Before the epoch the fraction counts away from zero.
    return com::Date(whole < 0 ? whole - fraction : whole + fraction);
}

KXLIB_CLASS(ODBCResultSet, kNotCreatable)

}  // namespace kxlib
