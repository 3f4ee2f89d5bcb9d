#include "InternetConnection.h"

#include "../TypeLibrary.h"
#include "ProtocolConstants.h"

#include <os/Ansi.h>
#include <zkhandler.h>

#include <QUrl>

#include <unordered_map>

namespace kxlib {

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kAgent = u"Kestrix"_s;
const QString kHttpVersion = u"HTTP/1.0"_s;
const QString kVerb = u"GET"_s;
constexpr os::INTERNET_PORT kHttpPort = 80;
constexpr os::INTERNET_PORT kFtpPort = 0;

// "<prefix><code>: <description>" for the thread's last error.
QString reason(const QString& prefix)
{
    const os::DWORD code = os::GetLastError();
    return prefix + QString::number(code) + u": "_s + InternetConnection::WinInetErrMsg(int32_t(code));
}

QString tooLarge(qint64 maximum)
{
    return u"The file is larger than "_s + QString::number(maximum) + u" bytes."_s;
}

const std::unordered_map<int32_t, const char*>& descriptions()
{
    static const std::unordered_map<int32_t, const char*> table{
        {12001, "No more handles could be generated at this time."},
        {12002, "The request has timed out."},
        {12003, "An extended error was returned from the server. This is typically a string or buffer containing a "
                "verbose error message. Call InternetGetLastResponseInfo to retrieve the error text."},
        {12004, "An internal error has occurred."},
        {12005, "The URL is invalid."},
        {12006, "The URL scheme could not be recognized, or is not supported."},
        {12007, "The server name could not be resolved."},
        {12008, "The requested protocol could not be located."},
        {12009, "A request to InternetQueryOption or InternetSetOption specified an invalid option value."},
        {12010, "The length of an option supplied to InternetQueryOption or InternetSetOption is incorrect for the "
                "type of option specified."},
        {12011, "The request option cannot be set, only queried."},
        {12012, "The Win32 Internet function support is being shut down or unloaded."},
        {12013, "The request to connect and log on to an FTP server could not be completed because the supplied user "
                "name is incorrect."},
        {12014, "The request to connect and log on to an FTP server could not be completed because the supplied "
                "password is incorrect."},
        {12015, "The request to connect to and log on to an FTP server failed."},
        {12016, "The requested operation is invalid."},
        {12017, "The operation was canceled, usually because the handle on which the request was operating was closed "
                "before the operation completed."},
        {12018, "The type of handle supplied is incorrect for this operation."},
        {12019, "The requested operation cannot be carried out because the handle supplied is not in the correct "
                "state."},
        {12020, "The request cannot be made via a proxy."},
        {12021, "A required registry value could not be located."},
        {12022, "A required registry value was located but is an incorrect type or has an invalid value."},
        {12023, "Direct network access cannot be made at this time."},
        {12024, "An asynchronous request could not be made because a zero context value was supplied."},
        {12025, "An asynchronous request could not be made because a callback function has not been set."},
        {12026, "The required operation could not be completed because one or more requests are pending."},
        {12027, "The format of the request is invalid."},
        {12028, "The requested item could not be located."},
        {12029, "The attempt to connect to the server failed."},
        {12030, "The connection with the server has been terminated."},
        {12031, "The connection with the server has been reset."},
        {12032, "Calls for the Win32 Internet function to redo the request."},
        {12033, "The request to the proxy was invalid."},
        {12036, "The request failed because the handle already exists."},
        {12037, "SSL certificate date that was received from the server is bad. The certificate is expired."},
        {12038, "SSL certificate common name (host name field) is incorrect. For example, if you entered "
                "www.server.com and the common name on the certificate says www.different.com."},
        {12039, "The application is moving from a non-SSL to an SSL connection because of a redirect."},
        {12040, "The application is moving from an SSL to an non-SSL connection because of a redirect."},
        {12041, "Indicates that the content is not entirely secure. Some of the content being viewed may have come "
                "from unsecured servers."},
        {12042, "The application is posting and attempting to change multiple lines of text on a server that is not "
                "secure."},
        {12043, "The application is posting data to a server that is not secure."},
        {12045, "The server's certificate is not from a trusted authority."},
        {12110, "The requested operation cannot be made on the FTP session handle because an operation is already in "
                "progress."},
        {12111, "The FTP operation was not completed because the session was aborted."},
        {12130, "An error was detected while parsing data returned from the gopher server."},
        {12131, "The request must be made for a file locator."},
        {12132, "An error was detected while receiving data from the gopher server."},
        {12133, "The end of the data has been reached."},
        {12134, "The supplied locator is not valid."},
        {12135, "The type of the locator is not correct for this operation."},
        {12136, "The requested operation can only be made against a Gopher+ server, or with a locator that specifies "
                "a Gopher+ operation."},
        {12137, "The requested attribute could not be located."},
        {12138, "The locator type is unknown."},
        {12150, "The requested header could not be located."},
        {12151, "The server did not return any headers."},
        {12152, "The server response could not be parsed."},
        {12153, "The supplied header is invalid."},
        {12154, "The request made to HttpQueryInfo is invalid."},
        {12155, "The header could not be added because it already exists."},
        {12156, "The redirection failed because either the scheme changed (for example, HTTP to FTP) or all attempts "
                "made to redirect failed (default is five attempts)."},
    };
    return table;
}

}  // namespace

const com::IID& IInternetConnection::iid()
{
    static const com::IID id = com::GUID::fromString(u"{3F6C2B8E-91D4-4A7B-B5E2-0C8A6D4F1E93}"_s);
    return id;
}

const com::CLSID& InternetConnection::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{8D21F4A6-3C5B-4E97-A0D8-5B7E2C1F9A64}"_s);
    return id;
}

const com::InterfaceDescription& InternetConnection::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IInternetConnection>(u"_InternetConnection"_s)
            .library(&typeLibrary)
            .method(u"Connect"_s, 1, &IInternetConnection::Connect,
                    {"Protocol", "ServerName", "Username", "Password", "ErrMsg"})
            .method(u"Disconnect"_s, 2, &IInternetConnection::Disconnect)
            .method(u"Download"_s, 3, &IInternetConnection::Download, {"FileName", "Text", "ErrMsg"})
            .method(u"Upload"_s, 4, &IInternetConnection::Upload, {"FileName", "Text", "ErrMsg"});
    return table;
}

InternetConnection::~InternetConnection()
{
    try {
        Disconnect();
    } catch (...) {
    }
}

QString InternetConnection::WinInetErrMsg(int32_t Code)
{
    const auto& table = descriptions();
    const auto it = table.find(Code);
    return it == table.end() ? u"There is no message for this error."_s : QString::fromLatin1(it->second);
}

void InternetConnection::Connect(int32_t Protocol, const QString& ServerName, const QString& Username,
                                 const QString& Password, QString& ErrMsg)
{
    zkhandler::guard(u"InternetConnection", u"Connect", [&] {
        ErrMsg.clear();
        os::INTERNET_PORT port = 0;
        os::DWORD service = 0;
        switch (Protocol) {
        case kxProtocolFTP:
            port = kFtpPort;
            service = os::INTERNET_SERVICE_FTP;
            break;
        case kxProtocolHTTP:
            port = kHttpPort;
            service = os::INTERNET_SERVICE_HTTP;
            break;
        default: zkhandler::RaiseInvalidArgument(u"Protocol"_s, com::Variant::i4(Protocol));
        }
        m_protocol = Protocol;
        // "https://host[:port]": HTTP over TLS.
        QString host = ServerName;
        m_secure = false;
        if (Protocol == kxProtocolHTTP && ServerName.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
            const QUrl url(ServerName);
            m_secure = true;
            host = url.host();
            port = os::INTERNET_PORT(url.port(os::INTERNET_DEFAULT_HTTPS_PORT));
        }
        m_session = os::InternetOpen(kAgent, os::INTERNET_OPEN_TYPE_PRECONFIG, {}, {}, 0);
        if (!m_session) {
            ErrMsg = u"Couldn't open internet session."_s + kCrLf + reason(u"Reason: InternetOpen returned error code "_s);
            return;
        }
        m_connection = os::InternetConnect(m_session, host, port, Username, Password, service, 0, 0);
        if (!m_connection)
            ErrMsg = u"Couldn't establish connection."_s + kCrLf +
                     reason(u"Reason: InternetConnect returned error code "_s);
    });
}

void InternetConnection::Disconnect()
{
    zkhandler::guard(u"InternetConnection", u"Disconnect", [&] {
        if (m_connection) {
            os::InternetCloseHandle(m_connection);
            m_connection = 0;
        }
        if (m_session) {
            os::InternetCloseHandle(m_session);
            m_session = 0;
        }
    });
}

// Reads until the end of the body; a body shorter than `length` fails as
// a connection that ended early. Returns the reason of a failure.
QString InternetConnection::readToEnd(os::HINTERNET handle, qint64 length, QByteArray& bytes)
{
    bytes.clear();
    bytes.reserve(qsizetype(length));
    QByteArray chunk;
    for (;;) {
        // Up to one byte more than is left, so that the end shows.
        const qint64 want = std::clamp<qint64>(length - bytes.size() + 1, 1, 65536);
        chunk.resize(qsizetype(want));
        os::DWORD read = 0;
        if (!os::InternetReadFile(handle, chunk.data(), os::DWORD(want), &read))
            return reason(u"InternetReadFile returned error code "_s);
        if (read == 0) break;
        bytes.append(chunk.constData(), qsizetype(read));
        if (bytes.size() > length) break;
    }
    if (bytes.size() < length) {
        os::SetLastError(os::ERROR_INTERNET_CONNECTION_ABORTED);
        return reason(u"InternetReadFile returned error code "_s);
    }
    if (bytes.size() > length) bytes.truncate(qsizetype(length));
    return QString();
}

QString InternetConnection::downloadHttp(const QString& fileName, QByteArray& bytes)
{
    QString failure;
    const os::DWORD flags = os::INTERNET_FLAG_RELOAD | (m_secure ? os::INTERNET_FLAG_SECURE : 0);
    const os::HINTERNET request = os::HttpOpenRequest(m_connection, kVerb, fileName, kHttpVersion, {}, {}, flags, 0);
    if (!request) return reason(u"HttpOpenRequest returned error code "_s);
    QString status, length;
    if (!os::HttpSendRequest(request, {}, {})) {
        failure = reason(u"HttpSendRequest returned error code "_s);
    } else if (os::HttpQueryInfo(request, os::HTTP_QUERY_STATUS_CODE, status) && status != u"200"_s) {
        // An error page is no file.
        failure = u"The server answered with status code "_s + status + u"."_s;
    } else if (!os::HttpQueryInfo(request, os::HTTP_QUERY_CONTENT_LENGTH, length)) {
        failure = reason(u"HttpQueryInfo returned error code "_s);
    } else {
        bool ok = false;
        const qint64 size = length.trimmed().toLongLong(&ok);
        if (!ok || size < 0) {
            os::SetLastError(os::ERROR_HTTP_INVALID_SERVER_RESPONSE);
            failure = reason(u"HttpQueryInfo returned error code "_s);
        } else if (size > m_maximumSize) {
            failure = tooLarge(m_maximumSize);
        } else {
            failure = readToEnd(request, size, bytes);
        }
    }
    os::InternetCloseHandle(request);
    return failure;
}

// An FTP failure: a reply the server refused with names its code and text.
QString InternetConnection::ftpFailure(const QString& prefix)
{
    if (os::GetLastError() != os::ERROR_INTERNET_EXTENDED_ERROR) return reason(prefix);
    os::DWORD code = 0;
    QString text;
    os::InternetGetLastResponseInfo(&code, text);
    return prefix + QString::number(code) + u": "_s + text;
}

QString InternetConnection::downloadFtp(const QString& fileName, QByteArray& bytes)
{
    const os::HINTERNET file = os::FtpOpenFile(m_connection, fileName, os::GENERIC_READ,
                                               os::FTP_TRANSFER_TYPE_BINARY | os::INTERNET_FLAG_RELOAD, 0);
    if (!file) return ftpFailure(u"FtpOpenFile returned error code "_s);
    QString failure;
    const os::DWORD size = os::FtpGetFileSize(file, nullptr);
    if (size == 0xFFFFFFFF)
        failure = reason(u"FtpGetFileSize returned error code "_s);
    else if (qint64(size) > m_maximumSize)
        failure = tooLarge(m_maximumSize);
    else
        failure = readToEnd(file, qint64(size), bytes);
    os::InternetCloseHandle(file);
    return failure;
}

void InternetConnection::Download(const QString& FileName, QString& Text, QString& ErrMsg)
{
    zkhandler::guard(u"InternetConnection", u"Download", [&] {
        Text.clear();
        ErrMsg.clear();
        QByteArray bytes;
        if (m_protocol == kxProtocolHTTP) {
            const QString failure = downloadHttp(FileName, bytes);
            if (!failure.isEmpty()) {
                ErrMsg = u"Couldn't download file '"_s + FileName + u"'."_s + kCrLf + u"Reason: "_s + failure;
                return;
            }
        } else {
            ErrMsg = downloadFtp(FileName, bytes);
            if (!ErrMsg.isEmpty()) return;
        }
        Text = os::ansiToUnicode(bytes);
    });
}

bool InternetConnection::Upload(const QString& FileName, const QString& Text, QString& ErrMsg)
{
    return zkhandler::guard(u"InternetConnection", u"Upload", [&] {
        ErrMsg.clear();
        if (m_protocol == kxProtocolHTTP) zkhandler::RaiseInvalidState();
        const os::HINTERNET file =
            os::FtpOpenFile(m_connection, FileName, os::GENERIC_WRITE, os::FTP_TRANSFER_TYPE_BINARY, 0);
        if (!file) {
            ErrMsg = ftpFailure(u"FtpOpenFile returned error code "_s);
        } else {
            const QByteArray bytes = os::unicodeToAnsi(Text);
            os::DWORD written = 0;
            if (!os::InternetWriteFile(file, bytes.constData(), os::DWORD(bytes.size()), &written))
                ErrMsg = ftpFailure(u"InternetWriteFile returned error code "_s);
            // Closing finishes the upload; a refusal then is the write's.
            if (!os::InternetCloseHandle(file) && ErrMsg.isEmpty())
                ErrMsg = ftpFailure(u"InternetWriteFile returned error code "_s);
        }
        if (!ErrMsg.isEmpty())
            ErrMsg = u"Couldn't upload file '"_s + FileName + u"'."_s + kCrLf + u"Reason: "_s + ErrMsg;
        return ErrMsg.isEmpty();
    });
}

KXLIB_CLASS(InternetConnection, kCreatable)

}  // namespace kxlib
