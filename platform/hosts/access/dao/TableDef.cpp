#include "TableDef.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "Field.h"
#include "FieldList.h"
#include "FieldValue.h"
#include "PropertyList.h"
#include "DaoIndex.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("TableDef");
}

const IID& _TableDef::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A103}"));
    return id;
}

const InterfaceTable<_TableDef>& TableDef::dispatchTable()
{
    static const auto table =
        InterfaceTable<_TableDef>(QStringLiteral("_TableDef"), QStringLiteral("TableDef"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &_TableDef::Name)
            .propput(QStringLiteral("Name"), 0, &_TableDef::SetName)
            .propget(QStringLiteral("Attributes"), 1, &_TableDef::Attributes)
            .propput(QStringLiteral("Attributes"), 1, &_TableDef::SetAttributes)
            .propget(QStringLiteral("Connect"), 2, &_TableDef::Connect)
            .propput(QStringLiteral("Connect"), 2, &_TableDef::SetConnect)
            .propget(QStringLiteral("SourceTableName"), 3, &_TableDef::SourceTableName)
            .propput(QStringLiteral("SourceTableName"), 3, &_TableDef::SetSourceTableName)
            .propget(QStringLiteral("Fields"), 4, &_TableDef::GetFields)
            .method(QStringLiteral("CreateField"), 5, &_TableDef::CreateField,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Size"))})
            .propget(QStringLiteral("Properties"), 6, &_TableDef::GetProperties)
            .method(QStringLiteral("CreateProperty"), 7, &_TableDef::CreateProperty,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Value")),
                     optional(QStringLiteral("DDL"))})
            .propget(QStringLiteral("Indexes"), 8, &_TableDef::GetIndexes)
            .method(QStringLiteral("CreateIndex"), 9, &_TableDef::CreateIndex, {optional(QStringLiteral("Name"))})
            .method(QStringLiteral("RefreshLink"), 10, &_TableDef::RefreshLink)
            .propget(QStringLiteral("ValidationRule"), 11, &_TableDef::ValidationRule)
            .propput(QStringLiteral("ValidationRule"), 11, &_TableDef::SetValidationRule)
            .propget(QStringLiteral("ValidationText"), 12, &_TableDef::ValidationText)
            .propput(QStringLiteral("ValidationText"), 12, &_TableDef::SetValidationText);
    return table;
}

jet::TableDef& TableDef::pending()
{
    // Redefining a stored table is not built: its definition stays as stored.
    if (m_state->appended) throw daoError(3219, kObject);
    return m_state->def;
}

QString TableDef::Name()
{
    return m_state->def.name;
}

void TableDef::SetName(const QString& name)
{
    if (!m_state->appended) {
        m_state->def.name = name;
        return;
    }
    guarded(kObject, [&] {
        m_state->database->open().renameObject(m_state->def.name, name);
        m_state->def.name = name;
    });
}

void TableDef::RefreshLink()
{
    if (!m_state->appended) throw daoError(3219, kObject);
    guarded(kObject, [&] { m_state->database->open().refreshLink(m_state->def.name); });
}

QString TableDef::ValidationRule()
{
    return guarded(kObject, [&] { return m_state->current().validationRule; });
}

QString TableDef::ValidationText()
{
    return guarded(kObject, [&] { return m_state->current().validationText; });
}

void TableDef::SetValidationRule(const QString& rule)
{
    if (!m_state->appended) {
        m_state->def.validationRule = rule;
        return;
    }
    guarded(kObject, [&] {
        const jet::TableDef def = m_state->current();
        m_state->database->open().setTableValidation(def.name, rule, def.validationText);
    });
}

void TableDef::SetValidationText(const QString& text)
{
    if (!m_state->appended) {
        m_state->def.validationText = text;
        return;
    }
    guarded(kObject, [&] {
        const jet::TableDef def = m_state->current();
        m_state->database->open().setTableValidation(def.name, def.validationRule, text);
    });
}

int32_t TableDef::Attributes()
{
    return guarded(kObject, [&] { return int32_t(m_state->current().attributes); });
}

void TableDef::SetAttributes(int32_t attributes)
{
    // A stored table takes its own attributes again (what a program does
    // to have a new Description shown).
    if (m_state->appended && guarded(kObject, [&] { return m_state->current().attributes; }) == attributes) return;
    // A stored table takes the flags a program may change (hidden, a link's
    // exclusive and saved-password marks); its kind and system bits stay.
    if (m_state->appended) {
        guarded(kObject, [&] { m_state->database->open().setTableAttributes(m_state->def.name, attributes); });
        return;
    }
    pending().attributes = attributes;
}

QString TableDef::Connect()
{
    return guarded(kObject, [&] { return m_state->current().connect; });
}

void TableDef::SetConnect(const QString& connect)
{
    pending().connect = connect;
}

QString TableDef::SourceTableName()
{
    return guarded(kObject, [&] { return m_state->current().sourceTableName; });
}

void TableDef::SetSourceTableName(const QString& name)
{
    pending().sourceTableName = name;
}

ComPtr<Fields> TableDef::GetFields()
{
    return com::make<FieldList>(m_state);
}

ComPtr<_Field> TableDef::CreateField(const Variant& name, const Variant& type, const Variant& size)
{
    jet::FieldDef def;
    Variant v;
    if (FAILED(given(name, Variant(QString())).changeType(v, VT_BSTR))) throw daoError(3421, kObject);
    def.name = v.bstrVal();
    if (FAILED(given(type, Variant::i4(10)).changeType(v, VT_I4))) throw daoError(3421, kObject);
    def.type = v.i4Val();
    if (!jet::FieldValue::validType(def.type, true)) throw daoError(3259, kObject);
    if (FAILED(given(size, Variant::i4(jet::FieldValue::defaultSize(def.type))).changeType(v, VT_I4)))
        throw daoError(3421, kObject);
    def.size = v.i4Val();
    return com::make<Field>(def);
}

ComPtr<Properties> TableDef::GetProperties()
{
    PropertyOwner owner;
    owner.table = m_state;
    owner.objectName = kObject;
    const std::shared_ptr<TableState> state = m_state;
    owner.builtins = [state] {
        return guarded(kObject, [&] {
            const jet::TableDef def = state->current();
            QVariant created, updated, count = QVariant::fromValue<qint64>(0);
            if (state->appended) {
                jet::JetFile& file = state->database->open();
                const qint64 id = file.objectId(def.name);
                created = file.dateCreated(id);
                updated = file.lastUpdated(id);
                // A linked table's rows are not counted here: DAO reports -1.
                const bool linked = def.attributes & (0x40000000 | 0x20000000);
                count = QVariant::fromValue<qint64>(linked ? -1 : file.rowCount(def.name));
            }
            // Exactly the built-in names of a table definition, in DAO's order.
            return QList<jet::Property>{
                {QStringLiteral("Name"), 10, def.name},
                {QStringLiteral("DateCreated"), 8, created},
                {QStringLiteral("LastUpdated"), 8, updated},
                {QStringLiteral("Updatable"), 1, -1},
                {QStringLiteral("Connect"), 10, def.connect},
                {QStringLiteral("SourceTableName"), 10, def.sourceTableName},
                {QStringLiteral("Attributes"), 4, def.attributes},
                {QStringLiteral("RecordCount"), 4, count},
                {QStringLiteral("ValidationRule"), 10, def.validationRule},
                {QStringLiteral("ValidationText"), 10, def.validationText},
                {QStringLiteral("ConflictTable"), 10, QString()},
            };
        });
    };
    return com::make<PropertyList>(owner);
}

ComPtr<Indexes> TableDef::GetIndexes()
{
    return com::make<IndexList>(m_state);
}

ComPtr<_Index> TableDef::CreateIndex(const Variant& name)
{
    Variant n;
    if (FAILED(given(name, Variant(QString())).changeType(n, VT_BSTR))) throw daoError(3421, kObject);
    auto state = std::make_shared<IndexState>();
    state->def.name = n.bstrVal();
    return com::make<DaoIndex>(state);
}

ComPtr<Property> TableDef::CreateProperty(const Variant& name, const Variant& type, const Variant& value, const Variant&)
{
    return newProperty(name, type, value, kObject);
}

}  // namespace dao
