#pragma once
// A DAO Relation: a new one (CreateRelation) holds its definition and field
// pairs until Relations.Append stores it; a stored one reads the file and
// is fixed (3219 on a change). Attributes: 1 unique, 2 not enforced,
// 4 inherited, 256 cascading update, 4096 cascading delete.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class Relation : public com::DispatchObject<Relation, _Relation>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_Relation>& dispatchTable();
    explicit Relation(std::shared_ptr<RelationState> state) : m_state(std::move(state)) {}

    const std::shared_ptr<RelationState>& state() const { return m_state; }

    QString Name() override;
    void SetName(const QString& name) override;
    QString Table() override;
    void SetTable(const QString& name) override;
    QString ForeignTable() override;
    void SetForeignTable(const QString& name) override;
    int32_t Attributes() override;
    void SetAttributes(int32_t attributes) override;
    com::ComPtr<Fields> GetFields() override;
    com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                    const com::Variant& size) override;

private:
    jet::RelationDef current() const;
    jet::RelationDef& pending();
    std::shared_ptr<RelationState> m_state;
};

class RelationList : public com::DispatchObject<RelationList, Relations>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Relations>& dispatchTable();
    explicit RelationList(std::shared_ptr<DatabaseState> database) : m_database(std::move(database)) {}

    int16_t Count() override;
    com::ComPtr<_Relation> Item(const com::Variant& index) override;
    void Append(com::IDispatch* object) override;
    void Delete(const QString& name) override;
    void Refresh() override {}

private:
    std::shared_ptr<DatabaseState> m_database;
};

}  // namespace dao
