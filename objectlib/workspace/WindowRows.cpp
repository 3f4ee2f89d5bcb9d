// The windows of the product as the workspace states them in the service
// root when the library is loaded.

#include "../basics/WorkspaceServices.h"
#include "../documents/Lifecycle.h"
#include "../documents/OptionsWindow.h"
#include "../windows/main/frmOptions.h"
#include "../windows/main/frmWorkspace.h"

namespace kxlib {

namespace {

[[maybe_unused]] const bool kStated =
    (WorkspaceServices::StateProduct<Utility::WorkspaceWindowSlot>([]() -> QWidget* { return new frmWorkspace(); }),
     WorkspaceServices::StateProduct<OptionsWindowSlot>([] { frmOptions::instance()->Interact(); }), true);

}  // namespace

}  // namespace kxlib
