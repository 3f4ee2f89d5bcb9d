#include "TableDefList.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "TableDef.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("TableDefs");
}

const IID& TableDefs::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A104}"));
    return id;
}

const InterfaceTable<TableDefs>& TableDefList::dispatchTable()
{
    static const auto table = InterfaceTable<TableDefs>(QStringLiteral("TableDefs"), QStringLiteral("TableDefs"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &TableDefs::Count)
                                  .propget(QStringLiteral("Item"), 0, &TableDefs::Item, {"Item"})
                                  .method(QStringLiteral("Append"), 2, &TableDefs::Append, {"Object"})
                                  .method(QStringLiteral("Delete"), 3, &TableDefs::Delete, {"Name"})
                                  .method(QStringLiteral("Refresh"), 4, &TableDefs::Refresh);
    return table;
}

int16_t TableDefList::Count()
{
    return guarded(kObject, [&] { return int16_t(m_database->open().tableNames().size()); });
}

ComPtr<_TableDef> TableDefList::Item(const Variant& index)
{
    const QStringList names = guarded(kObject, [&] { return m_database->open().tableNames(); });
    const int i = itemIndex(names, index, kObject);
    auto state = std::make_shared<TableState>();
    state->database = m_database;
    state->def.name = names[i];
    state->appended = true;
    return com::make<TableDef>(state);
}

void TableDefList::Append(IDispatch* object)
{
    auto* table = ownObject<TableDef, _TableDef>(object, kObject);
    if (table->state()->appended) throw daoError(3219, kObject);
    guarded(kObject, [&] {
        m_database->open().appendTable(table->state()->def);
        table->state()->database = m_database;
        table->state()->appended = true;
    });
}

void TableDefList::Delete(const QString& name)
{
    guarded(kObject, [&] { m_database->open().deleteTable(name); });
}

}  // namespace dao
