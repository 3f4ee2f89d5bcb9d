#pragma once
// InterfaceWizard: the entry point to the interface wizard window, and the
// publisher and support texts the user typed on its last page, kept per
// user under PerUserSettingsKey + "\Interface Wizard" so that the next new
// interface starts with them.
//
// The texts are read from the registry once, at the first get or let; a
// let changes only this object, Save writes all seven (an empty text
// deletes its value, so the default comes back in the next process).
//
// Failure: registry failures of loading or saving are promoted; a failed
// load leaves the object not loaded and the next access tries again.
// Interact promotes what the wizard window raises.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <basics/InterfaceContracts.h>

#include <com/DispatchObject.h>

#include <QDate>
#include <functional>

namespace kxlib {

struct _InterfaceWizard : com::IDispatch {
    static const com::IID& iid();
    // Opens the wizard owned by hWndParent with the type library of GUID
    // chosen in advance (none when empty): the interface it created, or
    // nothing when the user cancelled.
    virtual com::ComPtr<_Interface> Interact(int32_t hWndParent, const QString& GUID) = 0;
    virtual void Save() = 0;
    virtual QString PublisherName() = 0;
    virtual void putPublisherName(const QString& value) = 0;
    virtual QString PublisherURL() = 0;
    virtual void putPublisherURL(const QString& value) = 0;
    virtual QString SupportURL() = 0;
    virtual void putSupportURL(const QString& value) = 0;
    virtual QString SupportEmail() = 0;
    virtual void putSupportEmail(const QString& value) = 0;
    virtual QString SupportPhone() = 0;
    virtual void putSupportPhone(const QString& value) = 0;
    virtual QString SupportPolicy() = 0;
    virtual void putSupportPolicy(const QString& value) = 0;
    virtual QString CopyrightNotice() = 0;
    virtual void putCopyrightNotice(const QString& value) = 0;
};

class KXLIB_API InterfaceWizard : public com::DispatchObject<InterfaceWizard, _InterfaceWizard> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The support policy a new interface starts with.
    static QString StandardSupportPolicy();
    // The slot of the workspace's service root that holds the day the
    // default copyright notice takes its year from (a test's own; empty:
    // the system's date).
    struct TodaySlot {
        using Value = std::function<QDate()>;
    };

    com::ComPtr<_Interface> Interact(int32_t hWndParent, const QString& GUID) override;
    void Save() override;
    QString PublisherName() override;
    void putPublisherName(const QString& value) override;
    QString PublisherURL() override;
    void putPublisherURL(const QString& value) override;
    QString SupportURL() override;
    void putSupportURL(const QString& value) override;
    QString SupportEmail() override;
    void putSupportEmail(const QString& value) override;
    QString SupportPhone() override;
    void putSupportPhone(const QString& value) override;
    QString SupportPolicy() override;
    void putSupportPolicy(const QString& value) override;
    QString CopyrightNotice() override;
    void putCopyrightNotice(const QString& value) override;

private:
    enum Text { kPublisherName, kPublisherURL, kSupportURL, kSupportEmail, kSupportPhone, kSupportPolicy,
                kCopyrightNotice, kTextCount };
    QString get(Text which, const char16_t* member);
    void put(Text which, const char16_t* member, const QString& value);
    void load();

    bool m_loaded = false;
    QString m_texts[kTextCount];
};

}  // namespace kxlib
