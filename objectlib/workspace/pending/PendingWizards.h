#pragma once
// Stand-ins for the wizards and builders whose windows are not built yet:
// each answers as a user who cancelled at once (false, the text unchanged,
// no search) and shows nothing.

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

class KXLIB_API PendingObjectFilterBuilder
    : public com::DispatchObject<PendingObjectFilterBuilder, _ObjectFilterBuilder> {
public:
    static const com::InterfaceDescription& dispatchTable();
    bool Interact(const QString&, QString&) override { return false; }
};

class KXLIB_API PendingPropertyFilterBuilder
    : public com::DispatchObject<PendingPropertyFilterBuilder, _PropertyFilterBuilder> {
public:
    static const com::InterfaceDescription& dispatchTable();
    bool Interact(const QString&, QString&) override { return false; }
};

}  // namespace kxlib
