#pragma once
// ProductInfo: the identity texts of a product and the two registry keys
// under which it keeps its settings.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _ProductInfo : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(const QString& title, const QString& name, const QString& version,
                            const QString& publisherName, const QString& publisherUrl, const QString& supportUrl,
                            const QString& supportEmail, const QString& supportPhone,
                            const QString& supportPolicy, const QString& copyrightNotice) = 0;
    virtual QString Title() = 0;
    virtual QString Name() = 0;
    virtual QString Version() = 0;
    virtual QString PublisherName() = 0;
    virtual QString PublisherURL() = 0;
    virtual QString SupportURL() = 0;
    virtual QString SupportEmail() = 0;
    virtual QString SupportPhone() = 0;
    virtual QString SupportPolicy() = 0;
    virtual QString CopyrightNotice() = 0;
    virtual QString PerUserSettingsKey() = 0;
    virtual QString PerMachineSettingsKey() = 0;
};

class KXLIB_API ProductInfo : public com::DispatchObject<ProductInfo, _ProductInfo> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // Initialises an instance with the system's own texts.
    static void InitializeForKestrix(_ProductInfo* info);

    void Initialize(const QString& title, const QString& name, const QString& version,
                    const QString& publisherName, const QString& publisherUrl, const QString& supportUrl,
                    const QString& supportEmail, const QString& supportPhone, const QString& supportPolicy,
                    const QString& copyrightNotice) override;
    QString Title() override;
    QString Name() override;
    QString Version() override;
    QString PublisherName() override;
    QString PublisherURL() override { return m_publisherUrl; }
    QString SupportURL() override { return m_supportUrl; }
    QString SupportEmail() override { return m_supportEmail; }
    QString SupportPhone() override { return m_supportPhone; }
    QString SupportPolicy() override { return m_supportPolicy; }
    QString CopyrightNotice() override { return m_copyrightNotice; }
    QString PerUserSettingsKey() override;
    QString PerMachineSettingsKey() override;

private:
    QString checked(const char16_t* member, const QString& value);

    bool m_initialized = false;
    QString m_title, m_name, m_version, m_publisherName, m_publisherUrl, m_supportUrl, m_supportEmail,
        m_supportPhone, m_supportPolicy, m_copyrightNotice;
};

}  // namespace kxlib
