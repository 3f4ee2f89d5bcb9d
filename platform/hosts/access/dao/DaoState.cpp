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

}  // namespace dao
