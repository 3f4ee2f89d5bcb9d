#include "QueryDefList.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "QueryDef.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("QueryDefs");
}

const IID& QueryDefs::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10E}"));
    return id;
}

const InterfaceTable<QueryDefs>& QueryDefList::dispatchTable()
{
    static const auto table = InterfaceTable<QueryDefs>(QStringLiteral("QueryDefs"), QStringLiteral("QueryDefs"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &QueryDefs::Count)
                                  .propget(QStringLiteral("Item"), 0, &QueryDefs::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &QueryDefs::Append, {"Object"})
                                  .method(QStringLiteral("Delete"), 3, &QueryDefs::Delete, {"Name"})
                                  .method(QStringLiteral("Refresh"), 4, &QueryDefs::Refresh);
    return table;
}

ComPtr<_QueryDef> QueryDefList::stored(const std::shared_ptr<DatabaseState>& database, const QString& name)
{
    auto state = std::make_shared<QueryState>();
    state->database = database;
    state->id = database->open().objectId(name);
    state->def.name = name;
    return com::make<QueryDef>(state);
}

int16_t QueryDefList::Count()
{
    return guarded(kObject, [&] { return int16_t(m_database->open().queryNames().size()); });
}

ComPtr<_QueryDef> QueryDefList::Item(const Variant& index)
{
    const QStringList names = guarded(kObject, [&] { return m_database->open().queryNames(); });
    const QString name = names[itemIndex(names, index, kObject)];
    return guarded(kObject, [&] { return stored(m_database, name); });
}

void QueryDefList::Append(IDispatch* object)
{
    auto* query = ownObject<QueryDef, _QueryDef>(object, kObject);
    if (query->state()->database) throw daoError(3219, kObject);
    guarded(kObject, [&] {
        jet::JetFile& file = m_database->open();
        file.createQuery(query->state()->def);
        query->state()->id = file.objectId(query->state()->def.name);
        query->state()->database = m_database;
    });
}

void QueryDefList::Delete(const QString& name)
{
    guarded(kObject, [&] { m_database->open().deleteQuery(name); });
}

}  // namespace dao
