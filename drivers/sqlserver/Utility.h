#pragma once
// The SQL Server driver's names and catalogue helpers: how a name is written
// into a T-SQL text (QuoteName), how a dotted object name is taken apart
// again (ParseName), the name of a storage type code (GetBaseTypeName), a
// table's column names (GetColumnNames) and the stored source text of an
// object (GetText).
//
// Failures: QuoteName, ParseName and GetBaseTypeName accept any input and
// never raise. GetColumnNames and GetText raise the connection's com::Error
// (no connection, a database that does not exist), with the context line of
// "Utility" and the procedure added; nothing is logged.
// Concurrency: the driver's thread (the object library's user-interface
// thread), one call at a time; nothing is cached between calls.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kxlib {
struct IODBCConnection;
}

namespace kxsq70::Utility {

// Bare when the name starts with a letter and holds only letters, digits and
// "_@#$" (the empty name too); else in square brackets with every "]"
// doubled. Reserved words are not recognised: "Order" stays bare.
QString QuoteName(const QString& name);

// The parts of a dotted name, 0-based: "[my.owner].[Order Details]" gives
// "my.owner" and "Order Details"; brackets group, "]]" inside them is one
// "]"; an empty last part is not stored, and the empty name gives one empty
// part. Double quotes are ordinary characters.
QStringList ParseName(const QString& name);

// The name of a storage type code (systypes.type): "int", "datetime" ...;
// "Base type " followed by the code for one the driver does not know.
QString GetBaseTypeName(int32_t type);

// The column names of the table of that name (whatever its owner) in
// column order, at indices 1 to Count; element 0 is present and empty.
void GetColumnNames(kxlib::IODBCConnection* connection, const QString& database, const QString& table,
                    QStringList& columnNames, int32_t& count);

// The source text of an object from syscomments: the rows of each member of
// a numbered group joined, members separated by a "GO" line; "(encrypted)"
// for an encrypted object; empty without rows. One trailing CR LF is cut.
QString GetText(kxlib::IODBCConnection* connection, const QString& database, int32_t objectId);

// The statements the two catalogue helpers run, for tests and traces.
QString ColumnNamesStatement(const QString& database, const QString& table);
QString TextStatement(const QString& database, int32_t objectId);

}  // namespace kxsq70::Utility
