#include "PendingWizards.h"

namespace kxlib {

const com::InterfaceDescription& PendingLiveUpdateWizard::dispatchTable()
{
    static const auto table = com::InterfaceTable<_LiveUpdateWizard>(QStringLiteral("_LiveUpdateWizard"))
                                  .method(QStringLiteral("Interact"), 1, &_LiveUpdateWizard::Interact);
    return table;
}

}  // namespace kxlib
