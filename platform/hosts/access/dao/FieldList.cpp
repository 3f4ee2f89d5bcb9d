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

int16_t FieldList::Count()
{
    return guarded(QStringLiteral("Fields"), [&] { return int16_t(m_table->current().fields.size()); });
}

ComPtr<_Field> FieldList::Item(const Variant& index)
{
    const jet::TableDef def = guarded(QStringLiteral("Fields"), [&] { return m_table->current(); });
    QStringList names;
    for (const jet::FieldDef& f : def.fields) names << f.name;
    const int i = itemIndex(names, index, QStringLiteral("Fields"));
    return ComPtr<_Field>(new Field(def.fields[i], m_table->appended ? m_table : nullptr));
}

void FieldList::Append(IDispatch* object)
{
    ComPtr<_Field> iface;
    if (!object || FAILED(object->QueryInterface(_Field::iid(), iface.putVoid())))
        throw daoError(3219, QStringLiteral("Fields"));
    auto* field = dynamic_cast<Field*>(iface.get());
    if (!field || m_table->appended) throw daoError(3219, QStringLiteral("Fields"));
    const jet::FieldDef& def = field->definition();
    if (def.name.isEmpty()) throw daoError(3125, QStringLiteral("Fields"), def.name);
    for (const jet::FieldDef& f : m_table->def.fields)
        if (f.name.compare(def.name, Qt::CaseInsensitive) == 0) throw daoError(3367, QStringLiteral("Fields"), def.name);
    m_table->def.fields << def;
    field->fix();
}

}  // namespace dao
