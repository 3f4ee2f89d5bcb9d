#include "SolutionHost.h"

#include "../basics/WorkspaceServices.h"
#include "../errors/Utility.h"

#include <ui/MessageBox.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

template <class Slot>
auto fromSource()
{
    const auto& f = WorkspaceServices::Current().get<Slot>();
    return f ? f() : decltype(f()){};
}

template <class D>
typename D::Factory& factory()
{
    return WorkspaceServices::Current().get<typename D::FactorySlot>();
}

// What each dialog answers until its owner installs it: cancelled.
struct NoLogin : InterfaceLoginDialog {
    bool Interact(_Interface*) override { return false; }
};
struct NoChooser : TypeLibChooser {
    bool Interact(bool, QString& guid) override
    {
        guid.clear();
        return false;
    }
};
struct NoInterfaceWizard : InterfaceWizardDialog {
    com::ComPtr<_Interface> Interact(int32_t, const QString&) override { return {}; }
};
struct NoLiveUpdate : LiveUpdateWizardDialog {
    bool Interact() override { return false; }
};

template <class D, class Fallback>
std::unique_ptr<D> create()
{
    const auto& f = factory<D>();
    if (f)
        if (std::unique_ptr<D> d = f()) return d;
    return std::make_unique<Fallback>();
}

}  // namespace

namespace SolutionHost {

com::ComPtr<_Interfaces> Interfaces()
{
    return fromSource<InterfacesSlot>();
}

com::ComPtr<_ClassIdentifiers> ClassIdentifiers()
{
    return fromSource<ClassIdentifiersSlot>();
}

int32_t WorkspaceWindow()
{
    return fromSource<WorkspaceWindowSlot>();
}

com::ComPtr<_Interface> FindInterface(const QString& name)
{
    com::ComPtr<_Interfaces> all = KX_CALL(Interfaces());
    com::ComPtr<_Interface> found;
    if (all) found = KX_CALL(all->Item(com::Variant(name)));
    if (!found) ShowMessage(QStringLiteral("Interface '") + name + QStringLiteral("' not found in current configuration."));
    return found;
}

void ShowMessage(const QString& prompt)
{
    Utility::MessageBox(prompt, ui::vbOKOnly | ui::vbExclamation);
}

}  // namespace SolutionHost

InterfaceLoginDialog::~InterfaceLoginDialog() = default;
std::unique_ptr<InterfaceLoginDialog> InterfaceLoginDialog::Create()
{
    return create<InterfaceLoginDialog, NoLogin>();
}

TypeLibChooser::~TypeLibChooser() = default;
std::unique_ptr<TypeLibChooser> TypeLibChooser::Create()
{
    return create<TypeLibChooser, NoChooser>();
}

InterfaceWizardDialog::~InterfaceWizardDialog() = default;
std::unique_ptr<InterfaceWizardDialog> InterfaceWizardDialog::Create()
{
    return create<InterfaceWizardDialog, NoInterfaceWizard>();
}

LiveUpdateWizardDialog::~LiveUpdateWizardDialog() = default;
std::unique_ptr<LiveUpdateWizardDialog> LiveUpdateWizardDialog::Create()
{
    return create<LiveUpdateWizardDialog, NoLiveUpdate>();
}

}  // namespace kxlib
