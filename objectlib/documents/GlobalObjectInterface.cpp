#include "GlobalObjectInterface.h"

#include "Singletons.h"

namespace kxlib {

const com::IID& _GlobalObject::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{5B8E2F14-6A3D-4C71-9E05-D2C48B7A1F63}"));
    return id;
}

namespace Utility {

com::ComPtr<_GlobalObject> GlobalObject()
{
    if (!SingletonPointer(Singleton::GlobalObject)) CreateSingleton(Singleton::GlobalObject);
    return SingletonAs<_GlobalObject>(Singleton::GlobalObject);
}

}  // namespace Utility

}  // namespace kxlib
