#include "SubstitutionLists.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/Singletons.h"

#include <zkhandler.h>



namespace kxlib {

namespace {

constexpr QStringView kClass = u"SubstitutionLists";

}  // namespace

const com::IID& _SubstitutionLists::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{0E6B2D94-71C3-4A85-B2F7-9D4C1A3E5F26}"));
    return id;
}

const com::CLSID& SubstitutionLists::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{C4F19A37-2D8B-4E61-A0C5-7B3E9F1D2A84}"));
    return id;
}

const com::InterfaceDescription& SubstitutionLists::dispatchTable()
{
    using S = _SubstitutionLists;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_SubstitutionLists"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &S::Add, {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &S::Count)
            .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
            .method(QStringLiteral("Remove"), 4, &S::Remove,
                    {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
    return table;
}

SubstitutionLists::SubstitutionLists() = default;
SubstitutionLists::~SubstitutionLists() = default;

com::ComPtr<SubstitutionLists> SubstitutionLists::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::SubstitutionLists);
    return com::ComPtr<SubstitutionLists>(dynamic_cast<SubstitutionLists*>(d.get()));
}

com::ComPtr<_SubstitutionList> SubstitutionLists::Add(const QString& PreferredName)
{
    return zkhandler::guard(kClass, u"Add", [&] { return com::ComPtr<_SubstitutionList>(m_lists.add(PreferredName)); });
}

int32_t SubstitutionLists::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] { return m_lists.count(); });
}

com::ComPtr<_SubstitutionList> SubstitutionLists::Item(const com::Variant& Index)
{
    return zkhandler::guard(kClass, u"Item", [&] { return com::ComPtr<_SubstitutionList>(m_lists.item(Index)); });
}

void SubstitutionLists::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(kClass, u"Remove", [&] { m_lists.remove(Index, SendToRecycleBin); });
}

void SubstitutionLists::UpdateKey(const QString&, const QString&)
{
    // The lists are keyed by their own names: the renamed list already
    // carries its new one, so only its place changes.
    zkhandler::guard(kClass, u"UpdateKey", [&] { m_lists.rekey(); });
}

bool SubstitutionLists::AreLoaded()
{
    return m_lists.loaded();
}

IDocument* SubstitutionLists::Item(int32_t index)
{
    return m_lists.loadedAt(index);
}

void SubstitutionLists::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void SubstitutionLists::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] { m_lists.tearDown(); });
}

KXLIB_CLASS(SubstitutionLists, kNotCreatable)

}  // namespace kxlib
