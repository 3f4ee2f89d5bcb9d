#pragma once
// The Fields collection of a table definition. Before the table is appended
// Append adds a new field (3367 for a taken name, 3219 for a field of another
// table); once appended the collection lists the stored fields and Append
// raises 3219. The Fields of an index list its keys (Attributes 1: descending).
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class FieldList : public com::DispatchObject<FieldList, Fields>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Fields>& dispatchTable();
    explicit FieldList(std::shared_ptr<TableState> table) : m_table(std::move(table)) {}
    explicit FieldList(std::shared_ptr<IndexState> index) : m_index(std::move(index)) {}
    explicit FieldList(std::shared_ptr<RecordState> record) : m_table(record->table), m_record(std::move(record)) {}

    int16_t Count() override;
    com::ComPtr<_Field> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;

private:
    QList<jet::FieldDef> current() const;
    std::shared_ptr<TableState> m_table;
    std::shared_ptr<IndexState> m_index;
    std::shared_ptr<RecordState> m_record;
};

}  // namespace dao
