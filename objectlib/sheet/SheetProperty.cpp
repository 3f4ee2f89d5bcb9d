#include "SheetProperty.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "ListItems.h"

#include <com/VariantEquality.h>
#include <zkhandler.h>

namespace kxlib {

const com::CLSID& SheetProperty::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{15F92A11-A8DF-4173-A23E-3C7B634FDA81}"));
    return id;
}

const com::InterfaceDescription& SheetProperty::dispatchTable()
{
    using P = _SheetProperty;
    static const auto table =
        com::InterfaceTable<P>(QStringLiteral("_SheetProperty"))
            .library(&typeLibrary)
            .propput(QStringLiteral("ContinuousUpdates"), 1, &P::putContinuousUpdates)
            .propget(QStringLiteral("ContinuousUpdates"), 1, &P::ContinuousUpdates)
            .propput(QStringLiteral("Caption"), 2, &P::putCaption)
            .propget(QStringLiteral("Caption"), 2, &P::Caption)
            .propput(QStringLiteral("Description"), 3, &P::putDescription)
            .propget(QStringLiteral("Description"), 3, &P::Description)
            .propput(QStringLiteral("HasBuilder"), 4, &P::putHasBuilder)
            .propget(QStringLiteral("HasBuilder"), 4, &P::HasBuilder)
            .propput(QStringLiteral("MustUseBuilder"), 5, &P::putMustUseBuilder)
            .propget(QStringLiteral("MustUseBuilder"), 5, &P::MustUseBuilder)
            .propput(QStringLiteral("HelpContextID"), 6, &P::putHelpContextID)
            .propget(QStringLiteral("HelpContextID"), 6, &P::HelpContextID)
            .propput(QStringLiteral("HelpFileName"), 7, &P::putHelpFileName)
            .propget(QStringLiteral("HelpFileName"), 7, &P::HelpFileName)
            .propput(QStringLiteral("LimitToList"), 8, &P::putLimitToList)
            .propget(QStringLiteral("LimitToList"), 8, &P::LimitToList)
            .propget(QStringLiteral("ListItems"), 9, &P::ListItems)
            .propput(QStringLiteral("Locked"), 10, &P::putLocked)
            .propget(QStringLiteral("Locked"), 10, &P::Locked)
            .propput(QStringLiteral("Name"), 11, &P::putName)
            .propget(QStringLiteral("Name"), 11, &P::Name)
            .method(QStringLiteral("VariantToString"), 12, &P::VariantToString, {QStringLiteral("Value")})
            .method(QStringLiteral("StringToVariant"), 13, &P::StringToVariant, {QStringLiteral("S")});
    return table;
}

com::ComPtr<_ListItems> SheetProperty::ListItems()
{
    return zkhandler::guard(u"SheetProperty", u"ListItems", [&] {
        if (!m_listItems) m_listItems = com::ComPtr<_ListItems>(make<kxlib::ListItems>().get());
        return m_listItems;
    });
}

namespace {

// Whether an offered item's value stands for `value` (see IPropertySheet.h).
bool itemMatches(const com::Variant& itemValue, const com::Variant& value)
{
    const com::Variant& item = itemValue.deref();
    if (value.isNull()) return item.isNull();
    if (item.isNull()) return false;
    if (value.vt() == com::VT_BSTR) {
        com::Variant text;
        if (item.changeType(text, com::VT_BSTR, com::VARIANT_ALPHABOOL) != com::S_OK) return false;
        return QString::localeAwareCompare(text.bstrVal().toCaseFolded(), value.bstrVal().toCaseFolded()) == 0;
    }
    return com::variantValueEquals(item, value);
}

}  // namespace

QString SheetProperty::VariantToString(const com::Variant& Value)
{
    return zkhandler::guard(u"SheetProperty", u"VariantToString", [&] {
        const com::Variant& value = Value.deref();
        auto items = ListItems();
        const int32_t n = items->Count();
        for (int32_t i = 0; i < n; ++i) {
            auto item = items->Item(i);
            if (itemMatches(item->Value(), value)) return item->Text();
        }
        if (value.vt() == com::VT_BSTR) return value.bstrVal();
        return com::vb::CStr(value);  // Null raises 94
    });
}

com::Variant SheetProperty::StringToVariant(const QString& S)
{
    return zkhandler::guard(u"SheetProperty", u"StringToVariant", [&] {
        if (auto item = ListItems()->Find(S)) return item->Value();
        return com::Variant(S);
    });
}

KXLIB_CLASS(SheetProperty, kNotCreatable)

}  // namespace kxlib
