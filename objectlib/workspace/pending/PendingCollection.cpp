#include "PendingCollection.h"

namespace kxlib {

const com::IID& _PendingCollection::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{5B0E6C2A-7F41-4C59-9D0B-2E6A1F83C4D7}"));
    return id;
}

const com::InterfaceDescription& PendingCollection::dispatchTable()
{
    static const auto table = com::InterfaceTable<_PendingCollection>(QStringLiteral("_PendingCollection"))
                                  .propget(QStringLiteral("Count"), 1, &_PendingCollection::DocumentCount);
    return table;
}

}  // namespace kxlib
