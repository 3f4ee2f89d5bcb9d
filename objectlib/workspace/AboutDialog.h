#pragma once
// AboutDialog: opens the product's about box, modeless and owned by the
// window that asks, and returns at once. Every window's About command
// calls it with its own handle.
//
// Failure: promoted with the context AboutDialog.Interact.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _AboutDialog : com::IDispatch {
    static const com::IID& iid();
    virtual void Interact(int32_t hWndParent) = 0;
};

class KXLIB_API AboutDialog : public com::DispatchObject<AboutDialog, _AboutDialog> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Interact(int32_t hWndParent) override;
};

}  // namespace kxlib
