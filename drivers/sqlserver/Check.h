#pragma once
// Check: one check constraint of a SQL Server table, reached through the
// table's Checks list (default interface _Check: EnableForInsert,
// EnableForReplication, Name, Text; no IObject). It keeps only its table and
// its name: the flags and the text are read from the server at every call
// (sysconstraints and sysobjects by the constraint's name, row 1).
//
// A write of Text or of a flag re-creates the constraint under the same
// name in one transaction: DROP CONSTRAINT, ADD CONSTRAINT <name> CHECK
// [NOT FOR REPLICATION] <text> [FOR <column>] (a column's own check stays
// that column's: syscolumns.domain and sysconstraints.colid keep naming
// it), and, when it is to be disabled for inserts
// and updates, a separate ALTER TABLE ... NOCHECK CONSTRAINT <name>. The
// other two inputs are read just before. Such writes do not pass through the
// project's replication wrapper. A text is tokenized first and must be one
// parenthesised search condition: a ";", a "GO" line, a line comment, an
// unclosed comment, string or bracket, unbalanced parentheses or anything
// after the condition's closing parenthesis is refused with -32767 and
// nothing is sent. Name (let) renames with sp_rename ('OBJECT') and then
// re-keys the check in its list (letter case alone included).
//
// Failures: a constraint no longer found under its name fails with the
// result set's 9; a server refusal comes back as the first attempt's error
// with everything rolled back. Errors carry "Check.<member>"; after TearDown
// every member raises 91. Concurrency: the object library's thread.
// Lifetime: the check holds its table until TearDown.

#include <com/DispatchObject.h>
#include <com/TypeLibBuilder.h>

#include <QString>

#include <cstdint>

namespace kxsq70 {

class Table;

struct _Check : com::IDispatch {
    static const com::IID& iid();
    virtual bool EnableForInsert() = 0;
    virtual void putEnableForInsert(bool EnableForInsert) = 0;
    virtual bool EnableForReplication() = 0;
    virtual void putEnableForReplication(bool EnableForReplication) = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& Text) = 0;
};

class Check : public com::DispatchObject<Check, _Check> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool EnableForInsert() override;
    void putEnableForInsert(bool EnableForInsert) override;
    bool EnableForReplication() override;
    void putEnableForReplication(bool EnableForReplication) override;
    QString Name() override;
    void putName(const QString& Name) override;
    QString Text() override;
    void putText(const QString& Text) override;

    // Driver-internal.
    void Initialize(Table* table, const QString& name);
    void TearDown();

    // The script that re-creates a constraint (without the USE line): with
    // `resetUser` a SETUSER line first; `enabled` false adds the NOCHECK
    // statement; `replication` false writes NOT FOR REPLICATION; a
    // `column` makes it that column's own check again ("FOR column").
    static QString recreateScript(const QString& owner, const QString& table, const QString& name,
                                  const QString& text, bool enabled, bool replication, bool resetUser,
                                  const QString& column = QString());
    // What follows a check's text when it is a column's own: " FOR column".
    static QString columnClause(const QString& column);

private:
    Table& table();
    int32_t status();
    void recreate(const QString* text, const bool* enabled, const bool* replication);

    com::ComPtr<Table> m_table;
    QString m_name;
};

}  // namespace kxsq70
