#include "ObjectFilters.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"ObjectFilters";

}  // namespace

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

const com::InterfaceDescription& ObjectFilters::dispatchTable()
{
    using S = _ObjectFilters;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_ObjectFilters"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &S::Add, {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &S::Count)
            .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
            .method(QStringLiteral("Remove"), 4, &S::Remove,
                    {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
    return table;
}

ObjectFilters::ObjectFilters() = default;
ObjectFilters::~ObjectFilters() = default;

com::ComPtr<ObjectFilters> ObjectFilters::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::ObjectFilters);
    return com::ComPtr<ObjectFilters>(dynamic_cast<ObjectFilters*>(d.get()));
}

com::ComPtr<_ObjectFilter> ObjectFilters::Add(const QString& PreferredName)
{
    return zkhandler::guard(kClass, u"Add", [&] { return com::ComPtr<_ObjectFilter>(m_filters.add(PreferredName)); });
}

int32_t ObjectFilters::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] { return m_filters.count(); });
}

com::ComPtr<_ObjectFilter> ObjectFilters::Item(const com::Variant& Index)
{
    return zkhandler::guard(kClass, u"Item", [&] { return com::ComPtr<_ObjectFilter>(m_filters.item(Index)); });
}

void ObjectFilters::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(kClass, u"Remove", [&] { m_filters.remove(Index, SendToRecycleBin); });
}

void ObjectFilters::UpdateKey(const QString&, const QString&)
{
    // The filters are keyed by their own names: the renamed filter already
    // carries its new one, so only its place changes.
    zkhandler::guard(kClass, u"UpdateKey", [&] { m_filters.rekey(); });
}

FilterLanguage* ObjectFilters::findFilter(const QString& name)
{
    return zkhandler::guard(kClass, u"Item", [&]() -> FilterLanguage* {
        auto filter = m_filters.item(com::Variant(name));
        return filter ? &filter->language() : nullptr;
    });
}

bool ObjectFilters::AreLoaded()
{
    return m_filters.loaded();
}

IDocument* ObjectFilters::Item(int32_t index)
{
    return m_filters.loadedAt(index);
}

void ObjectFilters::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void ObjectFilters::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] { m_filters.tearDown(); });
}

KXLIB_CLASS(ObjectFilters, kNotCreatable)

}  // namespace kxlib
