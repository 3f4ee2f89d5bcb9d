#include "ListItems.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "ListItem.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& ListItems::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{E31E7E68-EB98-496B-836E-8F4AFC5625DF}"));
    return id;
}

const com::InterfaceDescription& ListItems::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_ListItems>(QStringLiteral("_ListItems"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Count"), 1, &_ListItems::Count)
            .method(QStringLiteral("Item"), 0, &_ListItems::Item, {QStringLiteral("Index")})
            .method(QStringLiteral("Find"), 3, &_ListItems::Find, {QStringLiteral("Text")})
            .method(QStringLiteral("Add"), 4, &_ListItems::Add, {QStringLiteral("Text"), QStringLiteral("Value")})
            .method(QStringLiteral("Clear"), 5, &_ListItems::Clear)
            .method(QStringLiteral("Remove"), 6, &_ListItems::Remove, {QStringLiteral("Name")});
    return table;
}

int32_t ListItems::Count()
{
    return m_items.count();
}

com::ComPtr<_ListItem> ListItems::Item(int32_t Index)
{
    return zkhandler::guard(u"ListItems", u"Item", [&] { return m_items.at(Index); });
}

com::ComPtr<_ListItem> ListItems::Find(const QString& Text)
{
    return m_items.find(Text);
}

com::ComPtr<_ListItem> ListItems::Add(const QString& Text, const com::Variant& Value)
{
    return zkhandler::guard(u"ListItems", u"Add", [&] {
        auto item = make<ListItem>();
        item->putText(Text);
        item->putValue(Value);
        com::ComPtr<_ListItem> held(item.get());
        m_items.add(Text, held);
        return held;
    });
}

void ListItems::Clear()
{
    m_items.clear();
}

void ListItems::Remove(const QString& Name)
{
    zkhandler::guard(u"ListItems", u"Remove", [&] { m_items.remove(Name); });
}

KXLIB_CLASS(ListItems, kNotCreatable)

}  // namespace kxlib
