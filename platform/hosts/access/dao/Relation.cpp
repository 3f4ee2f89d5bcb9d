#include "Relation.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "Field.h"
#include "FieldList.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Relation");
const QString kList = QStringLiteral("Relations");

QString textOf(const Variant& argument)
{
    Variant v;
    if (FAILED(given(argument, Variant(QString())).changeType(v, VT_BSTR))) throw daoError(3421, kObject);
    return v.bstrVal();
}
}  // namespace

const IID& _Relation::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10F}"));
    return id;
}

const IID& Relations::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A110}"));
    return id;
}

const InterfaceTable<_Relation>& Relation::dispatchTable()
{
    static const auto table =
        InterfaceTable<_Relation>(QStringLiteral("_Relation"), QStringLiteral("Relation"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &_Relation::Name)
            .propput(QStringLiteral("Name"), 0, &_Relation::SetName)
            .propget(QStringLiteral("Table"), 1, &_Relation::Table)
            .propput(QStringLiteral("Table"), 1, &_Relation::SetTable)
            .propget(QStringLiteral("ForeignTable"), 2, &_Relation::ForeignTable)
            .propput(QStringLiteral("ForeignTable"), 2, &_Relation::SetForeignTable)
            .propget(QStringLiteral("Attributes"), 3, &_Relation::Attributes)
            .propput(QStringLiteral("Attributes"), 3, &_Relation::SetAttributes)
            .propget(QStringLiteral("Fields"), 4, &_Relation::GetFields)
            .method(QStringLiteral("CreateField"), 5, &_Relation::CreateField,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Size"))});
    return table;
}

const InterfaceTable<Relations>& RelationList::dispatchTable()
{
    static const auto table = InterfaceTable<Relations>(QStringLiteral("Relations"), QStringLiteral("Relations"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Relations::Count)
                                  .propget(QStringLiteral("Item"), 0, &Relations::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &Relations::Append, {"Object"})
                                  .method(QStringLiteral("Delete"), 3, &Relations::Delete, {"Name"})
                                  .method(QStringLiteral("Refresh"), 4, &Relations::Refresh);
    return table;
}

jet::RelationDef Relation::current() const
{
    return guarded(kObject, [&] { return m_state->current(); });
}

jet::RelationDef& Relation::pending()
{
    if (m_state->appended) throw daoError(3219, kObject);
    return m_state->def;
}

QString Relation::Name() { return current().name; }
void Relation::SetName(const QString& name) { pending().name = name; }
QString Relation::Table() { return current().table; }
void Relation::SetTable(const QString& name) { pending().table = name; }
QString Relation::ForeignTable() { return current().foreignTable; }
void Relation::SetForeignTable(const QString& name) { pending().foreignTable = name; }
int32_t Relation::Attributes() { return current().attributes; }
void Relation::SetAttributes(int32_t attributes) { pending().attributes = attributes; }

ComPtr<Fields> Relation::GetFields()
{
    return com::make<FieldList>(m_state);
}

ComPtr<_Field> Relation::CreateField(const Variant& name, const Variant&, const Variant&)
{
    jet::FieldDef def;
    def.name = textOf(name);
    return com::make<Field>(def);
}

int16_t RelationList::Count()
{
    return guarded(kList, [&] { return int16_t(m_database->open().relations().size()); });
}

ComPtr<_Relation> RelationList::Item(const Variant& index)
{
    const QList<jet::RelationDef> all = guarded(kList, [&] { return m_database->open().relations(); });
    QStringList names;
    for (const jet::RelationDef& r : all) names << r.name;
    auto state = std::make_shared<RelationState>();
    state->database = m_database;
    state->def = all[itemIndex(names, index, kList)];
    state->appended = true;
    return com::make<Relation>(state);
}

void RelationList::Append(IDispatch* object)
{
    auto* relation = ownObject<Relation, _Relation>(object, kList);
    if (relation->state()->appended) throw daoError(3219, kList);
    guarded(kList, [&] {
        m_database->open().appendRelation(relation->state()->def);
        relation->state()->database = m_database;
        relation->state()->appended = true;
    });
}

void RelationList::Delete(const QString& name)
{
    guarded(kList, [&] { m_database->open().deleteRelation(name); });
}

}  // namespace dao
