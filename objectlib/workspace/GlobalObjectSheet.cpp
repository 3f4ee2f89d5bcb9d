// GlobalObject: the product's own property sheet. Eleven read-only rows
// about the product; the builders only open web addresses or show long
// texts in the zoom box, and never change a value.

#include "GlobalObject.h"

#include "../Object.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"
#include "../documents/UtilitySheet.h"
#include "../errors/UtilityLicense.h"

#include <com/Variant.h>
#include <com/Format.h>
#include <support/File.h>
#include <support/GlobalUtility.h>
#include <zkhandler.h>
#include <zkwin32.h>


namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"GlobalObject";
constexpr int32_t kxTopicKestrix = 1;

enum class Builder { None, Address, ZoomBox };

struct Row {
    const char* name;
    const char* caption;
    Builder builder;
    const char* description;
    const char* zoomCaption;
};

const Row kRows[] = {
    {"ProductName", "Product Name", Builder::None, "The name of this product.", nullptr},
    {"ProductVersion", "Product Version", Builder::None, "The version number of this product.", nullptr},
    {"ReleaseDate", "Release Date", Builder::None,
     "The approximate date on which the product was released. (Actually, the date on which the object library "
     "was built.)",
     nullptr},
    {"PublisherName", "Publisher Name", Builder::None, "The name of the organization that created this product.",
     nullptr},
    {"PublisherURL", "Publisher URL", Builder::Address,
     "The Universal Resource Locator (URL) of the publisher's web site.", nullptr},
    {"SupportURL", "Support URL", Builder::Address,
     "The Universal Resource Locator (URL) of the web site providing technical support for this product.", nullptr},
    {"SupportEmail", "Support E-Mail", Builder::None,
     "The e-mail address to which technical support requests related to this product should be directed.",
     nullptr},
    {"SupportPhone", "Support Phone", Builder::None,
     "The telephone number at which technical support for this product may be obtained.", nullptr},
    {"SupportPolicy", "Support Policy", Builder::ZoomBox,
     "The terms and conditions under which technical support for this product will be provided.",
     "Support Policy"},
    {"CopyrightNotice", "Copyright Notice", Builder::ZoomBox, "The publisher's copyright notice for this product.",
     "Copyright Notice"},
    {"LicenseAgreement", "License Agreement", Builder::ZoomBox,
     "The End User License Agreement governing the use of this software.", "End User License Agreement"},
};

const Row* rowNamed(const QString& name)
{
    for (const Row& row : kRows)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) return &row;
    return nullptr;
}

// The date of the file that serves kxlib.Workspace: the object library.
QString releaseDate()
{
    auto utility = com::make<zkcom::GlobalUtility>();
    const QString path = KX_CALL(utility->GetServerPath(QStringLiteral("kxlib.Workspace")));
    auto file = com::make<zkcom::File>();
    KX_CALL(file->putPath(path));
    if (!KX_CALL(file->Exists())) throw com::vbError(53);  // File not found
    return com::format(com::Variant(KX_CALL(file->LastWriteTime())), QStringLiteral("Long Date"));
}

}  // namespace

void GlobalObject::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(kClass, u"IPropertySheet_Format", [&] {
        Title = Utility::ProductInfo()->Title();
        const QString helpFile = make<UserGuide>()->Path();
        for (const Row& row : kRows) {
            auto property = KX_CALL(SheetProperties->Add(QString::fromLatin1(row.name)));
            property->putCaption(QString::fromLatin1(row.caption));
            property->putDescription(QString::fromLatin1(row.description));
            property->putHasBuilder(row.builder != Builder::None);
            property->putLocked(true);
            property->putHelpFileName(helpFile);
            property->putHelpContextID(kxTopicKestrix);
        }
    });
}

void GlobalObject::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(kClass, u"IPropertySheet_GetValue", [&] {
        const Row* row = rowNamed(PropertyName);
        if (!row) zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
        auto product = Utility::ProductInfo();
        const QString name = QString::fromLatin1(row->name);
        QString text;
        if (name == u"ProductName")
            text = product->Name();
        else if (name == u"ProductVersion")
            text = SearchEngineVersion();
        else if (name == u"ReleaseDate")
            text = KX_CALL(releaseDate());
        else if (name == u"PublisherName")
            text = product->PublisherName();
        else if (name == u"PublisherURL")
            text = product->PublisherURL();
        else if (name == u"SupportURL")
            text = product->SupportURL();
        else if (name == u"SupportEmail")
            text = product->SupportEmail();
        else if (name == u"SupportPhone")
            text = product->SupportPhone();
        else if (name == u"SupportPolicy")
            text = product->SupportPolicy();
        else if (name == u"CopyrightNotice")
            text = product->CopyrightNotice();
        else
            text = KX_CALL(Utility::LicenseText());
        Value = com::Variant(text);
    });
}

void GlobalObject::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    zkhandler::guard(kClass, u"IPropertySheet_InvokeBuilder", [&] {
        const Row* row = rowNamed(PropertyName);
        if (!row) return;
        const QString text = com::vb::CStr(Value.deref());
        switch (row->builder) {
        case Builder::Address:
            zkwin32::OpenURL(text);
            break;
        case Builder::ZoomBox: {
            // A copy: the product's texts are never changed here.
            QString shown = text;
            KX_CALL(Utility::ZoomBox()->Interact(QString::fromLatin1(row->zoomCaption), Locked, shown));
            break;
        }
        case Builder::None:
            break;
        }
    });
}

void GlobalObject::SetValue(const QString&, com::Variant, QString&)
{
    // Every row is locked: the sheet never hands a value back.
}

}  // namespace kxlib
