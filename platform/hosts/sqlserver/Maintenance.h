#pragma once
// The maintenance of a server's databases that kxsqladmin offers, done on
// the files directly (no login): the catalog dump that compares databases,
// and the repair or removal of a database whose file is missing or holds no
// catalog. Each throws SqlError (fromServer = false) on failure and changes
// nothing then. Stateless; a live session of the server may run meanwhile
// (SQLite's locks order the writes).
//
// The dump, format 1 (stable: later tools compare dumps byte by byte):
//   kxsqladmin dump 1
//   version 7.00                      (or 6.50)
//   then for each system table of the database, in a fixed order:
//   [sysobjects]                      the table
//   name<TAB>id<TAB>…                 its stored columns, in storage order
//   one line per row, the lines sorted by their bytes (UTF-8)
// A value is written as:
//   NULL                  \N
//   a number              in decimal
//   bytes                 0x and upper-case hex digits
//   a text                its characters as they are, except \ as \\, TAB as
//                         \t, LF as \n and CR as \r (so that a row is one line)
//   an object id          owner.name of the object (re-created objects get
//                         new ids, the dump stays the same); 0 as 0, an id
//                         that names no object as ?<id>
//   an owner (uid)        the user's name (sysusers keeps its own uids)
//   a publication id      the publication's name; a merge article id the
//                         article's name (both are random GUIDs in 7.00);
//                         a transactional article id the article's name (the
//                         server numbers a re-created article anew)
// Texts are never trimmed, folded or joined: syscomments rows stay as stored.
#include "ServerStore.h"

#include <QByteArray>
#include <QString>

namespace sqlsrv {

class Maintenance {
public:
    static QByteArray dump(const ServerInfo& server, const QString& database);
    // Gives a database whose file is missing or holds no catalog a new empty
    // catalog (a damaged file is kept beside it as <file>.damaged). Returns
    // what was done, for the user.
    static QString repair(const ServerInfo& server, const QString& database);
    // Removes a database (not master) from the server, whatever its file's state.
    static void drop(const ServerInfo& server, const QString& database);
    // Whether a database file can be opened and holds the system tables.
    static bool healthy(const QString& file);
};

}  // namespace sqlsrv
