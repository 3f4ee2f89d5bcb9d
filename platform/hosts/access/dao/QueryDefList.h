#pragma once
// The QueryDefs of a database: the stored queries in order of creation.
// Item raises 3265 for a name not held; Append stores a temporary query
// that has been given a name (3219 for one already stored).
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class QueryDefList : public com::DispatchObject<QueryDefList, QueryDefs>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<QueryDefs>& dispatchTable();
    explicit QueryDefList(std::shared_ptr<DatabaseState> database) : m_database(std::move(database)) {}

    int16_t Count() override;
    com::ComPtr<_QueryDef> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;
    void Delete(const QString& name) override;
    void Refresh() override {}

    // A stored query's object.
    static com::ComPtr<_QueryDef> stored(const std::shared_ptr<DatabaseState>& database, const QString& name);

private:
    std::shared_ptr<DatabaseState> m_database;
};

}  // namespace dao
