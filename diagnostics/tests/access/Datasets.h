#pragma once
// The data sets of the Access test library: each builds its Access files
// in the test's folder through the Access program of the build, late-bound
// (Module1), and registers them as projects of the test's workspace.
//
//   RetailSalesDataSet  Backend.mdb, Frontend.mdb, kxadp.adp and the page
//                       CustomerSalesOrders.htm; projects BackEnd,
//                       FrontEnd, ADP
//   ExtremeDataset      the extreme data set (projects BackEnd, FrontEnd,
//                       ADP)
//   PasswordDataSet     the password data set (projects BackEnd, FrontEnd)
//
// Save and Delete do nothing. A Create is a roll-back unit: on a failure
// the Access it holds (AccessApplication) is quit without saving and the
// error is raised again with the data set's context ("RetailSalesDataset",
// "ExtremeDataset", "PasswordDataset" and "IDataset_Create"); what was
// written stays. Objects keep no state; single-threaded (the runner's).
// The Access 97 build names the classes ExtremeDataSet, PasswordDataset
// and RetailSalesDataSet and has a Create of its own (a97/Access97.h).

#include "Build.h"

#include <framework/Kxcomd.h>

#include <QStringList>

namespace kxacd {

struct _RetailSalesDataSet : kxcomd::IDataset {
    static const com::IID& iid();
};
struct _ExtremeDataset : kxcomd::IDataset {
    static const com::IID& iid();
};
struct _PasswordDataSet : kxcomd::IDataset {
    static const com::IID& iid();
};

// What the three classes share: the dispatch table of IDataset and the
// members that do nothing.
template <class Derived, class I>
class Dataset : public kxcomd::Implements<Derived, I, kxcomd::IDataset> {
public:
    static const com::InterfaceDescription& dispatchTable();
    void Save(const QString&, const QString&, const QString&, com::ComPtr<com::IDispatch>) override {}
    void Delete(const QString&, const QString&, const QString&) override {}
};

class RetailSalesDataSet : public Dataset<RetailSalesDataSet, _RetailSalesDataSet> {
public:
    static const com::CLSID& classId();
    static constexpr const char* kClassName = kBuild.retailClass;
    void Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                com::ComPtr<com::IDispatch> Workspace) override;
};

class ExtremeDataset : public Dataset<ExtremeDataset, _ExtremeDataset> {
public:
    static const com::CLSID& classId();
    static constexpr const char* kClassName = kBuild.extremeClass;
    void Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                com::ComPtr<com::IDispatch> Workspace) override;
};

class PasswordDataSet : public Dataset<PasswordDataSet, _PasswordDataSet> {
public:
    static const com::CLSID& classId();
    static constexpr const char* kClassName = kBuild.passwordClass;
    void Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                com::ComPtr<com::IDispatch> Workspace) override;
};

// The folder of one test: the WorkFolder setting, "/", and the library,
// suite and test names joined by "."; folderOf reads the setting from a new
// diagnostics Options object.
QString testFolder(const QString& workFolder, const QString& library, const QString& suite, const QString& test);
QString folderOf(const QString& library, const QString& suite, const QString& test);

struct Logon;
// The parameters of a data set's project, in the order the driver's keys are
// written: a database with its database password where it has one, the
// logon and the two exclusions; an Access project with the exclusions and
// its type.
using ProjectItems = std::vector<std::pair<QString, QString>>;
ProjectItems databaseItems(const QString& path, const Logon& logon, const QString& databasePassword = {});
ProjectItems accessProjectItems(const QString& path);

// What the data sets' Create share. addProject adds a project of the
// workspace under the build's platform with its parameter text made of
// `items` in order ("Password" and "DatabasePassword" enciphered);
// quitHeld quits the held Access with `option` (1 saves everything) and
// empties AccessApplication; rollBack quits a held Access without saving,
// errors ignored; currentDb is the held Access's CurrentDb, kept in
// `holder`.
void addProject(com::IDispatch* workspace, const QString& name, const ProjectItems& items);
void quitHeld(int option);
void rollBack();
com::IDispatch* currentDb(com::Variant& holder);

// The import specification builder of the front ends: the tables
// MSysIMEXSpecs and MSysIMEXColumns (attributes 2, their indexes), one
// fixed-width import specification `specName` (SpecID 1, TextDelim left Null)
// and its columns in order. Errors are promoted with `className` and
// "CreateImportSpecs" after the open recordset is closed.
struct ImportColumn {
    QString name;
    int dataType, start, width;
};
void createImportSpecs(com::IDispatch* db, QStringView className, const QString& specName,
                       const std::vector<ImportColumn>& columns);

// A text loaded by Access (LoadFromText of `type`, 4 macro, 5 module)
// from a temporary file, deleted again.
void loadFromText(com::IDispatch* app, int type, const QString& name, const QStringList& lines);
// A data access page made as a new file at `pagePath` and closed with
// saving; its name. Fails with -32767 unless the application's product
// has the feature "HTMLSourceEditing" installed locally.
QString createDataPage(com::IDispatch* app, const QString& pagePath);

// The retail-sales data set's texts, as the builders write them.
QStringList retailFormModuleText();
QStringList retailReportModuleText();
QStringList retailMacroText();
QStringList retailModuleText();

// The database password of the password data set's front end.
QString testDatabasePassword();

// The extreme data set's texts: the macro (263 lines), the module, the
// built-in control ids of its command bar.
QStringList extremeMacroText();
QStringList extremeModuleText();
QStringList extremeBuiltInIds();

}  // namespace kxacd
