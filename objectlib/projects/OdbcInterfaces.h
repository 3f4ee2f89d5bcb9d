#pragma once
// The dispatch interfaces of the ODBC classes: _ODBCConnection and
// _ODBCResultSet. Members are listed in slot order.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

namespace kxlib {

// The in-memory result of one ODBCConnection.Execute. Rows and columns
// count from 1; a position outside 1..RowCount or 1..ColumnCount raises
// error 9 "Subscript out of range".
struct IODBCResultSet : com::IDispatch {
    KXLIB_DECLARE_IID("{9C1B7B0E-5E0F-4F4B-8D55-2C58A7D2B1E1}")
    virtual int32_t RowCount() = 0;
    virtual int32_t ColumnCount() = 0;
    virtual QString ColumnName(int32_t iCol) = 0;
    // The first argument is accepted for callers that pass a statement
    // handle; it is not used.
    virtual int16_t ColumnType(int32_t hstmt, int32_t iCol) = 0;
    virtual int32_t ColumnPrecision(int32_t iCol) = 0;
    virtual int16_t ColumnScale(int32_t iCol) = 0;
    virtual bool ColumnAllowNulls(int32_t iCol) = 0;
    virtual com::Date DateValue(int32_t iRow, int32_t iCol) = 0;
    virtual com::Variant Value(int32_t iRow, int32_t iCol) = 0;
};

// One connection to a database server through the ODBC driver manager.
struct IODBCConnection : com::IDispatch {
    KXLIB_DECLARE_IID("{4E6A2F31-8B0C-4C47-A3E2-7D1F0B9C5A62}")
    virtual void Load() = 0;
    virtual QString BrowseConnect(const QString& connectionString) = 0;
    virtual void ExtractItems(const QString& connectionString, const QString& keyWord, QStringList& itemList,
                              int32_t& itemCount) = 0;
    virtual int32_t LoginTimeout() = 0;
    virtual void putLoginTimeout(int32_t seconds) = 0;
    virtual int32_t LoginID() = 0;
    virtual QString LoginName() = 0;
    virtual int32_t UserID(const QString& databaseName) = 0;
    virtual QString Username(const QString& databaseName) = 0;
    virtual void Activate(const QString& connectionString) = 0;
    virtual void Deactivate() = 0;
    virtual QString ConnectionString() = 0;
    virtual com::ComPtr<IODBCResultSet> Execute(const QString& sql) = 0;
    virtual void ExecuteTransaction(const QString& sql) = 0;
};

}  // namespace kxlib
