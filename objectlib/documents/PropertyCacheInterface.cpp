#include "PropertyCacheInterface.h"

namespace kxlib {

const com::IID& _PropertyCache::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{01169D82-3123-4EBB-90C2-63B038FA295A}"));
    return id;
}

}  // namespace kxlib
