#include "Searches.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/Singletons.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"Searches";

}  // namespace

const com::IID& _Searches::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{BB11B9C4-FE5D-4EF1-90D0-AFDFD03A8192}"));
    return id;
}

const com::CLSID& Searches::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{02E34FC0-486C-42A7-B26D-54EC0AFA6390}"));
    return id;
}

const com::InterfaceDescription& Searches::dispatchTable()
{
    using S = _Searches;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_Searches"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &S::Add, {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &S::Count)
            .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
            .method(QStringLiteral("Remove"), 3, &S::Remove,
                    {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
    return table;
}

Searches::Searches() = default;
Searches::~Searches() = default;

com::ComPtr<Searches> Searches::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::Searches);
    return com::ComPtr<Searches>(dynamic_cast<Searches*>(d.get()));
}

com::ComPtr<Search> Searches::AddSearch(const QString& preferredName)
{
    return zkhandler::guard(kClass, u"Add", [&] { return m_searches.add(preferredName); });
}

com::ComPtr<Search> Searches::ItemSearch(const com::Variant& index)
{
    return zkhandler::guard(kClass, u"Item", [&] { return m_searches.item(index); });
}

com::ComPtr<_Search> Searches::Add(const QString& PreferredName)
{
    return com::ComPtr<_Search>(AddSearch(PreferredName).get());
}

int32_t Searches::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] { return m_searches.count(); });
}

com::ComPtr<_Search> Searches::Item(const com::Variant& Index)
{
    return com::ComPtr<_Search>(ItemSearch(Index).get());
}

void Searches::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(kClass, u"Remove", [&] { m_searches.remove(Index, SendToRecycleBin); });
}

void Searches::UpdateKey(const QString&, const QString&)
{
    // The searches are keyed by their own names: the renamed search already
    // carries its new one, so only its place changes.
    zkhandler::guard(kClass, u"UpdateKey", [&] { m_searches.rekey(); });
}

bool Searches::AreLoaded()
{
    return m_searches.loaded();
}

IDocument* Searches::Item(int32_t index)
{
    return m_searches.loadedAt(index);
}

void Searches::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void Searches::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] { m_searches.tearDown(); });
}

KXLIB_CLASS(Searches, kNotCreatable)

}  // namespace kxlib
