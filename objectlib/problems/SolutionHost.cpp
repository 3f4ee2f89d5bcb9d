#include "SolutionHost.h"

#include "../errors/Utility.h"

#include <ui/MessageBox.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

template <class T>
std::function<T()>& source()
{
    static std::function<T()> f;
    return f;
}

template <class T>
T fromSource()
{
    const auto& f = source<T>();
    return f ? f() : T{};
}

template <class D>
typename D::Factory& factory()
{
    static typename D::Factory f;
    return f;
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
    return fromSource<com::ComPtr<_Interfaces>>();
}

void SetInterfaces(std::function<com::ComPtr<_Interfaces>()> s)
{
    source<com::ComPtr<_Interfaces>>() = std::move(s);
}

com::ComPtr<_ClassIdentifiers> ClassIdentifiers()
{
    return fromSource<com::ComPtr<_ClassIdentifiers>>();
}

void SetClassIdentifiers(std::function<com::ComPtr<_ClassIdentifiers>()> s)
{
    source<com::ComPtr<_ClassIdentifiers>>() = std::move(s);
}

int32_t WorkspaceWindow()
{
    return fromSource<int32_t>();
}

void SetWorkspaceWindow(std::function<int32_t()> s)
{
    source<int32_t>() = std::move(s);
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
void InterfaceLoginDialog::SetFactory(Factory f)
{
    factory<InterfaceLoginDialog>() = std::move(f);
}
std::unique_ptr<InterfaceLoginDialog> InterfaceLoginDialog::Create()
{
    return create<InterfaceLoginDialog, NoLogin>();
}

TypeLibChooser::~TypeLibChooser() = default;
void TypeLibChooser::SetFactory(Factory f)
{
    factory<TypeLibChooser>() = std::move(f);
}
std::unique_ptr<TypeLibChooser> TypeLibChooser::Create()
{
    return create<TypeLibChooser, NoChooser>();
}

InterfaceWizardDialog::~InterfaceWizardDialog() = default;
void InterfaceWizardDialog::SetFactory(Factory f)
{
    factory<InterfaceWizardDialog>() = std::move(f);
}
std::unique_ptr<InterfaceWizardDialog> InterfaceWizardDialog::Create()
{
    return create<InterfaceWizardDialog, NoInterfaceWizard>();
}

LiveUpdateWizardDialog::~LiveUpdateWizardDialog() = default;
void LiveUpdateWizardDialog::SetFactory(Factory f)
{
    factory<LiveUpdateWizardDialog>() = std::move(f);
}
std::unique_ptr<LiveUpdateWizardDialog> LiveUpdateWizardDialog::Create()
{
    return create<LiveUpdateWizardDialog, NoLiveUpdate>();
}

}  // namespace kxlib
