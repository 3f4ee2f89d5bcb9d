#include "AboutDialog.h"

#include "../TypeLibrary.h"
#include "../windows/main/frmAbout.h"

#include <zkhandler.h>

namespace kxlib {

const com::IID& _AboutDialog::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{C7A25E14-3B8F-4D09-A6E1-5F92B0D47C38}"));
    return id;
}

const com::CLSID& AboutDialog::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{2E9D4B70-81C6-4F3A-9D25-B7E0C1A86F52}"));
    return id;
}

const com::InterfaceDescription& AboutDialog::dispatchTable()
{
    static const auto table = com::InterfaceTable<_AboutDialog>(QStringLiteral("_AboutDialog"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Interact"), 1, &_AboutDialog::Interact, {"hWndParent"});
    return table;
}

void AboutDialog::Interact(int32_t hWndParent)
{
    zkhandler::guard(u"AboutDialog", u"Interact",
                     [&] { KX_CALL(frmAbout::instance()->Interact(static_cast<ui::HWND>(static_cast<uint32_t>(hWndParent)))); });
}

KXLIB_CLASS(AboutDialog, kNotCreatable)

}  // namespace kxlib
