#pragma once
// The test libraries' data-set builders replayed in C++: each makes the
// same late-bound calls, in the same order and with the same argument
// types, as the library's code makes on a running Access, so that a test
// built on them exercises exactly the members the libraries rely on.
//
// Every builder takes the Application (an automation object reached by
// member name), its major version (9 or 8: the Access 97 builders never ask
// for the project type and always describe through DAO) and a folder for
// its temporary text files, which it deletes again after handing them to
// Access. A failure of Access comes back as com::Error; nothing is undone.

#include "com/Dispatch.h"

#include <QStringList>
#include <vector>

namespace acctest::builders {

// The extreme data set's tables, through the DAO Database the Application's
// CurrentDb gives: the back end's "tblDedudiv" (13 fields, primary index),
// "tblDedudiv_Detail" and their relation; the front end's link to
// "tblDedudiv" and its local "tblDedudiv2" (28 fields, display controls).
void createExtremeBackendTables(com::IDispatch* db);
// `linkDetail` (the password data set) links "tblDedudiv_Detail" too,
// right after "tblDedudiv".
void createExtremeTables(com::IDispatch* db, const QString& backendPath, bool linkDetail = false);
// The nine queries; `db` is replaced by the Application's CurrentDb (and the
// first query described) when the Application holds a database, as the
// library does.
void createExtremeQueries(com::IDispatch* app, int major, com::Variant& db);
struct FieldRow {
    QString name;
    int type;
};
const std::vector<FieldRow>& extremeBackendFields();
const std::vector<FieldRow>& extremeFrontendFields();
// The nine query names and their SQL texts, in order.
const std::vector<std::pair<QString, QString>>& extremeQueries();

// The retail-sales data set's DAO builders on the Application's CurrentDb:
// the back end's three tables (auto-number keys), primary index and
// cascading relation; the front end's three queries; and the two tables of
// import/export specifications with their four rows.
void createRetailBackendTables(com::IDispatch* db);
void createRetailQueries(com::IDispatch* db);
void createRetailImportSpecs(com::IDispatch* db);
const std::vector<std::pair<QString, QString>>& retailQueries();

// The extreme data set's forms and reports exist in two variants: the one
// of the extreme data set (and of the Access 97 build's both data sets),
// and the password data set's, which adds a sub-form (sub-report) shown by
// the subform control, a tag on each named control and tip texts.
enum class Flavor { Extreme, Password };

// One row of the control table the extreme forms and reports share:
// the control type, its name, and the one further property it gets.
struct ControlRow {
    int type;
    QString name;
    QString property;  // "ControlSource", "Caption" or empty
    QString value;
    bool tipText;      // the password form gives it a ControlTipText
};
const std::vector<ControlRow>& extremeControls();
// The option group's inner controls, created right after it: check box,
// option button, toggle button.
const std::vector<int>& optionGroupChildren();

// Form "frmDedudiv" (and, Password, "frmDedudivSub" first).
void createExtremeForms(com::IDispatch* app, int major, const QString& tempDir, Flavor flavor);
// Reports "rptDedudivReport1" and "rptDedudivReport2" (and, Password,
// "rptDedudivReportSub" first).
void createExtremeReports(com::IDispatch* app, int major, const QString& tempDir, Flavor flavor);
// Macro "DedudivMacro" loaded from extremeMacroText(major).
void createExtremeMacros(com::IDispatch* app, int major, const QString& tempDir);
// Module "ModuleDedudiv" loaded from extremeModuleText().
void createExtremeModules(com::IDispatch* app, int major, const QString& tempDir);

// Command bar "DedudivToolBar": a popup of four buttons, then popups of the
// built-in controls of extremeBuiltInIds(), fifty to a popup; an id that
// the application refuses is skipped without a word.
void createExtremeCommandBars(com::IDispatch* app);
QStringList extremeBuiltInIds();

// The data access page of an Access project: a new page file at
// `pagePath`, closed with saving under the name Access gives it; the
// extreme one ("DedudivDataPage.htm") is described through the project's
// list of pages. The product code is read as the library reads it; the
// installer's feature query that follows has no stand-in here.
void createExtremeDataPages(com::IDispatch* app, const QString& pagePath);
void createRetailDataPages(com::IDispatch* app, const QString& pagePath);

// The connect text the library makes its Access project with: the five
// pieces joined, naming no server and no login.
extern const QString kProjectConnect;

// The macro text of the extreme data set, one entry per line (without the
// line ends): 242 lines for 8, 263 for 9 (four more action blocks).
QStringList extremeMacroText(int major);
QStringList extremeModuleText();
// The class-module lines of "frmDedudiv" and of "rptDedudivReport1".
QStringList extremeFormModuleText();
QStringList extremeReportModuleText();

// The retail-sales data set's front end (Access 2000): forms "frmSalesOrder"
// and "frmCustomer" (with its two-step module), reports "rptCustomerOrders",
// "rptSalesOrders" and "rptCustomerOrdersWithSubReport", macro
// "OpenCustomerForm" and module "CustomerAnalysis".
void createRetailForms(com::IDispatch* app, const QString& tempDir);
void createRetailReports(com::IDispatch* app, const QString& tempDir);
void createRetailMacros(com::IDispatch* app, const QString& tempDir);
void createRetailModules(com::IDispatch* app, const QString& tempDir);
// Command bar "CustomerToolBar": a popup of three buttons and a built-in
// control captioned `comboCaption` (the Access 97 library's is
// " Customer Combo").
void createRetailCommandBars(com::IDispatch* app, const QString& comboCaption = QStringLiteral("kxCombo"));
QStringList retailFormModuleText();    // lines 1 to 6, in the order written
QStringList retailReportModuleText();
QStringList retailMacroText();
QStringList retailModuleText();

// Writes `lines`, each ended by CR LF, in Windows-1252 to a new uniquely
// named file in `dir` and returns its path.
QString writeTextFile(const QString& dir, const QStringList& lines);
// The bytes such a file holds.
QByteArray textBytes(const QStringList& lines);

}  // namespace acctest::builders
