#pragma once
// The Fields collection of a table definition. Before the table is appended
// Append adds a new field (3367 for a taken name, 3219 for a field of another
// table); once appended the collection lists the stored fields and Append
// raises 3219. The Fields of an index list its keys (Attributes 1: descending);
// those of a recordset its output columns; those of a query its output
// columns (read-only); those of a relation its field pairs (ForeignName),
// appended until the relation is stored.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class FieldList : public com::DispatchObject<FieldList, Fields>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Fields>& dispatchTable();
    explicit FieldList(std::shared_ptr<TableState> table) : m_table(std::move(table)) {}
    explicit FieldList(std::shared_ptr<IndexState> index) : m_index(std::move(index)) {}
    explicit FieldList(std::shared_ptr<RecordState> record) : m_table(record->table), m_record(std::move(record)) {}
    explicit FieldList(std::shared_ptr<QueryFieldsState> query) : m_query(std::move(query)) {}
    explicit FieldList(std::shared_ptr<RelationState> relation) : m_relation(std::move(relation)) {}

    int16_t Count() override;
    com::ComPtr<_Field> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;

private:
    QList<jet::FieldDef> current() const;
    std::shared_ptr<TableState> m_table;
    std::shared_ptr<IndexState> m_index;
    std::shared_ptr<RecordState> m_record;
    std::shared_ptr<QueryFieldsState> m_query;
    std::shared_ptr<RelationState> m_relation;
};

}  // namespace dao
