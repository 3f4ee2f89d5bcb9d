#include "ProductInfo.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

namespace kxlib {

const com::IID& _ProductInfo::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{191AE7C6-C2F3-4F39-AA41-83D003E4C1A5}"));
    return id;
}

const com::CLSID& ProductInfo::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{0BC7A5C7-5C32-4BC4-BE46-AB9151640C47}"));
    return id;
}

const com::InterfaceDescription& ProductInfo::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_ProductInfo>(QStringLiteral("_ProductInfo"))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 1, &_ProductInfo::Initialize,
                    {"Title", "Name", "Version", "PublisherName", "PublisherURL", "SupportURL", "SupportEmail",
                     "SupportPhone", "SupportPolicy", "CopyrightNotice"})
            .propget(QStringLiteral("Title"), 2, &_ProductInfo::Title)
            .propget(QStringLiteral("Name"), 3, &_ProductInfo::Name)
            .propget(QStringLiteral("Version"), 4, &_ProductInfo::Version)
            .propget(QStringLiteral("PublisherName"), 5, &_ProductInfo::PublisherName)
            .propget(QStringLiteral("PublisherURL"), 6, &_ProductInfo::PublisherURL)
            .propget(QStringLiteral("SupportURL"), 7, &_ProductInfo::SupportURL)
            .propget(QStringLiteral("SupportEmail"), 8, &_ProductInfo::SupportEmail)
            .propget(QStringLiteral("SupportPhone"), 9, &_ProductInfo::SupportPhone)
            .propget(QStringLiteral("SupportPolicy"), 10, &_ProductInfo::SupportPolicy)
            .propget(QStringLiteral("CopyrightNotice"), 11, &_ProductInfo::CopyrightNotice)
            .propget(QStringLiteral("PerUserSettingsKey"), 12, &_ProductInfo::PerUserSettingsKey)
            .propget(QStringLiteral("PerMachineSettingsKey"), 13, &_ProductInfo::PerMachineSettingsKey);
    return table;
}

void ProductInfo::InitializeForKestrix(_ProductInfo* info)
{
    // The contact settings are fixed when the product is built.
    info->Initialize(QStringLiteral("Kestrix 4.0 (SR-1)"), QStringLiteral("Kestrix"), QStringLiteral("4.0"),
                     QStringLiteral("Dravonix"), QStringLiteral("https://www.dravonix.com/"),
                     QStringLiteral("https://www.dravonix.com/kestrix/support/"),
                     QStringLiteral("support@dravonix.com"), QStringLiteral("+1 (555) 010-4000"),
                     QStringLiteral("Technical support is provided free of charge. All technical support records "
                                    "are maintained in strict confidence. Questions are normally answered within "
                                    "one business day. Additional time and/or information may sometimes be "
                                    "necessary to solve a problem."),
                     QStringLiteral("Copyright \u00A9 1997-2001 Dravonix. All rights reserved."));
}

void ProductInfo::Initialize(const QString& title, const QString& name, const QString& version,
                             const QString& publisherName, const QString& publisherUrl, const QString& supportUrl,
                             const QString& supportEmail, const QString& supportPhone, const QString& supportPolicy,
                             const QString& copyrightNotice)
{
    zkhandler::guard(u"ProductInfo", u"Initialize", [&] {
        m_title = title;
        m_name = name;
        m_version = version;
        m_publisherName = publisherName;
        m_publisherUrl = publisherUrl;
        m_supportUrl = supportUrl;
        m_supportEmail = supportEmail;
        m_supportPhone = supportPhone;
        m_supportPolicy = supportPolicy;
        m_copyrightNotice = copyrightNotice;
        m_initialized = true;
    });
}

QString ProductInfo::checked(const char16_t* member, const QString& value)
{
    return zkhandler::guard(u"ProductInfo", member, [&] {
        if (!m_initialized) zkhandler::RaiseInvalidState();
        return value;
    });
}

QString ProductInfo::Title() { return checked(u"Title", m_title); }
QString ProductInfo::Name() { return checked(u"Name", m_name); }
QString ProductInfo::Version() { return checked(u"Version", m_version); }
QString ProductInfo::PublisherName() { return checked(u"PublisherName", m_publisherName); }

QString ProductInfo::PerUserSettingsKey()
{
    return checked(u"PerUserSettingsKey", QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\") + m_publisherName +
                                              QLatin1Char('\\') + m_name + QLatin1Char('\\') + m_version);
}

QString ProductInfo::PerMachineSettingsKey()
{
    return checked(u"PerMachineSettingsKey", QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\") + m_publisherName +
                                                 QLatin1Char('\\') + m_name + QLatin1Char('\\') + m_version);
}

KXLIB_CLASS(ProductInfo, kCreatable)

}  // namespace kxlib
