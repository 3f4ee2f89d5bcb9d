#pragma once
// What the DAO objects of one open database share: the Jet file (null once
// the database is closed: then every object of it raises 3420), and for a
// table definition its definition (kept in memory until appended, read from
// the file after). Used by one thread at a time.
#include "JetFile.h"
#include "SqlText.h"

#include <memory>
#include <optional>

namespace dao {

struct DatabaseState {
    std::unique_ptr<jet::JetFile> file;
    QString name;
    QString user = QStringLiteral("admin");                       // the workspace's account
    QStringList groups = {QStringLiteral("Admins"), QStringLiteral("Users")};  // and its groups
    bool exclusive = false;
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

// The rows of an open recordset, its position and the row being added or
// edited (`pending` holds the values assigned since AddNew or Edit).
struct RecordState {
    std::shared_ptr<TableState> table;
    jet::SelectStatement statement;  // what to read again after an Update
    jet::RowSet rows;
    int position = 0;
    bool adding = false;
    bool editing = false;
    QVariantMap pending;
    bool closed = false;
};

// A query definition: a stored one by its catalogue id, or a new one
// (CreateQueryDef without a name) held here.
struct QueryState {
    std::shared_ptr<DatabaseState> database;  // null for an unsaved query
    qint64 id = 0;
    jet::QueryDef def;  // the unsaved query's definition
    jet::QueryDef current() const;
    // A stored query's definition as its members last gave it out (or it
    // was last written): what a write expects the file still to hold.
    std::optional<jet::QueryDef> given;
};

// The output fields of a query, each with the table field it comes from
// (empty for an expression).
struct QueryFieldsState {
    std::shared_ptr<DatabaseState> database;
    QList<jet::FieldDef> fields;
    QList<QPair<QString, QString>> sources;
};

// A relation: held here until Relations.Append stores it.
struct RelationState {
    std::shared_ptr<DatabaseState> database;
    jet::RelationDef def;
    bool appended = false;
    jet::RelationDef current() const;
};

struct IndexState {
    std::shared_ptr<TableState> table;  // the table once appended to its Indexes
    jet::IndexDef def;                  // the definition while pending
    bool appended = false;
    jet::IndexDef current() const;
};

}  // namespace dao
