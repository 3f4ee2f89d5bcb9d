#pragma once
// A DAO Field of a table definition. A new field (CreateField) is changed
// freely until its table is appended; an appended field's definition is
// fixed (3219 on a change), as Jet keeps it.
#include "DaoInterfaces.h"
#include "DaoState.h"

namespace dao {

class Field : public com::DispatchObject<Field, _Field>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_Field>& dispatchTable();
    // A new field, or (with its table) a stored one.
    explicit Field(jet::FieldDef def = {}, std::shared_ptr<TableState> table = {}, bool fixed = false)
        : m_def(std::move(def)), m_table(std::move(table)), m_fixed(fixed || m_table != nullptr) {}
    // A field of a recordset: its Value is the current row's.
    Field(jet::FieldDef def, std::shared_ptr<RecordState> record)
        : m_def(std::move(def)), m_record(std::move(record)), m_fixed(true) {}
    // An output field of a query; `source` names the table field it shows.
    Field(jet::FieldDef def, std::shared_ptr<DatabaseState> database, QPair<QString, QString> source)
        : m_def(std::move(def)), m_database(std::move(database)), m_source(std::move(source)), m_fixed(true) {}
    // The field pair `position` of a stored relation.
    Field(std::shared_ptr<RelationState> relation, int position);

    const jet::FieldDef& definition() const { return m_def; }
    void fix() { m_fixed = true; }
    // Binds the field to the not yet appended table that holds it: changes
    // go to the table's definition until the table is appended.
    void bindPending(std::shared_ptr<TableState> table) { m_pendingTable = std::move(table); }

    QString Name() override { return m_def.name; }
    void SetName(const QString& name) override;
    int16_t Type() override { return int16_t(m_def.type); }
    void SetType(int16_t type) override;
    int32_t Size() override { return m_def.size; }
    void SetSize(int32_t size) override;
    int32_t Attributes() override { return m_def.attributes; }
    void SetAttributes(int32_t attributes) override;
    bool Required() override { return m_def.required; }
    void SetRequired(bool required) override;
    bool AllowZeroLength() override { return m_def.allowZeroLength; }
    void SetAllowZeroLength(bool allow) override;
    com::ComPtr<Properties> GetProperties() override;
    com::ComPtr<Property> CreateProperty(const com::Variant& name, const com::Variant& type, const com::Variant& value,
                                         const com::Variant& ddl) override;
    com::Variant Value() override;
    void SetValue(const com::Variant& value) override;
    QString ForeignName() override { return m_foreignName; }
    void SetForeignName(const QString& name) override;
    com::Variant DefaultValue() override { return com::Variant(m_def.defaultValue); }
    void SetDefaultValue(const com::Variant& value) override;
    QString ValidationRule() override { return m_def.validationRule; }
    void SetValidationRule(const QString& rule) override;
    QString ValidationText() override { return m_def.validationText; }
    void SetValidationText(const QString& text) override;

private:
    // A field of a stored table: its name and settings change in the file.
    bool stored() const { return m_table && m_table->appended; }
    void alter(const std::function<void(jet::FieldDef&)>& edit);
    // A change of a pending field, or of a stored one through alter.
    void edit(const std::function<void(jet::FieldDef&)>& edit);
    void changing();
    void sync(const QString& oldName);
    jet::FieldDef m_def;
    std::shared_ptr<TableState> m_table;
    std::shared_ptr<RecordState> m_record;
    std::shared_ptr<DatabaseState> m_database;
    QPair<QString, QString> m_source;
    QString m_foreignName;
    std::shared_ptr<TableState> m_pendingTable;
    bool m_fixed;
};

}  // namespace dao
