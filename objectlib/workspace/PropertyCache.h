#pragma once
// PropertyCache: the workspace-wide handle on the values that projects keep
// in their files from earlier searches. It holds no state: Size, Clear and
// Refresh walk the global Projects collection by position and call each
// project's Size, ClearCache or RefreshCache (late bound). Refresh(True)
// then shows the notice frmPropertyCache_Refresh.
//
// Failure: the first project whose call fails stops the walk (those before
// it are done) and the error is promoted with the context
// PropertyCache.<member>; Size raises overflow (6) past 2147483647 bytes.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <controls/WorkspaceDialog.h>
#include <documents/PropertyCacheInterface.h>

#include <com/DispatchObject.h>

namespace kxlib {

class KXLIB_API PropertyCache : public com::DispatchObject<PropertyCache, _PropertyCache> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Size() override;
    void Clear() override;
    void Refresh(bool ShowConfirmationDialog = false) override;
};

// The notice after a refresh: "Refresh completed." with OK and help.
class KXLIB_API frmPropertyCache_Refresh : public WorkspaceDialog {
    Q_OBJECT
public:
    frmPropertyCache_Refresh();
    ~frmPropertyCache_Refresh() override;

    // Shows the notice modally; returns when it closes.
    void Interact();
};

}  // namespace kxlib
