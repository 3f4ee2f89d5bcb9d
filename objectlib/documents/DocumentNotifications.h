#pragma once
// Tells the global services object that a workspace document was added,
// renamed, changed or removed, by the name of its notification
// ("OnSubstitutionListChanged", "OnPropertyFilterChanged", ...): OldName
// empty = added, NewName empty = removed, both equal = changed in place.
//
// Failure: what the notification raises reaches the caller; a global object
// that does not offer the notification (none yet, or a stand-in) is told
// nothing. Concurrency: user-interface thread only.

#include "../Kxlib.h"

#include <QString>

namespace kxlib::Utility {

KXLIB_API void NotifyDocumentChanged(const QString& notification, const QString& OldName, const QString& NewName);

}  // namespace kxlib::Utility
