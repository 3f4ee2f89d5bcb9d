#pragma once
// A DAO QueryDef. CreateQueryDef with a name stores the query at once; one
// without a name is a temporary query held here. A stored query's members
// read the file; setting SQL, Connect, MaxRecords or ODBCTimeout writes at
// once (3129 for a text that is no query), setting Name renames it.
// ReturnsRecords False makes a pass-through query Type 144 (3251 on a query
// of another kind whose type says otherwise). Queries
// are never run. Fields are the output columns of a SELECT text, resolved
// against the stored tables: a column of a table reports that field's type
// and its user-defined properties as inherited; an expression is Text.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class QueryDef : public com::DispatchObject<QueryDef, _QueryDef>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_QueryDef>& dispatchTable();
    explicit QueryDef(std::shared_ptr<QueryState> state) : m_state(std::move(state)) {}
    const std::shared_ptr<QueryState>& state() const { return m_state; }

    QString Name() override;
    void SetName(const QString& name) override;
    QString SQL() override;
    void SetSQL(const QString& sql) override;
    int16_t Type() override;
    QString Connect() override;
    void SetConnect(const QString& connect) override;
    int32_t MaxRecords() override;
    void SetMaxRecords(int32_t count) override;
    int16_t ODBCTimeout() override;
    void SetODBCTimeout(int16_t seconds) override;
    com::ComPtr<Fields> GetFields() override;
    com::ComPtr<Properties> GetProperties() override;
    com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                         const com::Variant& ddl) override;
    void Close() override {}
    bool ReturnsRecords() override;
    void SetReturnsRecords(bool returnsRecords) override;

private:
    jet::QueryDef current() const;
    void store(const jet::QueryDef& def);
    std::shared_ptr<QueryState> m_state;
};

}  // namespace dao
