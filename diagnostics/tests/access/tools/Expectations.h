#pragma once
// What an enumerating search with read-only values should find in the forms
// and reports of a data set's Access files, worked out from the files alone:
// the stand-in's dump of each database and project (never a driver), the
// host's design catalogue for what each section and control of a form or a
// report has, and the interface's rows for what is searched and which
// refusals are benign. kxaccexpect prints it; the library's tests hold a run
// of the driver to it.
//
// Forms, reports, their sections, group levels, controls, format conditions
// and code procedures are worked out; the other collections of the files
// (tables, queries, macros, modules, command bars, pages, specifications)
// are only named as not worked out.
//
// Errors: std::runtime_error naming the file or the rows that cannot be
// read. Stateless; safe from any thread.
#include <QSet>
#include <QString>

#include <map>

namespace kxacd::expect {

// What one collection of one project gives.
struct Collection {
    int values = 0;                     // the references of an enumeration
    QSet<QString> objects;              // object names, case-folded
    QSet<QString> properties;           // "object.property", case-folded
    std::map<QString, int> byClass;     // "Class.Property" -> values
    std::map<QString, int> byProperty;  // "object.property", case-folded -> values
    // object -> its parts ("Form", "Section 0", "Control Text1 (109)", ...) -> values
    std::map<QString, std::map<QString, int>> parts;
};

struct Expectation {
    std::map<QString, Collection> collections;  // "Project.Collection"
    QSet<QString> notWorkedOut;                 // "Project.Collection" of the other objects
    // The five counts of a search test over what is worked out:
    // references, projects, collections, objects, properties.
    QList<int> counts() const;
};

// The rows file of the platform interface of the host's version `major`:
// MSAC90's (9, in the source tree) or MSAC80's (8, as the build writes them
// from MSAC90's).
QString defaultRowsPath(int major = 9);

// The forms and reports of the databases (*.mdb) and projects (*.adp) in
// `folder`, under the project names the data sets register ("BackEnd",
// "FrontEnd", "ADP"), as the host of version `major` (9 Access 2000, 8
// Access 97) gives their parts; `object`, when given, keeps one object,
// named alone or as "Project.Collection.Object".
Expectation expect(const QString& folder, const QString& rowsPath, const QString& object = {}, int major = 9);

// What one file's dump (its lines as acc::dump::dumpPath gives them) adds
// to `e`, as expect() counts each file: `file` is the file's name, which
// gives the project.
void addDump(Expectation& e, const QStringList& lines, const QString& file, const QString& rowsPath,
             const QString& object = {}, int major = 9);

}  // namespace kxacd::expect
