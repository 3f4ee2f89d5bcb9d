#pragma once
// The object whose properties a Properties collection lists: a stored table
// (`item` empty) or one of its fields ("field:<name>"). Built-in properties
// come first, computed by `builtins`, then the user-defined ones in order of
// Append. Before its table is appended an object has no stored properties:
// Append then raises 3219.
#include "DaoState.h"

#include <functional>

namespace dao {

struct PropertyOwner {
    std::shared_ptr<TableState> table;
    QString item;
    std::function<QList<jet::Property>()> builtins;
    QString objectName;  // "TableDef", "Field": the source of its errors

    bool stored() const { return table && table->appended; }
    qint64 objectId() const { return table->database->open().objectId(table->def.name); }
    jet::JetFile& file() const { return table->database->open(); }
};

}  // namespace dao
