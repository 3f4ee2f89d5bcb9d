#include "DaoState.h"

#include "JetError.h"

namespace dao {

jet::JetFile& DatabaseState::open() const
{
    if (!file) throw jet::JetError(3420);
    return *file;
}

jet::TableDef TableState::current() const
{
    if (!appended) return def;
    return database->open().table(def.name);
}

jet::IndexDef IndexState::current() const
{
    if (!appended) return def;
    for (const jet::IndexDef& x : table->current().indexes)
        if (x.name.compare(def.name, Qt::CaseInsensitive) == 0) return x;
    throw jet::JetError(3265, def.name);
}

jet::QueryDef QueryState::current() const
{
    if (!database) return def;
    jet::JetFile& file = database->open();
    return file.query(file.objectName(id));
}

jet::RelationDef RelationState::current() const
{
    if (!appended) return def;
    return database->open().relation(def.name);
}

}  // namespace dao
