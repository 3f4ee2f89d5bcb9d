#pragma once
// The relationships window of the open database: "OSysRel", a child of the
// main window's "MDIClient", captioned "Relationships". The members of the
// object model that the stand-in offers never open it; the stand-in's own
// code and tests open and close it here (an instance's state is reached
// through AppHost::of). CloseCurrentDatabase and the end of the instance
// close it.
//
// openRelationshipsWindow raises 2046 without an open database (an Access
// project has none); opening it again, or closing it when it is closed,
// does nothing. Used on the instance's thread.

#include "AppState.h"

namespace acc {

void openRelationshipsWindow(AppState& state);
void closeRelationshipsWindow(AppState& state);

}  // namespace acc
