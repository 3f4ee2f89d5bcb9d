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
// doubled (the 6.5 build: in double quotes, every double quote doubled).
// Reserved words are not recognised: "Order" stays bare.
QString QuoteName(const QString& name);

// The parts of a dotted name, 0-based: "[my.owner].[Order Details]" gives
// "my.owner" and "Order Details"; brackets group, "]]" inside them is one
// "]"; an empty last part is not stored, and the empty name gives one empty
// part. Double quotes are ordinary characters. The 6.5 build groups with
// double quotes ("" inside is one) and takes brackets as ordinary.
QStringList ParseName(const QString& name);

// The name of a storage type code (systypes.type): "int", "datetime" ...;
// "Base type " followed by the code for one the driver does not know.
QString GetBaseTypeName(int32_t type);

// The column names of the table of that name (whatever its owner) in
// column order, at indices 1 to Count; element 0 is present and empty.
void GetColumnNames(kxlib::IODBCConnection* connection, const QString& database, const QString& table,
                    QStringList& columnNames, int32_t& count);

// The source text of an object from syscomments: the rows of each member of
// a numbered group joined, members separated by a "GO" line and an empty
// line after it; "(encrypted)" for an encrypted object; empty without rows.
// A text is returned as stored, its line ends (or their absence) kept.
QString GetText(kxlib::IODBCConnection* connection, const QString& database, int32_t objectId);

// The column of a column's own check constraint (sysconstraints.colid), or
// empty for a table's check; raises the connection's error.
QString GetCheckColumn(kxlib::IODBCConnection* connection, const QString& database, int32_t checkId);

// Rewrites the table and column names in one T-SQL clause (a filter, join
// or check text). With a new table name, an identifier equal to the old
// table name (case-blind) that qualifies a column (table.column,
// owner.table.column) becomes QuoteName(newTable). With a new column name,
// an identifier equal to the old column name (case-blind) that stands last
// in a dotted name or alone becomes QuoteName(newColumn), unless a table
// other than the old or the new table qualifies it (a join clause names two
// tables: the other table's column of that name stays). Keywords, literals
// and comments are left alone. `changed` is set when any token was
// replaced (also by an equal name, whose written form may change). An empty
// clause is returned unchanged. Raises nothing of its own.
void UpdateFilterClause(QString& clause, const QString& oldTable, const QString& newTable, const QString& oldColumn,
                        const QString& newColumn, bool quotedIdentifiers, bool& changed);

// The statements the two catalogue helpers run, for tests and traces.
QString ColumnNamesStatement(const QString& database, const QString& table);
QString TextStatement(const QString& database, int32_t objectId);

}  // namespace kxsq70::Utility
