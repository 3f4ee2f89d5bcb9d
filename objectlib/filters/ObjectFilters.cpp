#include "ObjectFilters.h"

#include "../Object.h"

namespace kxlib {

const com::IID& _ObjectFilters::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{E624DE34-ED38-4C76-9CC9-D916241507C0}"));
    return id;
}

const com::CLSID& ObjectFilters::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{51471B46-B126-4B3C-B64E-CAE434E67480}"));
    return id;
}

ObjectFilters::ObjectFilters() : FilterCollectionObject(kxObjectTypeObjectFilter, QStringLiteral("OnObjectFilterChanged")) {}
ObjectFilters::~ObjectFilters() = default;

com::ComPtr<ObjectFilters> ObjectFilters::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::ObjectFilters);
    return com::ComPtr<ObjectFilters>(dynamic_cast<ObjectFilters*>(d.get()));
}

KXLIB_CLASS(ObjectFilters, kNotCreatable)

}  // namespace kxlib
