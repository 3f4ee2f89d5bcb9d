#pragma once
// The object whose properties a Properties collection lists: a stored table
// (`item` empty) or one of its fields ("field:<name>"), or another stored
// object of a database known by its catalogue id (the database itself, a
// query, a document, a relation). Built-in properties come first, computed
// by `builtins`, then the user-defined ones in order of Append, then those
// `inherited` from a base object (a query field's table field), which report
// Inherited True. Before its table is appended an object has no stored
// properties: Append then raises 3219.
#include "DaoState.h"

#include <functional>

namespace dao {

struct PropertyOwner {
    std::shared_ptr<TableState> table;
    std::shared_ptr<DatabaseState> database;  // with `id`, for objects other than tables
    std::function<qint64()> id;
    QString item;
    std::function<QList<jet::Property>()> builtins;
    std::function<QList<jet::Property>()> inherited;
    QString objectName;  // "TableDef", "Field": the source of its errors
    // Sets a built-in property that can be set (a decimal field's Precision
    // and Scale); false for one that cannot (3219).
    std::function<bool(const QString& name, const QVariant& value)> setBuiltin;

    bool stored() const { return (table && table->appended) || (database && id); }
    qint64 objectId() const { return table ? table->database->open().objectId(table->def.name) : id(); }
    jet::JetFile& file() const { return table ? table->database->open() : database->open(); }
};

}  // namespace dao
