#pragma once
// Table: the driver object of a user table (sysobjects type U; default
// interface _Table: Checks, Columns, Indexes, Owner, Name, Relationships,
// Triggers; IObject), made by its collection. Identity, Owner, Name and the
// rename (framed by Project::Wrap): SchemaObject.h.
//
// Initialize stores the identity first, then makes and initialises the five
// part collections in the order Checks, Columns, Indexes, Relationships,
// Triggers; each keeps a reference back to the table. TearDown (run by
// IObject.Dispose) lets the project go, then tears down and releases each
// part that is set, which breaks the cycle. A part whose Initialize fails
// fails the table's Initialize, and the table tears down what it made
// before the error leaves it (the collection drops such a table without
// Dispose).
//
// Failures: errors carry "Table.<member>". After TearDown the collection
// properties and Parent answer null; ID and UID keep their values.
// Concurrency: the object library's thread.

#include "Checks.h"
#include "Columns.h"
#include "Indexes.h"
#include "Relationships.h"
#include "SchemaObject.h"
#include "Triggers.h"

namespace kxsq70 {

struct _Table : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_Checks> Checks() = 0;
    virtual com::ComPtr<_Columns> Columns() = 0;
    virtual com::ComPtr<_Indexes> Indexes() = 0;
    virtual QString Owner() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
    virtual com::ComPtr<_Relationships> Relationships() = 0;
    virtual com::ComPtr<_Triggers> Triggers() = 0;
};

class Table : public SchemaObject<Table, _Table> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const ObjectFacts& facts();

    void Initialize(Project* project, int32_t id, const QString& name, int32_t uid) override;
    void TearDown() override;

    com::ComPtr<_Checks> Checks() override;
    com::ComPtr<_Columns> Columns() override;
    com::ComPtr<_Indexes> Indexes() override;
    com::ComPtr<_Relationships> Relationships() override;
    com::ComPtr<_Triggers> Triggers() override;

    // The owning project; null after TearDown.
    com::ComPtr<Project> Parent();
    // The lists as their classes, for their items' re-keying; null after
    // TearDown.
    kxsq70::Checks* CheckList() const;
    kxsq70::Columns* ColumnList() const;
    kxsq70::Indexes* IndexList() const;
    kxsq70::Relationships* RelationshipList() const;
    kxsq70::Triggers* TriggerList() const;

private:
    com::ComPtr<kxsq70::Checks> m_checks;
    com::ComPtr<kxsq70::Columns> m_columns;
    com::ComPtr<kxsq70::Indexes> m_indexes;
    com::ComPtr<kxsq70::Relationships> m_relationships;
    com::ComPtr<kxsq70::Triggers> m_triggers;
};

}  // namespace kxsq70
