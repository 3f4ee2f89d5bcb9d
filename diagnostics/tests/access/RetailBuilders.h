#pragma once
// The builders of the retail-sales data set, shared by both builds' Create
// (RetailSalesDataSet.cpp, a97/). Each stops at its first error, undoes
// nothing and promotes the error with "RetailSalesDataset" and its own
// name. Runner's thread.

#include "Module1.h"

#include <com/Dispatch.h>

#include <QString>

namespace kxacd::retail {

inline constexpr char16_t kClass[] = u"RetailSalesDataset";

// The back end's three empty tables, primary index and relation.
void CreateBackendTables(com::IDispatch* db);
// The three back-end tables linked into the front end through a DAO
// workspace named after the build's project, with Access not running.
void CreateLinkedTables(const Logon& logon, const QString& backend, const QString& frontend);
// The front end's three queries.
void CreateQueries(com::IDispatch* db);
// "frmSalesOrder", then "frmCustomer" with its module.
void CreateForms(com::IDispatch* app);
// "rptCustomerOrders", "rptSalesOrders", "rptCustomerOrdersWithSubReport".
void CreateReports(com::IDispatch* app);
// The macro "OpenCustomerForm" and the module "CustomerAnalysis".
void CreateMacros(com::IDispatch* app);
void CreateModules(com::IDispatch* app);
// "CustomerImportSpecs" and its three columns.
void CreateImportSpecs(com::IDispatch* db);
// "CustomerToolBar": a popup of three buttons and a built-in control,
// captioned " Customer Combo" in the Access 97 build, "kxCombo" otherwise.
void CreateCommandBars(com::IDispatch* app);

}  // namespace kxacd::retail
