#pragma once
// What the solutions of the catalogue call outside themselves: the
// workspace's interfaces and class index, the workspace window, the
// dialogs and wizards, and the message box.
//
// Each lives in a slot of the workspace's service root (WorkspaceServices)
// in use: the product states its own at load (the workspace core, the
// interface editor, the Select Type Library dialog, the interface wizard,
// the live-update wizard); a test puts fakes in a root of
// its own. Where a slot is empty the service answers with no object, and
// every dialog and wizard answers as cancelled (False, an empty GUID, no
// interface).
//
// Failure behaviour: what a service raises reaches the caller.
// Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <functional>
#include <memory>

namespace kxlib::SolutionHost {

// The workspace's global `Interfaces`; null without a source.
KXLIB_API com::ComPtr<_Interfaces> Interfaces();
struct InterfacesSlot {
    using Value = std::function<com::ComPtr<_Interfaces>()>;
};

// The global `ClassIdentifiers`; null without a source.
KXLIB_API com::ComPtr<_ClassIdentifiers> ClassIdentifiers();
struct ClassIdentifiersSlot {
    using Value = std::function<com::ComPtr<_ClassIdentifiers>()>;
};

// The workspace window's handle (`GlobalObject.hWnd`); 0 without a source.
KXLIB_API int32_t WorkspaceWindow();
struct WorkspaceWindowSlot {
    using Value = std::function<int32_t()>;
};

// The interface by name among the workspace's interfaces; when there is
// none, shows "Interface '<name>' not found in current configuration." and
// returns null.
KXLIB_API com::ComPtr<_Interface> FindInterface(const QString& name);

// A message of a solution: Utility::MessageBox with an OK button, the
// exclamation icon and no title of its own (the product's title).
KXLIB_API void ShowMessage(const QString& prompt);

}  // namespace kxlib::SolutionHost

namespace kxlib {

// The modal "Publisher Login" dialog: True when the user logged in and the
// interface is unlocked. Each dialog's factory is its FactorySlot; an empty
// one, or one that makes no dialog, answers as cancelled.
class KXLIB_API InterfaceLoginDialog {
public:
    virtual ~InterfaceLoginDialog();
    virtual bool Interact(_Interface* target) = 0;

    using Factory = std::function<std::unique_ptr<InterfaceLoginDialog>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    static std::unique_ptr<InterfaceLoginDialog> Create();
};

// The modal "Select Type Library" dialog: True and the chosen library's
// GUID, or False and an empty GUID.
class KXLIB_API TypeLibChooser {
public:
    virtual ~TypeLibChooser();
    virtual bool Interact(bool locked, QString& guid) = 0;

    using Factory = std::function<std::unique_ptr<TypeLibChooser>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    static std::unique_ptr<TypeLibChooser> Create();
};

// The Interface wizard, modal, owned by hWndParent, with the type library
// `guid` preselected: the new interface (already among the workspace's
// interfaces), or no object when the user cancels.
class KXLIB_API InterfaceWizardDialog {
public:
    virtual ~InterfaceWizardDialog();
    virtual com::ComPtr<_Interface> Interact(int32_t hWndParent, const QString& guid) = 0;

    using Factory = std::function<std::unique_ptr<InterfaceWizardDialog>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    static std::unique_ptr<InterfaceWizardDialog> Create();
};

// The Live Update wizard, modal: True when it closed after a download.
class KXLIB_API LiveUpdateWizardDialog {
public:
    virtual ~LiveUpdateWizardDialog();
    virtual bool Interact() = 0;

    using Factory = std::function<std::unique_ptr<LiveUpdateWizardDialog>()>;
    struct FactorySlot {
        using Value = Factory;
    };
    static std::unique_ptr<LiveUpdateWizardDialog> Create();
};

}  // namespace kxlib
