#pragma once
// Column: one column of a SQL Server table, reached through the table's
// Columns list (default interface _Column; no IObject, never in a driver
// list). The fields are the column's syscolumns row joined to systypes,
// loaded with the list; after a successful change the column is marked
// unloaded and re-reads its row (by table id and column id) on its next use.
//
// Reads answer from the fields, except DefaultValue, BoundDefault,
// BoundRule, IdentitySeed and IdentityIncrement, which query the server each
// time. A property that does not apply to the column's type (or state)
// raises -32749 "Undefined property.", which the object library counts as
// benign. BoundRule names only a rule bound with sp_bindrule (a domain of
// type 'R'): the column's own CHECK, whose id domain holds as well, reads
// as an empty rule. Every write builds one T-SQL script, frames it with the project's
// Wrap (the replication articles and check constraints that depend on the
// table are dropped before it and re-created after it) and runs it as one
// transaction (Project::ExecuteTransaction).
//
// AllowNulls (let) alters the column under its present type declaration
// (typeDeclaration); the 6.5 build, whose server has no ALTER COLUMN,
// raises 383 (read-only) and sends nothing. DefaultValue (let) drops the
// present default and adds the new one; a DEFAULT constraint keeps its name. The value is a T-SQL
// expression and is tokenized first: one with a ";", a "GO" line, a line
// comment, an unclosed comment, string or bracket, or unbalanced
// parentheses is refused with -32767 and nothing is sent. BoundDefault and
// BoundRule (let) bind or unbind with sp_bindefault / sp_bindrule; a login
// that neither owns the table nor is its database's owner is refused with
// -32767 when another object bears the table's name, and the database owner
// then binds as the table's owner (SETUSER). Name (let) renames with
// sp_rename (a change of letter case alone through a "Temp_Rename_" name),
// then re-keys the column in its list.
//
// Two users: the transaction of a DefaultValue, BoundDefault or BoundRule
// write begins with a batch that holds the column's syscolumns row and
// checks that its default (cdefault) or rule (domain) is still the one read
// with the row; when another user changed it since, the server's error
// (50000, "... was changed by another user since it was read. It was not
// saved.") is raised and nothing is written.
//
// Failures: errors carry "Column.<member>" and keep their number; a column
// gone from the server fails its reload with the result set's 9; after
// TearDown every member raises 91. Concurrency: the object library's
// thread; nothing is locked. Lifetime: the column holds its table until
// TearDown (Columns::TearDown calls it), which breaks the cycle.

#include <com/DispatchObject.h>
#include <driverkit/Library.h>
#include <projects/OdbcInterfaces.h>

#include <QString>

#include <cstdint>

#include "Build.h"

namespace kxsq70 {

class Table;

// The column types by their SQL Server 7 type code (syscolumns.xtype), in
// the library's declaration order. The 6.5 build numbers them as SQL Server
// 6.5's systypes.usertype numbers its base types, and its type tests
// compare those with the column's syscolumns.type, the storage code (39
// for varchar), which is none of them; the five types SQL Server 6.5 lacks
// (bit, nchar, ntext, nvarchar, uniqueidentifier) are not in its library
// and have numbers no column has.
enum DataTypeConstants : int32_t {
    DataType_binary = k65 ? 3 : 173,
    DataType_bit = k65 ? -104 : 104,
    DataType_char = k65 ? 1 : 175,
    DataType_datetime = k65 ? 12 : 61,
    DataType_decimal = k65 ? 24 : 106,
    DataType_float = k65 ? 8 : 62,
    DataType_image = k65 ? 20 : 34,
    DataType_int = k65 ? 7 : 56,
    DataType_money = k65 ? 11 : 60,
    DataType_nchar = k65 ? -239 : 239,
    DataType_ntext = k65 ? -99 : 99,
    DataType_numeric = k65 ? 10 : 108,
    DataType_nvarchar = k65 ? -231 : 231,
    DataType_real = k65 ? 23 : 59,
    DataType_smalldatetime = k65 ? 22 : 58,
    DataType_smallint = k65 ? 6 : 52,
    DataType_smallmoney = k65 ? 21 : 122,
    DataType_text = k65 ? 19 : 35,
    DataType_timestamp = k65 ? 80 : 189,
    DataType_tinyint = k65 ? 5 : 48,
    DataType_uniqueidentifier = k65 ? -36 : 36,
    DataType_varbinary = k65 ? 4 : 165,
    DataType_varchar = k65 ? 2 : 167,
};

struct _Column : com::IDispatch {
    static const com::IID& iid();
    virtual bool AllowNulls() = 0;
    virtual void putAllowNulls(bool AllowNulls) = 0;
    virtual QString BoundDefault() = 0;
    virtual void putBoundDefault(const QString& BoundDefault) = 0;
    virtual QString DataType() = 0;
    virtual QString DefaultValue() = 0;
    virtual void putDefaultValue(const QString& DefaultValue) = 0;
    virtual bool Identity() = 0;
    virtual int32_t IdentityIncrement() = 0;
    virtual int32_t IdentitySeed() = 0;
    virtual bool IsRowGuid() = 0;
    virtual void putIsRowGuid(bool IsRowGuid) = 0;
    virtual int32_t Length() = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual int32_t NumericPrecision() = 0;
    virtual int32_t NumericScale() = 0;
    virtual QString BoundRule() = 0;
    virtual void putBoundRule(const QString& BoundRule) = 0;
};

// One column's row: syscolumns colid, cdefault, colstat, systypes name,
// syscolumns domain, length, name, prec, scale, status, xtype.
struct ColumnRow {
    int32_t columnId = 0;
    int32_t defaultId = 0;
    int32_t columnFlags = 0;
    QString dataType;
    int32_t ruleId = 0;
    int32_t length = 0;
    QString name;
    int32_t precision = 0;
    int32_t scale = 0;
    int32_t status = 0;
    int32_t typeCode = 0;
};

class Column : public com::DispatchObject<Column, _Column> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool AllowNulls() override;
    void putAllowNulls(bool AllowNulls) override;
    QString BoundDefault() override;
    void putBoundDefault(const QString& BoundDefault) override;
    QString DataType() override;
    QString DefaultValue() override;
    void putDefaultValue(const QString& DefaultValue) override;
    bool Identity() override;
    int32_t IdentityIncrement() override;
    int32_t IdentitySeed() override;
    bool IsRowGuid() override;
    void putIsRowGuid(bool IsRowGuid) override;
    int32_t Length() override;
    QString Name() override;
    void putName(const QString& Name) override;
    int32_t NumericPrecision() override;
    int32_t NumericScale() override;
    QString BoundRule() override;
    void putBoundRule(const QString& BoundRule) override;

    // Driver-internal. Initialize stores the row (the column starts
    // loaded); TearDown lets the table go; Load re-reads the row.
    void Initialize(Table* table, int32_t tableId, const ColumnRow& row);
    void TearDown();
    void Load();

    // The statements and pieces the column sends, for tests and traces.
    // The lines (after USE) of the select that loads the table's columns
    // (colid first) or, with a column id, that column.
    static QStringList selectLines(int32_t tableId, int32_t columnId = 0);
    // One row of that select (the list's, with colid first, or a column's).
    static ColumnRow rowOf(kxlib::IODBCResultSet& rows, int32_t row, bool withColumnId);
    // The type as an ALTER COLUMN declares it: char, varchar, binary and
    // varbinary with their length, nchar and nvarchar with half of it (the
    // length is in bytes), decimal and numeric with precision and scale, a
    // user-defined type (a type name that is not the built-in name of the
    // type code) by its name alone, every other type bare.
    static QString typeDeclaration(const ColumnRow& row);
    // The built-in name of a type code ("varchar"), empty for an unknown one.
    static QString typeName(int32_t typeCode);
    // The rename of a column: `prefix` is "<owner>.<table>." as written in
    // the statement (QuoteName'd), `temp` the name a change of letter case
    // alone passes through (temporaryName: "Temp_Rename_" and 32 upper-case
    // hexadecimal digits of a new GUID; in the 6.5 build the first 18 of
    // them, as SQL Server 6.5 takes no name longer than 30 characters).
    static QString renameScript(const QString& prefix, const QString& oldName, const QString& newName,
                                const QString& temp);
    static QString temporaryName();

private:
    Table& table();
    void ensureLoaded();
    // `guard`, when given, is the transaction's first batch (unchangedGuard).
    void change(const QString& script, const QString& newName = QString(), const QString& guard = QString());
    // A batch that raises "The <what> of <column> was changed by another
    // user since it was read. It was not saved." unless the column's
    // `catalogColumn` in syscolumns still holds `value`, as read with the row.
    QString unchangedGuard(const char16_t* catalogColumn, int32_t value, const QString& what);
    QString queryName(const QStringList& lines, bool& found);
    void bind(const char16_t* member, bool rule, const QString& value);

    com::ComPtr<Table> m_table;
    int32_t m_tableId = 0;
    ColumnRow m_row;
    bool m_loaded = false;
};

// The coclasses, interfaces and DataTypeConstants of Column and Columns.
void addColumnTypes(driverkit::LibraryBuilder& builder);

}  // namespace kxsq70
