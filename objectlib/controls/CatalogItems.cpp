#include "CatalogItems.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

const com::CLSID& CatalogItems::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{FBF334D0-9F17-4BCA-9662-CE7E890D6081}"));
    return id;
}

const com::InterfaceDescription& CatalogItems::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_CatalogItems>(QStringLiteral("_CatalogItems"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Count"), 1, &_CatalogItems::Count)
            .method(QStringLiteral("Item"), 0, &_CatalogItems::Item, {QStringLiteral("Index")})
            .method(QStringLiteral("Add"), 2, &_CatalogItems::Add,
                    {QStringLiteral("Key"), QStringLiteral("Title"), QStringLiteral("Description"),
                     QStringLiteral("Available")})
            .method(QStringLiteral("Clear"), 3, &_CatalogItems::Clear);
    return table;
}

int32_t CatalogItems::Count()
{
    return int32_t(m_items.size());
}

com::ComPtr<_CatalogItem> CatalogItems::Item(const com::Variant& index)
{
    return zkhandler::guard(u"CatalogItems", u"Item", [&] {
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (auto& [key, item] : m_items)
                if (key.compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return item;
            throw com::vbError(5);
        }
        const int32_t position = com::vb::CLng(v);
        if (position < 0 || position >= Count()) throw com::vbError(9);
        return m_items[size_t(position)].second;
    });
}

com::ComPtr<_CatalogItem> CatalogItems::Add(const QString& key, const QString& title, const QString& description,
                                            bool available)
{
    return zkhandler::guard(u"CatalogItems", u"Add", [&] {
        for (auto& entry : m_items)
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0) throw com::vbError(457);
        auto item = make<CatalogItem>();
        item->Initialize(key, title, description, available);
        com::ComPtr<_CatalogItem> held(item.get());
        m_items.emplace_back(key, held);
        return held;
    });
}

void CatalogItems::Clear()
{
    zkhandler::guard(u"CatalogItems", u"Clear", [&] {
        while (!m_items.empty()) m_items.erase(m_items.begin());
    });
}

KXLIB_CLASS(CatalogItems, kNotCreatable)

}  // namespace kxlib
