#pragma once
// ODBCResultSet: every row of the first result with columns of one
// statement, fetched completely into memory and converted to VARIANTs.
//
// Made only by ODBCConnection.Execute, which fills it once through
// Initialize; afterwards it never changes, holds no handle and stays valid
// after the statement is freed. Used on one thread.
//
// Failure behaviour: Initialize raises -32767 with the driver's message (no
// "DIAGNOSTIC INFO:" part) for a failed fetch or read, and -32767
// "Unsupported datatype (<code>)." for a column type it cannot read. The
// accessors raise error 9 for a position outside 1..RowCount or
// 1..ColumnCount.

#include "OdbcInterfaces.h"

#include <vector>

namespace kxlib {

class KXLIB_API ODBCResultSet : public com::DispatchObject<ODBCResultSet, IODBCResultSet> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // Library-internal: describes the columns of the first result that has
    // columns and fetches all of its rows from `statement` (an SQLHSTMT).
    void Initialize(void* statement);

    int32_t RowCount() override;
    int32_t ColumnCount() override;
    QString ColumnName(int32_t iCol) override;
    int16_t ColumnType(int32_t hstmt, int32_t iCol) override;
    int32_t ColumnPrecision(int32_t iCol) override;
    int16_t ColumnScale(int32_t iCol) override;
    bool ColumnAllowNulls(int32_t iCol) override;
    com::Date DateValue(int32_t iRow, int32_t iCol) override;
    com::Variant Value(int32_t iRow, int32_t iCol) override;

    // The number of rows the value table has room for (grows 64 at a time).
    int32_t RowCapacity() const { return static_cast<int32_t>(m_rows.capacity()); }

    // The date of an ODBC timestamp text "yyyy-mm-dd hh:mm:ss.fff" (23
    // characters, the fraction dropped); parts out of range carry into the
    // next larger unit. Other texts raise type mismatch (13).
    static com::Date DecodeTimestamp(const QString& text);

private:
    struct Column {
        QString name;
        int16_t type = 0;
        int32_t size = 0;
        int16_t scale = 0;
        bool allowNulls = true;
    };

    const Column& column(int32_t iCol) const;
    const com::Variant& cell(int32_t iRow, int32_t iCol) const;
    com::Variant readValue(void* statement, int32_t j, const Column& c);
    QString readText(void* statement, int32_t j);

    std::vector<Column> m_columns;                 // index 0 is column 1
    std::vector<std::vector<com::Variant>> m_rows;  // index 0 is row 1
};

}  // namespace kxlib
