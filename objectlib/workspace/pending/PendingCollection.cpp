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

const com::IID& _PendingService::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{A4C81E57-3D2B-4F96-8E10-6B7D2C95F0A3}"));
    return id;
}

const com::InterfaceDescription& PendingService::dispatchTable()
{
    static const auto table = com::InterfaceTable<_PendingService>(QStringLiteral("_PendingService"));
    return table;
}

}  // namespace kxlib
