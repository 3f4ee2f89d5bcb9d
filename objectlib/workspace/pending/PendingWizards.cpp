#include "PendingWizards.h"

namespace kxlib {

const com::InterfaceDescription& PendingLiveUpdateWizard::dispatchTable()
{
    static const auto table = com::InterfaceTable<_LiveUpdateWizard>(QStringLiteral("_LiveUpdateWizard"))
                                  .method(QStringLiteral("Interact"), 1, &_LiveUpdateWizard::Interact);
    return table;
}

const com::InterfaceDescription& PendingObjectFilterBuilder::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_ObjectFilterBuilder>(QStringLiteral("_ObjectFilterBuilder"))
            .method(QStringLiteral("Interact"), 1, &_ObjectFilterBuilder::Interact, {"ObjectFilterName", "ObjectFilterText"});
    return table;
}

const com::InterfaceDescription& PendingPropertyFilterBuilder::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_PropertyFilterBuilder>(QStringLiteral("_PropertyFilterBuilder"))
            .method(QStringLiteral("Interact"), 1, &_PropertyFilterBuilder::Interact,
                    {"PropertyFilterName", "PropertyFilterText"});
    return table;
}

}  // namespace kxlib
