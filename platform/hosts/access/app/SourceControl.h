#pragma once
// Source code control of a database's design objects. A database is under
// source control when its database property "SccPath" is not empty; an
// object's status is the "SccStatus" property of its document (a missing
// or unreadable one counts as 0). An object whose status is not 0 and
// lacks the bit of value 2 is not checked out: it opens read-only, after a
// notice (a popup of the instance, Popups.h), and its changes are refused
// with 2135 and never saved. The status is read afresh at each opening, so
// a status written through the documents' properties (DAO) before an
// opening counts for it.
//
// Used on the instance's thread.

#include "AppState.h"

namespace acc::sourcecontrol {

// Kinds: "Form", "Report", "Macro", "Module".
bool notCheckedOut(const AppState& state, const QString& kind, const QString& name);

// For an object being opened: shows the notice when it is not checked out
// and answers whether it opens read-only.
bool opensReadOnly(const AppState& state, const QString& kind, const QString& name);

// For a text about to be loaded over an object (LoadFromText): an object
// that is not checked out shows the notice and refuses with 2135.
void checkLoadable(const AppState& state, const QString& kind, const QString& name);

}  // namespace acc::sourcecontrol
