#include "Message.h"

#include "../TypeLibrary.h"
#include "InternetConnection.h"
#include "ProtocolConstants.h"

#include <basics/UtilityGuids.h>
#include <zkhandler.h>

#include <QRegularExpression>
#include <QUuid>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
constexpr size_t kSubject = 0;
constexpr size_t kRecipient = 1;

// The ftp login file's name on the recipient's web server.
QString descriptionFileName()
{
    return Utility::ProductPrefix() + u"_ftplogin.txt"_s;
}

bool hasControlCharacter(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

const com::IID& IMessage::iid()
{
    static const com::IID id = com::GUID::fromString(u"{C4E8A1D2-6B3F-4C90-8E7A-2D5B9F0C3A18}"_s);
    return id;
}

const com::CLSID& Message::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{7A9D3E5B-2F1C-4B86-9D40-E6C8B2A5F017}"_s);
    return id;
}

const com::InterfaceDescription& Message::dispatchTable()
{
    static const auto table = com::InterfaceTable<IMessage>(u"_Message"_s)
                                  .library(&typeLibrary)
                                  .propget(u"MessageType"_s, 1, &IMessage::MessageType)
                                  .propput(u"MessageType"_s, 1, &IMessage::putMessageType)
                                  .propget(u"Recipient"_s, 2, &IMessage::Recipient)
                                  .propput(u"Recipient"_s, 2, &IMessage::putRecipient)
                                  .propget(u"Subject"_s, 3, &IMessage::Subject)
                                  .propput(u"Subject"_s, 3, &IMessage::putSubject)
                                  .propget(u"Body"_s, 4, &IMessage::Body)
                                  .method(u"AddString"_s, 5, &IMessage::AddString, {"Name", "Value"})
                                  .method(u"AddLong"_s, 6, &IMessage::AddLong, {"Name", "Value"})
                                  .method(u"AddBoolean"_s, 7, &IMessage::AddBoolean, {"Name", "Value"})
                                  .method(u"Send"_s, 8, &IMessage::Send, {"ErrMsg"});
    return table;
}

Message::Message()
{
    m_items = {{u"Subject"_s, QString()}, {u"Recipient"_s, QString()}};
}

void Message::putMessageType(const QString& value)
{
    zkhandler::guard(u"Message", u"MessageType", [&] {
        if (value != u"UR"_s && value != u"SR"_s) zkhandler::RaiseInvalidArgument(u"MessageType"_s, value);
        m_messageType = value;
    });
}

QString Message::Recipient()
{
    return m_items[kRecipient].second;
}

void Message::putRecipient(const QString& value)
{
    zkhandler::guard(u"Message", u"Recipient", [&] {
        if (!value.contains(u'@')) zkhandler::RaiseInvalidArgument(u"Recipient"_s, value);
        m_items[kRecipient].second = value;
    });
}

QString Message::Subject()
{
    return m_items[kSubject].second;
}

void Message::putSubject(const QString& value)
{
    zkhandler::guard(u"Message", u"Subject", [&] {
        if (value.contains(u':')) zkhandler::RaiseInvalidArgument(u"Subject"_s, value);
        m_items[kSubject].second = value;
    });
}

QString Message::Body()
{
    return zkhandler::guard(u"Message", u"Body", [&] {
        qsizetype width = 0;
        for (const auto& item : m_items) width = std::max(width, item.first.size());
        QStringList lines;
        for (const auto& [name, value] : m_items)
            lines << name + u':' + QString(width - name.size() + 1, u' ') + value;
        return lines.join(kCrLf);
    });
}

void Message::addItem(const QString& name, const QString& value)
{
    for (const auto& item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) throw com::Error(-32767, u"Duplicate name."_s);
    m_items.emplace_back(name, value);
}

void Message::AddString(const QString& Name, const QString& Value)
{
    zkhandler::guard(u"Message", u"AddString", [&] {
        QString encoded = Value;
        encoded.replace(u"\\"_s, u"\\\\"_s).replace(kCrLf, u"\\n"_s);
        KX_CALL(addItem(Name, encoded));
    });
}

void Message::AddLong(const QString& Name, int32_t Value)
{
    zkhandler::guard(u"Message", u"AddLong", [&] { KX_CALL(addItem(Name, QString::number(Value))); });
}

void Message::AddBoolean(const QString& Name, bool Value)
{
    zkhandler::guard(u"Message", u"AddBoolean", [&] { KX_CALL(addItem(Name, Value ? u"Yes"_s : u"No"_s)); });
}

bool Message::IsValidHostName(const QString& host)
{
    static const QRegularExpression ipv4(u"^(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)(\\.(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)){3}$"_s);
    static const QRegularExpression label(u"^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"_s);
    if (ipv4.match(host).hasMatch()) return true;
    if (host.isEmpty() || host.size() > 253) return false;
    QString name = host;
    if (name.endsWith(u'.')) name.chop(1);
    const QStringList labels = name.split(u'.');
    for (const QString& l : labels)
        if (!label.match(l).hasMatch()) return false;
    // All digits in the last label would be an address, not a name.
    static const QRegularExpression digits(u"^\\d+$"_s);
    return !digits.match(labels.back()).hasMatch();
}

void Message::Send(QString& ErrMsg)
{
    zkhandler::guard(u"Message", u"Send", [&] {
        if (m_messageType.size() != 2) zkhandler::RaiseInvalidArgument(u"MessageType"_s, m_messageType);
        if (Recipient().isEmpty()) zkhandler::RaiseInvalidArgument(u"Recipient"_s, Recipient());
        if (Subject().isEmpty()) zkhandler::RaiseInvalidArgument(u"Subject"_s, Subject());
        ErrMsg.clear();
        const QString recipient = Recipient();
        const QString domain = recipient.mid(recipient.indexOf(u'@') + 1).trimmed();
        const QString webHost = u"www."_s + domain;

        auto connection = com::make<InternetConnection>();
        connection->SetMaximumSize(kMaximumDescriptionSize);
        QString text;
        KX_CALL(connection->Connect(kxProtocolHTTP, webHost, QString(), QString(), ErrMsg));
        if (ErrMsg.isEmpty()) KX_CALL(connection->Download(descriptionFileName(), text, ErrMsg));
        KX_CALL(connection->Disconnect());
        if (!ErrMsg.isEmpty()) return;

        const QStringList lines = (text + kCrLf).split(kCrLf);
        const QString ftpHost = lines.value(0).trimmed();
        QString folder = lines.value(1).trimmed();
        // The description comes from outside: its host and folder reach FTP
        // commands only when they are a plain name and a plain path.
        if ((!ftpHost.isEmpty() && !IsValidHostName(ftpHost)) || hasControlCharacter(folder)) {
            ErrMsg = u"The drop box description of '"_s + domain + u"' is not valid."_s;
            return;
        }
        if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
        const QString fileName =
            folder + (Utility::ProductPrefix() + m_messageType + QUuid::createUuid().toString(QUuid::Id128)).toUpper();

        KX_CALL(connection->Connect(kxProtocolFTP, ftpHost, QString(), QString(), ErrMsg));
        if (ErrMsg.isEmpty()) KX_CALL(connection->Upload(fileName, Body(), ErrMsg));
        KX_CALL(connection->Disconnect());
    });
}

KXLIB_CLASS(Message, kCreatable)

}  // namespace kxlib
