#include "PropertyFilters.h"

#include "../Object.h"

namespace kxlib {

const com::IID& _PropertyFilters::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{48DB0A15-705C-4EDC-9662-B2BBC7830BF6}"));
    return id;
}

const com::CLSID& PropertyFilters::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{7EC4245C-CF4B-429D-A7AB-A86D3C9BD268}"));
    return id;
}

PropertyFilters::PropertyFilters() : FilterCollectionObject(kxObjectTypePropertyFilter, QStringLiteral("OnPropertyFilterChanged")) {}
PropertyFilters::~PropertyFilters() = default;

com::ComPtr<PropertyFilters> PropertyFilters::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::PropertyFilters);
    return com::ComPtr<PropertyFilters>(dynamic_cast<PropertyFilters*>(d.get()));
}

KXLIB_CLASS(PropertyFilters, kNotCreatable)

}  // namespace kxlib
