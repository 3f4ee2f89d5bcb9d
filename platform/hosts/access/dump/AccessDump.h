#pragma once
// The canonical text of Access files, for comparing them before and after a
// change: kxaccdump prints it, tests compare it.
//
// A Jet file (database, project, workgroup) gives its format, then every
// table of the file - the catalogue, properties, stored queries, design
// texts and command bars, a project's items, the user tables - each as its
// columns and its rows in a fixed order (by value, not by storage order).
// The catalogue's stamps (DateCreate, DateUpdate) are left out: they change
// with every save. Any other file (a data access page) gives its bytes in
// hex. A folder gives each file under it in order of relative path; lock
// files (.ldb) are left out, as they come and go with the instances.
//
// A file named alone must be one of the stand-in's Jet files or a data
// access page (.htm, .html): any other (a database made by Access itself
// included) throws DumpError saying so.
//
// The files are opened read-only and never changed. Errors throw DumpError
// naming the file. Thread-safe (no shared state).
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace acc::dump {

struct DumpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines of one file or of a folder's files.
QStringList dumpPath(const QString& path);

}  // namespace acc::dump
