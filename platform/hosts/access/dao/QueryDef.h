#pragma once
// A DAO QueryDef. CreateQueryDef with a name stores the query at once; one
// without a name is a temporary query held here. A stored query's members
// read the file; setting SQL, Connect, MaxRecords or ODBCTimeout writes at
// once (3129 for a text that is no query), setting Name renames it.
// ReturnsRecords False makes a pass-through query Type 144 (3251 on a query
// of another kind whose type says otherwise).
//
// Two users: setting SQL, Connect, MaxRecords, ODBCTimeout or Name of a
// stored query first reads its definition from the file inside the write's
// own transaction (whose reserved lock every connection honours, in every
// process) and compares it with the definition this query's members last
// gave out; when another user changed it since, nothing is written and
// 3197 is raised. A query whose members gave nothing out yet writes as
// asked. Queries
// are never run. Fields are the output columns of a SELECT text, resolved
// against the stored tables: a column of a table reports that field's type
// and its user-defined properties as inherited; an expression is Text.
#include "DaoInterfaces.h"
#include "DaoState.h"

#include <functional>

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
    // current(), noted as what this query gave out.
    jet::QueryDef given() const;
    void store(const jet::QueryDef& def);
    // Runs `write` on a stored query in one transaction of the file, after
    // comparing the file's definition with the one given out (3197).
    void writeStored(const std::function<void(jet::JetFile&, const jet::QueryDef&)>& write);
    std::shared_ptr<QueryState> m_state;
};

}  // namespace dao
