#pragma once
// Message: a short text message of named values, delivered as a file into
// the FTP drop box of the recipient's organisation (ProgID kxlib.Message).
// The recipient's domain names a web server, "www." + domain, whose
// "K40_ftplogin.txt" names the drop box's FTP host (line 1) and folder
// (line 2); the body is uploaded there anonymously under
// "K40" + MessageType + 32 hexadecimal digits of a new GUID.
//
// The body: one line per item, "Name:" and blanks up to one column past the
// longest name, then the value; CR LF between lines. A new message holds the
// items Subject and Recipient with empty values.
//
// Failure behaviour: setting MessageType to other than "UR"/"SR", a
// Recipient without "@" or a Subject with ":" raises -32751 and keeps the
// old value; an item name already used (case-blind) raises -32767
// "Duplicate name."; Send without type, recipient or subject raises -32751
// and transfers nothing. Transfer failures come back in Send's ErrMsg. The
// drop-box description is outside text: more than 64 KiB, a host that is no
// DNS name or IPv4 address, or a folder with control characters fails with
// "The drop box description of '<domain>' is not valid." and nothing is
// uploaded.
//
// Concurrency: the caller's thread; Send blocks it for both transfers.

#include <Kxlib.h>

#include <com/DispatchObject.h>

#include <utility>
#include <vector>

namespace kxlib {

struct IMessage : com::IDispatch {
    static const com::IID& iid();
    virtual QString MessageType() = 0;
    virtual void putMessageType(const QString& value) = 0;
    virtual QString Recipient() = 0;
    virtual void putRecipient(const QString& value) = 0;
    virtual QString Subject() = 0;
    virtual void putSubject(const QString& value) = 0;
    virtual QString Body() = 0;
    virtual void AddString(const QString& Name, const QString& Value) = 0;
    virtual void AddLong(const QString& Name, int32_t Value) = 0;
    virtual void AddBoolean(const QString& Name, bool Value) = 0;
    virtual void Send(QString& ErrMsg) = 0;
};

class KXLIB_API Message : public com::DispatchObject<Message, IMessage> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The largest drop-box description read.
    static constexpr qint64 kMaximumDescriptionSize = 64 * 1024;

    Message();

    QString MessageType() override { return m_messageType; }
    void putMessageType(const QString& value) override;
    QString Recipient() override;
    void putRecipient(const QString& value) override;
    QString Subject() override;
    void putSubject(const QString& value) override;
    QString Body() override;
    void AddString(const QString& Name, const QString& Value) override;
    void AddLong(const QString& Name, int32_t Value) override;
    void AddBoolean(const QString& Name, bool Value) override;
    void Send(QString& ErrMsg) override;

    // True for a DNS host name or an IPv4 address in dotted form.
    static bool IsValidHostName(const QString& host);

private:
    void addItem(const QString& name, const QString& value);

    std::vector<std::pair<QString, QString>> m_items;  // Subject and Recipient first
    QString m_messageType;
};

}  // namespace kxlib
