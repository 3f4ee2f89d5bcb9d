#pragma once
// A dynaset over one stored table (OpenRecordset(name, 2)): its rows are
// read when opened; AddNew, field values by name and Update add a row (each
// row saved by its Update, checked before anything is written). A system
// table's recordset is read-only (3027). Other sources (SQL text) are not
// built: 3251.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class DaoRecordset : public com::DispatchObject<DaoRecordset, Recordset>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Recordset>& dispatchTable();
    explicit DaoRecordset(std::shared_ptr<RecordState> state) : m_state(std::move(state)) {}

    bool EOF_() override;
    void MoveNext() override;
    void AddNew() override;
    void Update(const com::Variant& type, const com::Variant& force) override;
    com::ComPtr<Fields> GetFields() override;
    void Close() override;

private:
    void requireOpen() const;
    std::shared_ptr<RecordState> m_state;
};

}  // namespace dao
