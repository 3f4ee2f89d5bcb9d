#pragma once
// The back-end databases of a database's linked tables, held open by the
// Project (through its private workspace, in the product's process) and by
// the Dispatcher (through Access's own engine, inside Access): one entry per
// file, keyed by the canonical path of the file (the text itself when it
// names nothing); an entry without a database is a back-end that could not
// be opened, kept so that it is not tried again before the list is closed.
//
// openBackendDatabases walks "SELECT Name, Database FROM MSysObjects WHERE
// Type=6;" of `database`, skips a file already in the list or not on disk,
// and opens each other file shared and read-write through `workspace`,
// trying again at once (pending messages processed once in between) until
// 5000 ms have passed; a file still refused is logged as
// prbOpenBackendDatabase under the context `className`.OpenBackendDatabases
// with no retry offered. An unexpected error (the query, a Null Database
// column) closes the recordset, ignoring that close's failure, and passes
// on with the entries added so far kept. The caller marks the list open.
//
// closeBackendDatabases closes and removes the entries from the last to the
// first; a failing Close passes on with the entries after it removed.
//
// Concurrency: the thread of the calling instance; the message processing
// between tries lets other incoming calls run.

#include <com/Dispatch.h>

#include <QString>

#include <map>

namespace kxac90 {

using BackendDatabases = std::map<QString, com::ComPtr<com::IDispatch>>;

QString backendKey(const QString& path);
void openBackendDatabases(com::IDispatch* workspace, com::IDispatch* database, BackendDatabases& backends,
                          const QString& className);
void closeBackendDatabases(BackendDatabases& backends);

}  // namespace kxac90
