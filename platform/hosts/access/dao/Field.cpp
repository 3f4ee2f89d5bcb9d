#include "Field.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "FieldValue.h"
#include "PropertyList.h"
#include "DaoProperty.h"

#include <com/Variant.h>

using namespace com;
namespace vb = com::vb;

namespace dao {

const IID& _Field::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A101}"));
    return id;
}

const InterfaceTable<_Field>& Field::dispatchTable()
{
    static const auto table = InterfaceTable<_Field>(QStringLiteral("_Field"), QStringLiteral("Field"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Name"), 0, &_Field::Name)
                                  .propput(QStringLiteral("Name"), 0, &_Field::SetName)
                                  .propget(QStringLiteral("Type"), 1, &_Field::Type)
                                  .propput(QStringLiteral("Type"), 1, &_Field::SetType)
                                  .propget(QStringLiteral("Size"), 2, &_Field::Size)
                                  .propput(QStringLiteral("Size"), 2, &_Field::SetSize)
                                  .propget(QStringLiteral("Attributes"), 3, &_Field::Attributes)
                                  .propput(QStringLiteral("Attributes"), 3, &_Field::SetAttributes)
                                  .propget(QStringLiteral("Required"), 4, &_Field::Required)
                                  .propput(QStringLiteral("Required"), 4, &_Field::SetRequired)
                                  .propget(QStringLiteral("AllowZeroLength"), 5, &_Field::AllowZeroLength)
                                  .propput(QStringLiteral("AllowZeroLength"), 5, &_Field::SetAllowZeroLength)
                                  .propget(QStringLiteral("Properties"), 6, &_Field::GetProperties)
                                  .method(QStringLiteral("CreateProperty"), 7, &_Field::CreateProperty,
                                          {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")),
                                           optional(QStringLiteral("Value")), optional(QStringLiteral("DDL"))})
                                  .propget(QStringLiteral("Value"), 8, &_Field::Value)
                                  .propput(QStringLiteral("Value"), 8, &_Field::SetValue)
                                  .propget(QStringLiteral("ForeignName"), 9, &_Field::ForeignName)
                                  .propput(QStringLiteral("ForeignName"), 9, &_Field::SetForeignName)
                                  .propget(QStringLiteral("DefaultValue"), 10, &_Field::DefaultValue)
                                  .propput(QStringLiteral("DefaultValue"), 10, &_Field::SetDefaultValue)
                                  .propget(QStringLiteral("ValidationRule"), 11, &_Field::ValidationRule)
                                  .propput(QStringLiteral("ValidationRule"), 11, &_Field::SetValidationRule)
                                  .propget(QStringLiteral("ValidationText"), 12, &_Field::ValidationText)
                                  .propput(QStringLiteral("ValidationText"), 12, &_Field::SetValidationText);
    return table;
}

Field::Field(std::shared_ptr<RelationState> relation, int position) : m_fixed(true)
{
    const auto pair = guarded(QStringLiteral("Field"), [&] { return relation->current().fields.value(position); });
    m_def.name = pair.first;
    m_foreignName = pair.second;
}

void Field::SetForeignName(const QString& name)
{
    changing();
    m_foreignName = name;
}

void Field::changing()
{
    // A field of a table not yet appended takes changes; a stored one is fixed.
    if (m_pendingTable) {
        if (m_pendingTable->appended) throw daoError(3219, QStringLiteral("Field"));
        return;
    }
    if (m_fixed) throw daoError(3219, QStringLiteral("Field"));
}

void Field::sync(const QString& oldName)
{
    if (!m_pendingTable) return;
    for (jet::FieldDef& f : m_pendingTable->def.fields)
        if (f.name.compare(oldName, Qt::CaseInsensitive) == 0) f = m_def;
}

void Field::alter(const std::function<void(jet::FieldDef&)>& edit)
{
    jet::FieldDef changed = m_def;
    edit(changed);
    guarded(QStringLiteral("Field"), [&] {
        m_table->database->open().alterField(m_table->def.name, m_def.name, changed);
    });
    m_def = changed;
}

void Field::edit(const std::function<void(jet::FieldDef&)>& change)
{
    if (stored()) return alter(change);
    changing();
    const QString old = m_def.name;
    change(m_def);
    sync(old);
}

void Field::SetName(const QString& name)
{
    edit([&](jet::FieldDef& d) { d.name = name; });
}

void Field::SetDefaultValue(const Variant& value)
{
    const QString text = value.deref().isNull() || value.deref().isEmpty() ? QString() : vb::CStr(value);
    edit([&](jet::FieldDef& d) { d.defaultValue = text; });
}

void Field::SetValidationRule(const QString& rule)
{
    edit([&](jet::FieldDef& d) { d.validationRule = rule; });
}

void Field::SetValidationText(const QString& text)
{
    edit([&](jet::FieldDef& d) { d.validationText = text; });
}

void Field::SetType(int16_t type)
{
    changing();
    if (!jet::FieldValue::validType(type, true)) throw daoError(3259, QStringLiteral("Field"));
    m_def.type = type;
    m_def.size = jet::FieldValue::defaultSize(type);
    sync(m_def.name);
}

void Field::SetSize(int32_t size)
{
    changing();
    m_def.size = size;
    sync(m_def.name);
}

void Field::SetAttributes(int32_t attributes)
{
    changing();
    m_def.attributes = attributes;
    sync(m_def.name);
}

void Field::SetRequired(bool required)
{
    edit([&](jet::FieldDef& d) { d.required = required; });
}

ComPtr<Properties> Field::GetProperties()
{
    PropertyOwner owner;
    owner.table = m_table;
    owner.item = QStringLiteral("field:") + m_def.name;
    owner.objectName = QStringLiteral("Field");
    // Read at each use: a stored field's settings change through this object.
    const ComPtr<Field> self(this);
    owner.builtins = [self] {
        const jet::FieldDef& def = self->m_def;
        QList<jet::Property> list{
            {QStringLiteral("Name"), 10, def.name},
            {QStringLiteral("Type"), 3, def.type},
            {QStringLiteral("Size"), 4, def.size},
            {QStringLiteral("Attributes"), 4, def.attributes},
            {QStringLiteral("Required"), 1, def.required ? -1 : 0},
            {QStringLiteral("AllowZeroLength"), 1, def.allowZeroLength ? -1 : 0},
            {QStringLiteral("DefaultValue"), 10, def.defaultValue},
            {QStringLiteral("ValidationRule"), 10, def.validationRule},
            {QStringLiteral("ValidationText"), 10, def.validationText},
        };
        // A decimal field's digits and decimals.
        if (def.type == 20)
            list << jet::Property{QStringLiteral("Precision"), 2, def.precision}
                 << jet::Property{QStringLiteral("Scale"), 2, def.scale};
        return list;
    };
    if (stored() && m_def.type == 20) {
        owner.setBuiltin = [self](const QString& name, const QVariant& value) {
            const int n = value.toInt();
            if (name.compare(QStringLiteral("Precision"), Qt::CaseInsensitive) == 0)
                self->alter([&](jet::FieldDef& d) { d.precision = n; });
            else if (name.compare(QStringLiteral("Scale"), Qt::CaseInsensitive) == 0)
                self->alter([&](jet::FieldDef& d) { d.scale = n; });
            else
                return false;
            return true;
        };
    }
    if (m_database && !m_source.first.isEmpty()) {
        // A query's field shows its table field's own properties as inherited.
        auto database = m_database;
        const auto source = m_source;
        owner.inherited = [database, source] {
            jet::JetFile& file = database->open();
            return file.properties(file.objectId(source.first), QStringLiteral("field:") + source.second);
        };
    }
    return com::make<PropertyList>(owner);
}

ComPtr<Property> Field::CreateProperty(const Variant& name, const Variant& type, const Variant& value, const Variant&)
{
    return newProperty(name, type, value, QStringLiteral("Field"));
}

Variant Field::Value()
{
    if (!m_record) throw daoError(3219, QStringLiteral("Field"));
    if (m_record->closed) throw daoError(3420, QStringLiteral("Field"));
    for (auto it = m_record->pending.begin(); it != m_record->pending.end(); ++it)
        if (it.key().compare(m_def.name, Qt::CaseInsensitive) == 0) return variantOf(it.value(), m_def.type);
    if (m_record->adding) return Variant::null();
    if (m_record->position >= m_record->rows.rows.size()) throw daoError(3021, QStringLiteral("Field"));
    return variantOf(m_record->rows.rows[m_record->position].value(m_def.name), m_def.type);
}

void Field::SetValue(const Variant& value)
{
    if (!m_record) throw daoError(3219, QStringLiteral("Field"));
    if (m_record->closed) throw daoError(3420, QStringLiteral("Field"));
    // Values are taken only between AddNew or Edit and Update.
    if (!m_record->adding && !m_record->editing) throw daoError(3020, QStringLiteral("Field"));
    const QVariant stored = storedValue(value);
    guarded(QStringLiteral("Field"), [&] { jet::FieldValue::normalize(m_def, stored); });
    m_record->pending.insert(m_def.name, stored);
}

void Field::SetAllowZeroLength(bool allow)
{
    edit([&](jet::FieldDef& d) { d.allowZeroLength = allow; });
}

}  // namespace dao
