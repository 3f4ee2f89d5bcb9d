#pragma once
// Stand-ins for the wizards whose windows are not built yet: each answers
// as a user who cancelled at once and shows nothing.

#include "../../Kxlib.h"
#include "../../basics/WizardContracts.h"

#include <com/DispatchObject.h>

namespace kxlib {

class KXLIB_API PendingLiveUpdateWizard
    : public com::DispatchObject<PendingLiveUpdateWizard, _LiveUpdateWizard> {
public:
    static const com::InterfaceDescription& dispatchTable();
    bool Interact() override { return false; }
};

}  // namespace kxlib
