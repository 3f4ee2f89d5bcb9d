#pragma once
// Tells the global services object that a workspace document was added,
// renamed, changed or removed, by the name of its notification
// ("OnSubstitutionListChanged", "OnPropertyFilterChanged", ...): OldName
// empty = added, NewName empty = removed, both equal = changed in place.
//
// Failure: what the notification raises reaches the caller; a global object
// that does not offer the notification (none yet, or a stand-in) is told
// nothing. Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QString>

#include <functional>

namespace com {
struct IDispatch;
}

namespace kxlib::Utility {

KXLIB_API void NotifyDocumentChanged(const QString& notification, const QString& OldName, const QString& NewName);

// The slot of the workspace's service root that says whether a global
// object is of the library's own class, whose notifications of its
// interface are then called directly instead of late-bound (the workspace
// states it at load; empty: every notification is late-bound).
struct DirectNotificationsSlot {
    using Value = std::function<bool(com::IDispatch* global)>;
};

}  // namespace kxlib::Utility
