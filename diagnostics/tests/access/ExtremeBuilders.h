#pragma once
// The builders of the extreme and password data sets, shared by both
// builds' Create (ExtremeDataset.cpp, a97/). Each takes the held Access
// application or its CurrentDb, stops at its first error and undoes
// nothing; the error is promoted with the data set's class as its error
// context spells it (Kind::cls) and the builder's name. Runner's thread.

#include "Build.h"
#include "Module1.h"

#include <com/Dispatch.h>
#include <zkhandler.h>

#include <QString>
#include <QStringList>

namespace kxacd::extreme {

// What the two data sets' builders differ in: the error context, and (the
// Access 2000 password data set only) the detail table linked, the first
// query always described, a sub-form and sub-report shown by the subform
// controls, tags and tip texts. The Access 97 build's both data sets are
// the plain variant.
struct Kind {
    const char16_t* cls;
    bool password;
};
inline constexpr Kind kExtreme{u"ExtremeDataset", false};
inline constexpr Kind kPassword{u"PasswordDataset", true};

template <class F>
void step(const Kind& k, const char16_t* name, F&& body)
{
    zkhandler::guard(QStringView(k.cls), QStringView(name), std::forward<F>(body));
}

// The back end: "tblDedudiv" (13 fields, primary index), "tblDedudiv_Detail"
// and their relation.
void CreateBackendTables(const Kind& k, com::IDispatch* db);
// The front end's link to "tblDedudiv" (and the detail table), and the
// local "tblDedudiv2" with its display controls and descriptions.
void CreateTables(const Kind& k, com::IDispatch* db, const QString& backend);
// The nine queries; `db` becomes the held Access's CurrentDb (and the first
// query is described) in a database.
void CreateQueries(const Kind& k, com::Variant& db);
// "frmDedudiv" (20 controls and its module), described.
void CreateForms(const Kind& k, com::IDispatch* app);
// "rptDedudivReport1" (a group level, 20 controls, its module), described,
// then the empty "rptDedudivReport2".
void CreateReports(const Kind& k, com::IDispatch* app);
// "ModuleDedudiv" from extremeModuleText(), described.
void CreateModules(const Kind& k, com::IDispatch* app);
// "DedudivImportSpecs" and its four columns.
void CreateImportSpecs(const Kind& k, com::IDispatch* db);
// "DedudivToolBar" and its three popups.
void CreateCommandBars(const Kind& k, com::IDispatch* app);

// The back end, then the front end that links it, each in an Access of
// its own quit with its option to save everything: tables, queries, form,
// reports, macros (by `createMacros`: each build writes its own macro
// text), module, import specification and command bar. An error ends the
// build with the held Access still held (the caller rolls it back).
using MacroBuilder = void (*)(const Kind&, com::IDispatch*);
void buildDatabases(const Kind& k, const QString& backend, const QString& frontend, MacroBuilder createMacros);

// The password data set's Create in `folder`: both databases built, the
// front end given the test database password, the two projects added to
// `workspace`. An error quits the held Access without saving and is
// promoted with the data set's class and "IDataset_Create".
void createPasswordDataSet(const Kind& k, MacroBuilder createMacros, const QString& folder,
                           com::IDispatch* workspace);

// A "Description" of type text on the document `name` of the DAO container
// `container` of the application's CurrentDb.
void describeInDatabase(com::IDispatch* app, const QString& container, const QString& name, const QString& text);

}  // namespace kxacd::extreme

namespace kxacd {

// The database password of the file at `path`, set by the build's DAO in a
// workspace of the workgroup (as "Admin" when no user name is given) on
// the file opened exclusively, the old password empty.
void setDatabasePassword(const Logon& logon, const QString& path, const QString& password);

}  // namespace kxacd
