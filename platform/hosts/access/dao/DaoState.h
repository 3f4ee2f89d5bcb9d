#pragma once
// What the DAO objects of one open database share: the Jet file (null once
// the database is closed: then every object of it raises 3420), and for a
// table definition its definition (kept in memory until appended, read from
// the file after). Used by one thread at a time.
#include "JetFile.h"

#include <memory>

namespace dao {

struct DatabaseState {
    std::unique_ptr<jet::JetFile> file;
    QString name;
    // The open file, or 3420 when the database was closed.
    jet::JetFile& open() const;
};

struct TableState {
    std::shared_ptr<DatabaseState> database;  // null until appended (or created by a database)
    jet::TableDef def;                        // the definition while pending
    bool appended = false;
    // The current definition: from the file once appended.
    jet::TableDef current() const;
};

// The rows of an open recordset, its position and the row being added.
struct RecordState {
    std::shared_ptr<TableState> table;
    QList<QVariantMap> rows;
    int position = 0;
    bool adding = false;
    QVariantMap added;
    bool closed = false;
};

struct IndexState {
    std::shared_ptr<TableState> table;  // the table once appended to its Indexes
    jet::IndexDef def;                  // the definition while pending
    bool appended = false;
    jet::IndexDef current() const;
};

}  // namespace dao
