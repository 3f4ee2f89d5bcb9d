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
// A row is "  row " and its values joined by " | ": Null, a number, a
// quoted text ("..."), a blob that is UTF-8 text (text:"...") or any other
// blob in hex (x'...'). A quoted text escapes with a backslash the
// backslash (\\), the quote (\"), the bar (\|), CR (\r), LF (\n), tab (\t)
// and every other control character (\xNN: U+0000-U+001F, U+007F-U+009F);
// any other character stands as itself. So " | " never occurs inside a
// value, and a line splits into its values at every " | ". The names of
// files and tables are quoted the same way.
//
// The files are opened read-only and never changed. Errors throw DumpError
// naming the file. Thread-safe (no shared state).
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace acc::dump {

struct DumpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines of one file or of a folder's files.
QStringList dumpPath(const QString& path);

// `text` quoted as the dump writes it.
QString quoted(const QString& text);
// The text of a quoted value ("..." or text:"..."), as it was; nothing
// when `value` is not one the dump writes.
std::optional<QString> unquoted(const QString& value);
// The values of a row line as the dump writes them; nothing when `line`
// is not a row.
std::optional<QStringList> rowValues(const QString& line);

}  // namespace acc::dump
