#pragma once
// A dynaset (OpenRecordset(source, 2)) over one stored table, named alone
// or selected from by a single-table SELECT: its rows are read when opened.
// AddNew or Edit, field values by name and Update add or change a row (each
// saved by its Update, checked before anything is written); Edit needs a
// current row (3021), Update an AddNew or Edit (3020). A recordset over the
// catalogue or of a read-only file is not updatable (3027). An edit's
// Update locks optimistically: in its own transaction (whose reserved lock
// every connection honours, in every process) it reads the row from the
// file again and writes only when the row is still as this set read it,
// else raises 3197 (another user changed or removed it) and writes nothing.
#include "DaoError.h"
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
    void Edit() override;
    void CancelUpdate(const com::Variant& type) override;
    void Update(const com::Variant& type, const com::Variant& force) override;
    com::ComPtr<Fields> GetFields() override;
    void Close() override;
    // Dynasets only: no index seek, no bookmarks.
    DAO_UNBUILT("Recordset", Seek)
    DAO_UNBUILT("Recordset", Bookmark)
    void SetBookmark(const com::Variant&) override { throw daoError(438, QStringLiteral("Recordset"), QStringLiteral("Bookmark")); }
    DAO_UNBUILT("Recordset", Bookmarkable)

private:
    void requireOpen() const;
    void requireUpdatable() const;
    std::shared_ptr<RecordState> m_state;
};

}  // namespace dao
