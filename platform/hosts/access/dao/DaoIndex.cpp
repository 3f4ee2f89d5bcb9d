#include "DaoIndex.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "Field.h"
#include "FieldList.h"

using namespace com;

namespace dao {

namespace {
const QString kIndex = QStringLiteral("Index");
const QString kIndexes = QStringLiteral("Indexes");
}  // namespace

const IID& _Index::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10A}"));
    return id;
}

const IID& Indexes::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10B}"));
    return id;
}

const InterfaceTable<_Index>& DaoIndex::dispatchTable()
{
    static const auto table =
        InterfaceTable<_Index>(QStringLiteral("_Index"), QStringLiteral("Index"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &_Index::Name)
            .propput(QStringLiteral("Name"), 0, &_Index::SetName)
            .propget(QStringLiteral("Primary"), 1, &_Index::Primary)
            .propput(QStringLiteral("Primary"), 1, &_Index::SetPrimary)
            .propget(QStringLiteral("Unique"), 2, &_Index::Unique)
            .propput(QStringLiteral("Unique"), 2, &_Index::SetUnique)
            .propget(QStringLiteral("Required"), 3, &_Index::Required)
            .propput(QStringLiteral("Required"), 3, &_Index::SetRequired)
            .propget(QStringLiteral("IgnoreNulls"), 4, &_Index::IgnoreNulls)
            .propput(QStringLiteral("IgnoreNulls"), 4, &_Index::SetIgnoreNulls)
            .propget(QStringLiteral("Foreign"), 5, &_Index::Foreign)
            .propget(QStringLiteral("Clustered"), 6, &_Index::Clustered)
            .propput(QStringLiteral("Clustered"), 6, &_Index::SetClustered)
            .propget(QStringLiteral("Fields"), 7, &_Index::GetFields)
            .method(QStringLiteral("CreateField"), 8, &_Index::CreateField,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Size"))});
    return table;
}

jet::IndexDef& DaoIndex::pending()
{
    if (m_state->appended) throw daoError(3219, kIndex);
    return m_state->def;
}

void DaoIndex::SetName(const QString& name)
{
    // A stored index of a stored table is renamed in place; any other
    // appended index keeps its name.
    if (m_state->appended && m_state->table && m_state->table->appended) {
        guarded(kIndex, [&] {
            m_state->table->database->open().renameIndex(m_state->table->def.name, m_state->def.name, name);
        });
        m_state->def.name = name;
        return;
    }
    pending().name = name;
}

jet::IndexDef DaoIndex::current() const
{
    return guarded(kIndex, [&] { return m_state->current(); });
}

ComPtr<Fields> DaoIndex::GetFields()
{
    return com::make<FieldList>(m_state);
}

ComPtr<_Field> DaoIndex::CreateField(const Variant& name, const Variant&, const Variant&)
{
    Variant n;
    if (FAILED(given(name, Variant(QString())).changeType(n, VT_BSTR))) throw daoError(3421, kIndex);
    jet::FieldDef key;
    key.name = n.bstrVal();
    return com::make<Field>(key);
}

const InterfaceTable<Indexes>& IndexList::dispatchTable()
{
    static const auto table = InterfaceTable<Indexes>(QStringLiteral("Indexes"), QStringLiteral("Indexes"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Indexes::Count)
                                  .propget(QStringLiteral("Item"), 0, &Indexes::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &Indexes::Append, {"Object"});
    return table;
}

int16_t IndexList::Count()
{
    return guarded(kIndexes, [&] { return int16_t(m_table->current().indexes.size()); });
}

ComPtr<_Index> IndexList::Item(const Variant& index)
{
    const jet::TableDef def = guarded(kIndexes, [&] { return m_table->current(); });
    QStringList names;
    for (const jet::IndexDef& x : def.indexes) names << x.name;
    const int i = itemIndex(names, index, kIndexes);
    auto state = std::make_shared<IndexState>();
    state->table = m_table;
    state->def = def.indexes[i];
    state->appended = m_table->appended;
    return com::make<DaoIndex>(state);
}

void IndexList::Append(IDispatch* object)
{
    auto* index = ownObject<DaoIndex, _Index>(object, kIndexes);
    if (index->state()->appended) throw daoError(3219, kIndexes);
    const jet::IndexDef def = index->state()->def;
    if (m_table->appended) {
        guarded(kIndexes, [&] { m_table->database->open().appendIndex(m_table->def.name, def); });
    } else {
        for (const jet::IndexDef& x : m_table->def.indexes)
            if (x.name.compare(def.name, Qt::CaseInsensitive) == 0) throw daoError(3367, kIndexes, def.name);
        m_table->def.indexes << def;
    }
    index->state()->table = m_table;
    index->state()->appended = true;
}

}  // namespace dao
