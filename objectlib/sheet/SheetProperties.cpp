#include "SheetProperties.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "SheetProperty.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& SheetProperties::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{7C66FD65-B570-450C-AEE7-9279B4857F87}"));
    return id;
}

const com::InterfaceDescription& SheetProperties::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_SheetProperties>(QStringLiteral("_SheetProperties"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Count"), 1, &_SheetProperties::Count)
            .method(QStringLiteral("Add"), 2, &_SheetProperties::Add, {QStringLiteral("Name")})
            .method(QStringLiteral("Item"), 0, &_SheetProperties::Item, {QStringLiteral("Index")})
            .method(QStringLiteral("Find"), 4, &_SheetProperties::Find, {QStringLiteral("Name")})
            .method(QStringLiteral("Remove"), 5, &_SheetProperties::Remove, {QStringLiteral("Name")})
            .method(QStringLiteral("Clear"), 6, &_SheetProperties::Clear);
    return table;
}

int32_t SheetProperties::Count()
{
    return m_rows.count();
}

com::ComPtr<_SheetProperty> SheetProperties::Add(const QString& Name)
{
    return zkhandler::guard(u"SheetProperties", u"Add", [&] {
        auto row = make<SheetProperty>();
        row->putName(Name);
        row->putCaption(Name);
        com::ComPtr<_SheetProperty> held(row.get());
        m_rows.add(Name, held);
        return held;
    });
}

com::ComPtr<_SheetProperty> SheetProperties::Item(int32_t Index)
{
    return zkhandler::guard(u"SheetProperties", u"Item", [&] { return m_rows.at(Index); });
}

com::ComPtr<_SheetProperty> SheetProperties::Find(const QString& Name)
{
    return m_rows.find(Name);
}

void SheetProperties::Remove(const QString& Name)
{
    zkhandler::guard(u"SheetProperties", u"Remove", [&] { m_rows.remove(Name); });
}

void SheetProperties::Clear()
{
    m_rows.clear();
}

KXLIB_CLASS(SheetProperties, kNotCreatable)

}  // namespace kxlib
