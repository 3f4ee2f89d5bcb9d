#include "CatalogItem.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& CatalogItem::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{F49C722B-E4F3-4E86-9671-E5C71AEA50B5}"));
    return id;
}

const com::InterfaceDescription& CatalogItem::dispatchTable()
{
    static const auto table = com::InterfaceTable<_CatalogItem>(QStringLiteral("_CatalogItem"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Key"), 1, &_CatalogItem::Key)
                                  .propget(QStringLiteral("Title"), 2, &_CatalogItem::Title)
                                  .propget(QStringLiteral("Description"), 3, &_CatalogItem::Description)
                                  .propget(QStringLiteral("IsAvailable"), 4, &_CatalogItem::IsAvailable);
    return table;
}

void CatalogItem::Initialize(const QString& key, const QString& title, const QString& description, bool available)
{
    zkhandler::guard(u"CatalogItem", u"Initialize", [&] {
        m_key = key;
        m_title = title;
        m_description = description;
        m_available = available;
    });
}

QString CatalogItem::Key()
{
    return m_key;
}

QString CatalogItem::Title()
{
    return m_title;
}

QString CatalogItem::Description()
{
    return m_description;
}

bool CatalogItem::IsAvailable()
{
    return m_available;
}

KXLIB_CLASS(CatalogItem, kNotCreatable)

}  // namespace kxlib
