#pragma once
// What the Access 97 build of the Access test library has of its own: its
// Module1.CreateDatabase (Module1.h), the Create of its three data sets
// (Datasets.h) and the macro text of its extreme and password data sets.
//
//   ExtremeDataSet      Backend.mdb and Frontend.mdb of the extreme data
//                       set without what Access 97 lacks (no Access
//                       project, data access page, tags, tips or
//                       sub-objects); projects BackEnd, FrontEnd. No
//                       roll-back: a failure leaves the Access it held
//                       running and in AccessApplication.
//   PasswordDataset     the same front end with its database password
//                       (TestDatabasePassword); on a failure the held
//                       Access is quit without saving.
//   RetailSalesDataSet  the retail-sales Backend.mdb and Frontend.mdb; the
//                       test folder made, earlier databases and the earlier
//                       projects BackEnd and FrontEnd removed first. No
//                       roll-back.
//
// Every project is added under MSAC80. Errors carry the data sets' error
// contexts ("ExtremeDataset", "PasswordDataset", "RetailSalesDataset").

#include <QStringList>

namespace kxacd {

// The Access 97 macro text of "DedudivMacro": the Access 2000 text without
// its last four blocks (Access 97 has no data access pages, diagrams,
// stored procedures or views), 242 lines, with the four lines Access 97's
// own saving wrote off the regular form (two arguments of OpenTable and the
// action of Requery indented by one blank, two blanks after the equals sign
// of SelectObject's action). Access reads both forms alike.
QStringList extremeMacroText97();

}  // namespace kxacd
