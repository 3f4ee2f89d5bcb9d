#pragma once
// LiveUpdateWizard: the public entry of the live update (a process-wide
// singleton, Workspace.LiveUpdateWizard; not creatable). Interact shows
// frmLiveUpdateWizard modally and answers True when the user installed an
// interface with it.
//
// Failure: raises what the window raises. Concurrency: user-interface
// thread only.

#include <Kxlib.h>
#include <basics/WizardContracts.h>

#include <com/DispatchObject.h>

namespace kxlib {

class KXLIB_API LiveUpdateWizard : public com::DispatchObject<LiveUpdateWizard, _LiveUpdateWizard> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool Interact() override;
};

}  // namespace kxlib
