#pragma once
// A DAO Index: a new one (CreateIndex) is shaped until its table's Indexes
// appends it; a stored one is read from the file and fixed (3219).
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoIndex : public com::DispatchObject<DaoIndex, _Index>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_Index>& dispatchTable();
    explicit DaoIndex(std::shared_ptr<IndexState> state) : m_state(std::move(state)) {}

    const std::shared_ptr<IndexState>& state() const { return m_state; }

    QString Name() override { return m_state->def.name; }
    void SetName(const QString& name) override;
    bool Primary() override { return current().primary; }
    void SetPrimary(bool value) override { pending().primary = value; }
    bool Unique() override { return current().unique; }
    void SetUnique(bool value) override { pending().unique = value; }
    bool Required() override { return current().required; }
    void SetRequired(bool value) override { pending().required = value; }
    bool IgnoreNulls() override { return current().ignoreNulls; }
    void SetIgnoreNulls(bool value) override { pending().ignoreNulls = value; }
    bool Foreign() override { return current().foreign; }
    bool Clustered() override { return current().clustered; }
    void SetClustered(bool value) override { pending().clustered = value; }
    com::ComPtr<Fields> GetFields() override;
    com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                    const com::Variant& size) override;

private:
    jet::IndexDef& pending();
    jet::IndexDef current() const;
    std::shared_ptr<IndexState> m_state;
};

// The Indexes collection of a table definition: Append stores a new index
// on a stored table (the definition is kept with a pending one).
class IndexList : public com::DispatchObject<IndexList, Indexes>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Indexes>& dispatchTable();
    explicit IndexList(std::shared_ptr<TableState> table) : m_table(std::move(table)) {}

    int16_t Count() override;
    com::ComPtr<_Index> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;

private:
    std::shared_ptr<TableState> m_table;
};

}  // namespace dao
