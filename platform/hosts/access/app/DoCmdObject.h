#pragma once
// DoCmd: opening, closing and renaming the objects of the open file.
//   OpenForm(Name, View = 0, …): view 1 design, 0 form view (design
//     properties then read-only); 2102 for an unknown form.
//   OpenReport(Name, View = 0, …): in design whatever the view; 2103.
//   OpenModule(Name, Procedure): 2516 unknown module, 35 unknown procedure.
//   OpenTable(Name), OpenQuery(Name): a datasheet window ("OTable", "OQry"
//     captioned "<name> : Table" / "<name> : Query"); 7874 unknown; nothing runs.
//   OpenDataAccessPage(Name, View = 0) (9.0): view 1 design (DataAccessPages.h;
//     the page view is not offered); 7874 unknown, 2501 when its page file is missing.
//   Close(ObjectType, Name, Save = 0): 0 table, 1 query, 2 form, 3 report, 5 module, 6 data access
//     page (9.0); Save 1 saves, 2 drops the changes, 0 asks; closing what is not open does nothing.
//   Rename(NewName, ObjectType, OldName): 2 form, 3 report, 6 data access
//     page (9.0); 7874 unknown, 2501 when the new name is taken (nothing renamed).
// Other members of DoCmd are not offered (438 naming them).

#include "DynamicObject.h"

namespace acc {

com::ComPtr<com::IDispatch> makeDoCmd(const std::shared_ptr<AppState>& state);

}  // namespace acc
