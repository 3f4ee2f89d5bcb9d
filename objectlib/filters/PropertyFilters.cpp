#include "PropertyFilters.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"PropertyFilters";

}  // namespace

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

const com::InterfaceDescription& PropertyFilters::dispatchTable()
{
    using S = _PropertyFilters;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_PropertyFilters"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &S::Add, {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &S::Count)
            .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
            .method(QStringLiteral("Remove"), 4, &S::Remove,
                    {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
    return table;
}

PropertyFilters::PropertyFilters() = default;
PropertyFilters::~PropertyFilters() = default;

com::ComPtr<PropertyFilters> PropertyFilters::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::PropertyFilters);
    return com::ComPtr<PropertyFilters>(dynamic_cast<PropertyFilters*>(d.get()));
}

com::ComPtr<_PropertyFilter> PropertyFilters::Add(const QString& PreferredName)
{
    return zkhandler::guard(kClass, u"Add", [&] { return com::ComPtr<_PropertyFilter>(m_filters.add(PreferredName)); });
}

int32_t PropertyFilters::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] { return m_filters.count(); });
}

com::ComPtr<_PropertyFilter> PropertyFilters::Item(const com::Variant& Index)
{
    return zkhandler::guard(kClass, u"Item", [&] { return com::ComPtr<_PropertyFilter>(m_filters.item(Index)); });
}

void PropertyFilters::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(kClass, u"Remove", [&] { m_filters.remove(Index, SendToRecycleBin); });
}

void PropertyFilters::UpdateKey(const QString&, const QString&)
{
    // The filters are keyed by their own names: the renamed filter already
    // carries its new one, so only its place changes.
    zkhandler::guard(kClass, u"UpdateKey", [&] { m_filters.rekey(); });
}

FilterLanguage* PropertyFilters::findFilter(const QString& name)
{
    return zkhandler::guard(kClass, u"Item", [&]() -> FilterLanguage* {
        auto filter = m_filters.item(com::Variant(name));
        return filter ? &filter->language() : nullptr;
    });
}

bool PropertyFilters::AreLoaded()
{
    return m_filters.loaded();
}

IDocument* PropertyFilters::Item(int32_t index)
{
    return m_filters.loadedAt(index);
}

void PropertyFilters::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void PropertyFilters::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] { m_filters.tearDown(); });
}

KXLIB_CLASS(PropertyFilters, kNotCreatable)

}  // namespace kxlib
