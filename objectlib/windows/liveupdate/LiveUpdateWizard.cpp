#include "LiveUpdateWizard.h"

#include "frmLiveUpdateWizard.h"

#include "../../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

using namespace Qt::StringLiterals;

const com::CLSID& LiveUpdateWizard::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{9F3A6C28-D14B-4E7A-8B05-6C2E91D7F4A3}"_s);
    return id;
}

const com::InterfaceDescription& LiveUpdateWizard::dispatchTable()
{
    static const auto table = com::InterfaceTable<_LiveUpdateWizard>(u"_LiveUpdateWizard"_s)
                                  .library(&typeLibrary)
                                  .method(u"Interact"_s, 1, &_LiveUpdateWizard::Interact);
    return table;
}

bool LiveUpdateWizard::Interact()
{
    return zkhandler::guard(u"LiveUpdateWizard", u"Interact", [&] {
        frmLiveUpdateWizard window;
        return KX_CALL(window.Interact());
    });
}

KXLIB_CLASS(LiveUpdateWizard, kNotCreatable)

}  // namespace kxlib
