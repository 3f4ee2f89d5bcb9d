#pragma once
// Relationship: one foreign-key constraint of a table (default interface
// _Relationship), made by Relationships with the constraint's id and name.
// Every property asks the server at each read, finding the constraint by
// its id:
// - EnableForInsert / EnableForReplication: sysconstraints.status bit 16384
//   / 2097152 clear;
// - KeyColumns / ReferencedColumns: the names of the key columns of this
//   table / of the referenced table, joined by ", ", from fkey1..fkey16 /
//   rkey1..rkey16 up to the first 0; each column id is looked up among the
//   columns of the referencing / referenced table by id (fkeyid / rkeyid),
//   so dropped columns and other owners' same-named tables do not mislead;
// - ReferencedTable: the referenced table's bare name;
// - Name: sysobjects by the constraint id.
// Name let renames the constraint with sp_rename '<table owner>.<name>'
// (type OBJECT) and, once that succeeded, re-keys it in the table's
// Relationships.
//
// Failures: errors carry "Relationship.<member>"; a query without a row (a
// constraint dropped on the server) raises the result set's 9, and so does
// a column id the table has no column of; after TearDown every member that
// reads the server raises 91. A failed rename leaves the stored name and
// the key. Concurrency: the object library's thread.

#include <com/DispatchObject.h>

namespace kxsq70 {

class Table;

struct _Relationship : com::IDispatch {
    static const com::IID& iid();
    virtual bool EnableForInsert() = 0;
    virtual bool EnableForReplication() = 0;
    virtual QString KeyColumns() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual QString ReferencedColumns() = 0;
    virtual QString ReferencedTable() = 0;
};

class Relationship : public com::DispatchObject<Relationship, _Relationship> {
public:
    Relationship();
    ~Relationship() override;
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Relationship>& dispatchTable();

    bool EnableForInsert() override;
    bool EnableForReplication() override;
    QString KeyColumns() override;
    QString getName() override;
    void putName(const QString& Name) override;
    QString ReferencedColumns() override;
    QString ReferencedTable() override;

    // Inside the driver, by Relationships.
    void Initialize(Table* table, int32_t id, const QString& name);
    void TearDown();

    int32_t ID() const { return m_id; }
    const QString& StoredName() const { return m_name; }


private:
    Table* table() const;  // 91 once torn down
    int32_t status();
    // `referenced`: rkey1..16 in the referenced table, else fkey1..16 here.
    QString keyColumns(bool referenced);

    com::ComPtr<Table> m_table;
    int32_t m_id = 0;
    QString m_name;
};

}  // namespace kxsq70
