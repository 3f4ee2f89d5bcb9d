#include "ListItem.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& ListItem::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{37AF5183-17DF-4894-8B40-FA06FFD9A19C}"));
    return id;
}

const com::InterfaceDescription& ListItem::dispatchTable()
{
    static const auto table = com::InterfaceTable<_ListItem>(QStringLiteral("_ListItem"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Value"), 1, &_ListItem::Value)
                                  .propput(QStringLiteral("Value"), 1, &_ListItem::putValue)
                                  .propget(QStringLiteral("Text"), 2, &_ListItem::Text)
                                  .propput(QStringLiteral("Text"), 2, &_ListItem::putText);
    return table;
}

com::Variant ListItem::Value()
{
    return m_value;
}

void ListItem::putValue(const com::Variant& value)
{
    m_value = value.deref();
}

QString ListItem::Text()
{
    return m_text;
}

void ListItem::putText(const QString& value)
{
    m_text = value;
}

KXLIB_CLASS(ListItem, kNotCreatable)

}  // namespace kxlib
