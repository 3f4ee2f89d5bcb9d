#include "FieldList.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "Field.h"

using namespace com;

namespace dao {

const IID& Fields::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A102}"));
    return id;
}

const InterfaceTable<Fields>& FieldList::dispatchTable()
{
    static const auto table = InterfaceTable<Fields>(QStringLiteral("Fields"), QStringLiteral("Fields"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Fields::Count)
                                  .propget(QStringLiteral("Item"), 0, &Fields::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &Fields::Append, {"Object"});
    return table;
}

QList<jet::FieldDef> FieldList::current() const
{
    return guarded(QStringLiteral("Fields"), [&] {
        if (m_record) return m_record->rows.fields;
        if (m_query) return m_query->fields;
        if (m_relation) {
            QList<jet::FieldDef> pairs;
            for (const auto& [name, foreign] : m_relation->current().fields) {
                jet::FieldDef f;
                f.name = name;
                pairs << f;
            }
            return pairs;
        }
        if (m_table) return m_table->current().fields;
        const jet::IndexDef x = m_index->current();
        QList<jet::FieldDef> keys;
        for (qsizetype i = 0; i < x.fields.size(); ++i) {
            jet::FieldDef key;
            key.name = x.fields[i];
            key.attributes = x.descending.value(i, false) ? 1 : 0;
            keys << key;
        }
        return keys;
    });
}

int16_t FieldList::Count()
{
    return int16_t(current().size());
}

ComPtr<_Field> FieldList::Item(const Variant& index)
{
    const QList<jet::FieldDef> fields = current();
    QStringList names;
    for (const jet::FieldDef& f : fields) names << f.name;
    const int i = itemIndex(names, index, QStringLiteral("Fields"));
    if (m_index) return com::make<Field>(fields[i], nullptr, m_index->appended);
    if (m_record) return com::make<Field>(fields[i], m_record);
    if (m_query) return com::make<Field>(fields[i], m_query->database, m_query->sources[i]);
    if (m_relation) return com::make<Field>(m_relation, i);
    if (!m_table->appended) {
        auto pending = com::make<Field>(fields[i]);
        pending->bindPending(m_table);
        return pending;
    }
    return com::make<Field>(fields[i], m_table);
}

void FieldList::Append(IDispatch* object)
{
    auto* field = ownObject<Field, _Field>(object, QStringLiteral("Fields"));
    if (m_record || m_query || (m_relation && m_relation->appended) || (m_table && m_table->appended)
        || (m_index && m_index->appended))
        throw daoError(3219, QStringLiteral("Fields"));
    const jet::FieldDef& def = field->definition();
    if (def.name.isEmpty()) throw daoError(3125, QStringLiteral("Fields"), def.name);
    if (m_relation) {
        for (const auto& [name, foreign] : m_relation->def.fields)
            if (name.compare(def.name, Qt::CaseInsensitive) == 0) throw daoError(3367, QStringLiteral("Fields"), def.name);
        m_relation->def.fields << qMakePair(def.name, field->ForeignName());
        field->fix();
        return;
    }
    if (m_index) {
        if (m_index->def.fields.contains(def.name, Qt::CaseInsensitive))
            throw daoError(3367, QStringLiteral("Fields"), def.name);
        m_index->def.fields << def.name;
        m_index->def.descending << ((def.attributes & 1) != 0);
        field->fix();
        return;
    }
    for (const jet::FieldDef& f : m_table->def.fields)
        if (f.name.compare(def.name, Qt::CaseInsensitive) == 0) throw daoError(3367, QStringLiteral("Fields"), def.name);
    m_table->def.fields << def;
    field->bindPending(m_table);
}

}  // namespace dao
