#include "InterfaceWizard.h"

#include "../basics/WorkspaceServices.h"
#include "../TypeLibrary.h"
#include "../problems/SolutionHost.h"
#include "../errors/Utility.h"

#include <support/RegistryKey.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"InterfaceWizard";

// The registry value of each text, in the order they are read.
const char* const kValueNames[] = {"PublisherName", "PublisherURL", "SupportURL", "SupportEmail",
                                   "SupportPhone",  "SupportPolicy", "CopyrightNotice"};

std::function<QDate()>& today()
{
    return WorkspaceServices::Current().get<InterfaceWizard::TodaySlot>();
}

QString keyName()
{
    return Utility::ProductInfo()->PerUserSettingsKey() + QStringLiteral("\\Interface Wizard");
}

}  // namespace

const com::IID& _InterfaceWizard::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{3F6B8D21-9C4E-4A57-B0E3-71D2A5C8F946}"));
    return id;
}

const com::CLSID& InterfaceWizard::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{A41E7C09-5D2B-4E86-9F13-C8B04D6E2A75}"));
    return id;
}

const com::InterfaceDescription& InterfaceWizard::dispatchTable()
{
    using W = _InterfaceWizard;
    static const auto table = com::InterfaceTable<W>(QStringLiteral("_InterfaceWizard"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Interact"), 1, &W::Interact, {"hWndParent", "GUID"})
                                  .method(QStringLiteral("Save"), 2, &W::Save)
                                  .propget(QStringLiteral("PublisherName"), 3, &W::PublisherName)
                                  .propput(QStringLiteral("PublisherName"), 3, &W::putPublisherName)
                                  .propget(QStringLiteral("PublisherURL"), 4, &W::PublisherURL)
                                  .propput(QStringLiteral("PublisherURL"), 4, &W::putPublisherURL)
                                  .propget(QStringLiteral("SupportURL"), 5, &W::SupportURL)
                                  .propput(QStringLiteral("SupportURL"), 5, &W::putSupportURL)
                                  .propget(QStringLiteral("SupportEmail"), 6, &W::SupportEmail)
                                  .propput(QStringLiteral("SupportEmail"), 6, &W::putSupportEmail)
                                  .propget(QStringLiteral("SupportPhone"), 7, &W::SupportPhone)
                                  .propput(QStringLiteral("SupportPhone"), 7, &W::putSupportPhone)
                                  .propget(QStringLiteral("SupportPolicy"), 8, &W::SupportPolicy)
                                  .propput(QStringLiteral("SupportPolicy"), 8, &W::putSupportPolicy)
                                  .propget(QStringLiteral("CopyrightNotice"), 9, &W::CopyrightNotice)
                                  .propput(QStringLiteral("CopyrightNotice"), 9, &W::putCopyrightNotice);
    return table;
}

QString InterfaceWizard::StandardSupportPolicy()
{
    return QStringLiteral(
        "Technical support is provided free of charge. All technical support records are maintained in strict "
        "confidence. Questions are normally answered within one business day. Additional time and/or information "
        "may sometimes be necessary to solve a problem.");
}

com::ComPtr<_Interface> InterfaceWizard::Interact(int32_t hWndParent, const QString& GUID)
{
    return zkhandler::guard(kClass, u"Interact", [&] {
        auto wizard = InterfaceWizardDialog::Create();
        return KX_CALL(wizard->Interact(hWndParent, GUID));
    });
}

void InterfaceWizard::load()
{
    if (m_loaded) return;
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(keyName());
    key->putMode(zkcom::zkKeyModeRead);
    QString texts[kTextCount];
    for (int i = 0; i < kCopyrightNotice; ++i) {
        const QString fallback = i == kSupportPolicy ? StandardSupportPolicy() : QString();
        texts[i] = key->ReadString(QString::fromLatin1(kValueNames[i]), fallback);
    }
    // The default notice names the publisher just read and this year.
    const QDate date = today() ? today()() : QDate::currentDate();
    const QString notice = QStringLiteral("Copyright \u00A9 ") + QString::number(date.year()).rightJustified(4, u'0') +
                           QLatin1Char(' ') + texts[kPublisherName] + QStringLiteral(". All rights reserved.");
    texts[kCopyrightNotice] = key->ReadString(QString::fromLatin1(kValueNames[kCopyrightNotice]), notice);
    key->putMode(zkcom::zkKeyModeIdle);
    std::copy(std::begin(texts), std::end(texts), std::begin(m_texts));
    m_loaded = true;
}

void InterfaceWizard::Save()
{
    zkhandler::guard(kClass, u"Save", [&] {
        KX_CALL(load());
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(keyName());
        KX_CALL(key->putMode(zkcom::zkKeyModeWrite));
        // The empty default: an empty text leaves no value behind.
        for (int i = 0; i < kTextCount; ++i)
            KX_CALL(key->WriteString(QString::fromLatin1(kValueNames[i]), m_texts[i], QString()));
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

QString InterfaceWizard::get(Text which, const char16_t* member)
{
    return zkhandler::guard(kClass, member, [&] {
        KX_CALL(load());
        return m_texts[which];
    });
}

void InterfaceWizard::put(Text which, const char16_t* member, const QString& value)
{
    zkhandler::guard(kClass, member, [&] {
        KX_CALL(load());
        m_texts[which] = value;
    });
}

#define KX_WIZARD_TEXT(Name)                                                                        \
    QString InterfaceWizard::Name() { return get(k##Name, u"" #Name); }                            \
    void InterfaceWizard::put##Name(const QString& value) { put(k##Name, u"" #Name, value); }
KX_WIZARD_TEXT(PublisherName)
KX_WIZARD_TEXT(PublisherURL)
KX_WIZARD_TEXT(SupportURL)
KX_WIZARD_TEXT(SupportEmail)
KX_WIZARD_TEXT(SupportPhone)
KX_WIZARD_TEXT(SupportPolicy)
KX_WIZARD_TEXT(CopyrightNotice)
#undef KX_WIZARD_TEXT

KXLIB_CLASS(InterfaceWizard, kNotCreatable)

}  // namespace kxlib
