#pragma once
// The internet functions of the platform (WinInet), on libcurl: a session,
// a connection to one server, HTTP requests and FTP files as handles, and
// whole-file reads and writes through them.
//
// Behaviour, as the callers rely on it:
//  - Access is preconfigured: the proxies of the environment (http_proxy,
//    https_proxy, all_proxy, no_proxy) as libcurl reads them.
//  - HTTP: InternetConnect only records the server; the connection is made
//    when HttpSendRequest sends the request. Redirects are followed, at most
//    five; a redirect from https to http fails (12040), more than five fail
//    (12156). https (INTERNET_FLAG_SECURE on the request) verifies the
//    server's certificate chain and name. An object name without a leading
//    "/" is taken from the server's root.
//  - FTP: InternetConnect logs in at once (anonymous for an empty user
//    name); transfers are binary and active (the server connects back). An
//    object name without a leading "/" is relative to the login folder.
//  - Time-outs: 60 s to connect, 30 s without a byte received
//    (ScopedInternetTestSetup changes both).
//  - InternetReadFile blocks until the buffer is full or the body has ended;
//    0 bytes read with TRUE means the end.
//
// Failure behaviour: every function returns FALSE or a null handle and
// leaves a WinInet code in os::GetLastError: 12007 name not resolved, 12029
// connect failed, 12002 timed out, 12156 redirects, 12040 https to http,
// 12030 connection closed (also a body shorter than its length), 12031
// reset, 12152 reply not understood, 12037/12038/12045 certificate expired,
// of another name, of an untrusted authority, 12015 FTP login refused,
// 12003 an FTP reply refused the command (InternetGetLastResponseInfo gives
// the server's code and text), 6 an invalid handle, 12004 anything else.
// Secrets (passwords) are never written to any log.
//
// Concurrency: a handle is used by one thread at a time. Every call blocks
// its caller for the transfer; on the thread of the Qt application the wait
// runs the application's events except user input (as os::Sleep), so
// windows repaint. There is no cancellation.
//
// Lifetime: InternetCloseHandle ends a handle; closing a connection or a
// session does not close the handles made from it, which fail afterwards.

#include "OsGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace os {

using HINTERNET = uintptr_t;  // 0 is no handle
using INTERNET_PORT = uint16_t;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;  // the service's default port
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;
constexpr DWORD INTERNET_SERVICE_FTP = 1;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 0x2;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_LOGIN_FAILURE = 12015;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
constexpr DWORD ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
constexpr DWORD ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR = 12040;
constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;

KXOS_API HINTERNET InternetOpen(const QString& agent, DWORD accessType, const QString& proxy,
                                const QString& proxyBypass, DWORD flags);
KXOS_API HINTERNET InternetConnect(HINTERNET session, const QString& serverName, INTERNET_PORT port,
                                   const QString& userName, const QString& password, DWORD service, DWORD flags,
                                   uintptr_t context);
KXOS_API HINTERNET HttpOpenRequest(HINTERNET connection, const QString& verb, const QString& objectName,
                                   const QString& version, const QString& referrer, const QStringList& acceptTypes,
                                   DWORD flags, uintptr_t context);
// Sends the request and waits for the final response's headers.
KXOS_API bool HttpSendRequest(HINTERNET request, const QString& headers, const QByteArray& optional);
// The value of one header of the final response, as text: the content
// length (12150 when the response has none) or the status code.
KXOS_API bool HttpQueryInfo(HINTERNET request, DWORD infoLevel, QString& value, DWORD* index = nullptr);
KXOS_API bool InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
// Opens an FTP file for reading (RETR) or writing (STOR) and waits for the
// server to accept the command.
KXOS_API HINTERNET FtpOpenFile(HINTERNET connection, const QString& fileName, DWORD access, DWORD flags,
                               uintptr_t context);
// The size of an FTP file open for reading, or 0xFFFFFFFF when the server
// did not tell it.
KXOS_API DWORD FtpGetFileSize(HINTERNET file, DWORD* sizeHigh);
KXOS_API bool InternetWriteFile(HINTERNET file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten);
// The last FTP reply of the calling thread's last failed FTP call: its code
// in `error` and its text (every line, CR LF between them).
KXOS_API bool InternetGetLastResponseInfo(DWORD* error, QString& text);
// Ends a handle. For an FTP file open for writing it finishes the upload
// and returns FALSE (with the code) when the server refused it.
KXOS_API bool InternetCloseHandle(HINTERNET handle);

// Test seam: while one lives, every new transfer connects to the given
// addresses in place of the named ones ("host:port:address:port", as
// curl's connect-to), trusts the authorities of a PEM file in place of the
// system's, and uses the given time-outs. Not nested; set up on the thread
// that makes the transfers, before it makes them.
class KXOS_API ScopedInternetTestSetup {
public:
    struct Settings {
        QStringList connectTo;
        QString caFile;
        int connectTimeoutMs = 60000;
        int receiveTimeoutMs = 30000;
    };
    explicit ScopedInternetTestSetup(Settings settings);
    ~ScopedInternetTestSetup();
    ScopedInternetTestSetup(const ScopedInternetTestSetup&) = delete;
    ScopedInternetTestSetup& operator=(const ScopedInternetTestSetup&) = delete;
};

}  // namespace os
