#pragma once
// A DAO TableDef: a new one (CreateTableDef) holds its definition until
// TableDefs.Append stores it; an appended one reads the file. Setting Name
// renames a stored table. A Connect ";DATABASE=<path>" links a table of
// another Jet file, whose definition Append and RefreshLink read (3024 no
// file, 3011 no such table); other connect kinds are kept unverified.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class TableDef : public com::DispatchObject<TableDef, _TableDef>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_TableDef>& dispatchTable();
    explicit TableDef(std::shared_ptr<TableState> state) : m_state(std::move(state)) {}

    const std::shared_ptr<TableState>& state() const { return m_state; }

    QString Name() override;
    void SetName(const QString& name) override;
    int32_t Attributes() override;
    void SetAttributes(int32_t attributes) override;
    QString Connect() override;
    void SetConnect(const QString& connect) override;
    QString SourceTableName() override;
    void SetSourceTableName(const QString& name) override;
    com::ComPtr<Fields> GetFields() override;
    com::ComPtr<_Field> CreateField(const com::Variant& name, const com::Variant& type,
                                    const com::Variant& size) override;
    com::ComPtr<Properties> GetProperties() override;
    com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                         const com::Variant& ddl) override;
    com::ComPtr<Indexes> GetIndexes() override;
    com::ComPtr<_Index> CreateIndex(const com::Variant& name) override;
    void RefreshLink() override;
    QString ValidationRule() override;
    void SetValidationRule(const QString& rule) override;
    QString ValidationText() override;
    void SetValidationText(const QString& text) override;

private:
    jet::TableDef& pending();
    std::shared_ptr<TableState> m_state;
};

}  // namespace dao
