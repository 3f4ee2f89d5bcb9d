#include "Internet.h"

#include <QRegularExpression>

#include "EventPump.h"

#include <curl/curl.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace os {

namespace {

// OpenSSL's verification results that name a certificate's dates or its
// name (x509_vfy.h); every other failed verification is an authority that
// is not trusted.
constexpr long kX509CertNotYetValid = 9;
constexpr long kX509CertHasExpired = 10;
constexpr long kX509HostnameMismatch = 62;

std::mutex g_settingsMutex;
std::optional<ScopedInternetTestSetup::Settings> g_testSettings;

ScopedInternetTestSetup::Settings currentSettings()
{
    std::lock_guard lock(g_settingsMutex);
    return g_testSettings ? *g_testSettings : ScopedInternetTestSetup::Settings{};
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The last FTP reply of the thread's last failed FTP call.
thread_local DWORD t_lastReplyCode = 0;
thread_local QString t_lastReplyText;

struct SList {
    curl_slist* list = nullptr;
    void add(const QByteArray& s) { list = curl_slist_append(list, s.constData()); }
    void clear()
    {
        curl_slist_free_all(list);
        list = nullptr;
    }
    ~SList() { clear(); }
};

// One transfer of one easy handle on one multi handle, driven by the
// calling thread.
struct Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool running = false;
    bool done = false;
    CURLcode result = CURLE_OK;

    // Received body bytes not yet read, and how many the reader wants.
    QByteArray body;
    qsizetype want = 0;
    bool recvPaused = false;

    // Bytes to upload not yet taken by curl, and whether more may come.
    QByteArray upload;
    bool uploadEnded = false;
    bool sendPaused = false;

    // The header lines of the latest HTTP response.
    QList<QByteArray> headers;
    bool sawRedirect = false;
    bool ftp = false;
    // FTP: the server's replies (code and text of the latest whole reply).
    QByteArray replyLines;
    int lastReplyCode = 0;
    QString lastReplyText;
    bool accepted = false;  // a 1xx reply to RETR or STOR
    QByteArray wantVerb;    // "RETR" or "STOR" while opening a file

    SList requestHeaders;
    SList connectTo;
    char errorText[CURL_ERROR_SIZE] = {};
};

size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->body.size() >= t->want) {
        t->recvPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    t->body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onRead(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->upload.isEmpty()) {
        if (t->uploadEnded) return 0;
        t->sendPaused = true;
        return CURL_READFUNC_PAUSE;
    }
    const qsizetype n = std::min<qsizetype>(t->upload.size(), qsizetype(size * count));
    memcpy(data, t->upload.constData(), size_t(n));
    t->upload.remove(0, n);
    return size_t(n);
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (!t->ftp) {
        if (line.startsWith("HTTP/")) {
            t->headers.clear();
        } else if (line.toLower().startsWith("location:")) {
            t->sawRedirect = true;
        }
        t->headers.append(line);
        return size * count;
    }
    // An FTP reply: "ddd-text" lines continue it, "ddd text" ends it.
    t->replyLines += line;
    const bool last = line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
                      std::isdigit(uchar(line[2])) && (line.size() == 3 || line[3] == ' ');
    if (!last) {
        t->replyLines += "\r\n";
        return size * count;
    }
    t->lastReplyCode = line.left(3).toInt();
    QList<QByteArray> lines = t->replyLines.split('\n');
    QStringList texts;
    for (QByteArray l : lines) {
        if (l.endsWith('\r')) l.chop(1);
        if (l.size() >= 4 && std::isdigit(uchar(l[0]))) l = l.mid(4);
        texts.append(QString::fromLatin1(l));
    }
    t->lastReplyText = texts.join(QStringLiteral("\r\n"));
    t->replyLines.clear();
    if (!t->wantVerb.isEmpty() && (t->lastReplyCode == 150 || t->lastReplyCode == 125)) t->accepted = true;
    return size * count;
}

// Runs the transfer until `until` holds or it has ended. On the thread of
// the Qt application, the application's events except user input run
// between the steps.
void drive(Transfer& t, const std::function<bool()>& until)
{
    while (!t.done && !until()) {
        int running = 0;
        curl_multi_perform(t.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(t.multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) {
                t.done = true;
                t.result = msg->data.result;
            }
        }
        if (t.done) {
            curl_multi_remove_handle(t.multi, t.easy);
            t.running = false;
            break;
        }
        if (until()) break;
        curl_multi_poll(t.multi, nullptr, 0, 10, nullptr);
        Sleep(0);
    }
}

void start(Transfer& t)
{
    t.done = false;
    t.result = CURLE_OK;
    t.running = true;
    curl_multi_add_handle(t.multi, t.easy);
}

// Ends a transfer that still runs (an abort).
void stop(Transfer& t)
{
    if (t.running) curl_multi_remove_handle(t.multi, t.easy);
    t.running = false;
}

DWORD errorOf(const Transfer& t)
{
    switch (t.result) {
    case CURLE_OK: return ERROR_SUCCESS;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return t.sawRedirect ? ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR : ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        curl_easy_getinfo(t.easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        if (verify == kX509CertHasExpired || verify == kX509CertNotYetValid)
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        // curl checks the name itself, after a chain that verified.
        if (verify == kX509HostnameMismatch || QByteArray(t.errorText).contains("subject name"))
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        return ERROR_INTERNET_INVALID_CA;
    }
    case CURLE_LOGIN_DENIED: return ERROR_INTERNET_LOGIN_FAILURE;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_QUOTE_ERROR:
        return t.ftp && t.lastReplyCode >= 400 ? ERROR_INTERNET_EXTENDED_ERROR : ERROR_INTERNET_INTERNAL_ERROR;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// Leaves the transfer's failure as the thread's last error (and, for FTP,
// its last reply).
void setFailure(const Transfer& t)
{
    const DWORD code = errorOf(t);
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        t_lastReplyCode = DWORD(t.lastReplyCode);
        t_lastReplyText = t.lastReplyText;
    }
    SetLastError(code);
}

void configureCommon(CURL* easy, Transfer& t, const ScopedInternetTestSetup::Settings& settings)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
    // Silence: less than one byte a second for the whole receive time-out.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(settings.receiveTimeoutMs / 1000)));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, long(settings.receiveTimeoutMs / 1000)));
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, long(settings.connectTimeoutMs));
    t.connectTo.clear();
    for (const QString& pair : settings.connectTo) t.connectTo.add(pair.toUtf8());
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, t.connectTo.list);
    if (!settings.caFile.isEmpty()) {
        const QByteArray ca = settings.caFile.toUtf8();
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
}

// A path for a URL: bytes outside printable ASCII, blanks and "#" escaped.
QByteArray escapePath(const QString& path)
{
    QByteArray out;
    for (const char c : path.toUtf8()) {
        const uchar b = uchar(c);
        if (b > 0x20 && b < 0x7F && b != '#' && b != '%')
            out += char(b);
        else
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QByteArray hostPart(const QString& host, INTERNET_PORT port)
{
    QByteArray h = host.toUtf8();
    if (h.contains(':')) h = '[' + h + ']';
    return h + ':' + QByteArray::number(port);
}

// --- handles ---------------------------------------------------------------

enum class Kind { Session, Connection, Request, FtpFile };

struct Handle {
    explicit Handle(Kind k) : kind(k) {}
    virtual ~Handle() = default;
    Kind kind;
};

struct Session : Handle {
    Session() : Handle(Kind::Session) {}
    QString agent;
};

// The logged-in FTP connection: one multi handle that keeps the control
// connection between transfers, and the easy handle that uses it.
struct FtpLink {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    Transfer transfer;
    bool busy = false;
    ~FtpLink()
    {
        stop(transfer);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

struct Connection : Handle {
    Connection() : Handle(Kind::Connection) {}
    QString agent;
    QString server;
    INTERNET_PORT port = 0;
    QString user;
    QString password;
    DWORD service = 0;
    std::shared_ptr<FtpLink> ftp;
};

struct Request : Handle {
    Request() : Handle(Kind::Request) {}
    ~Request() override
    {
        stop(transfer);
        if (transfer.easy) curl_easy_cleanup(transfer.easy);
        if (transfer.multi) curl_multi_cleanup(transfer.multi);
    }
    QString agent;
    QString server;
    INTERNET_PORT port = 0;
    QString user;
    QString password;
    QString verb;
    QString objectName;
    QString version;
    DWORD flags = 0;
    bool sent = false;
    Transfer transfer;
};

struct FtpFile : Handle {
    FtpFile() : Handle(Kind::FtpFile) {}
    ~FtpFile() override
    {
        if (link) {
            stop(link->transfer);
            link->busy = false;
        }
    }
    std::shared_ptr<FtpLink> link;
    bool write = false;
};

std::mutex g_handlesMutex;
std::map<HINTERNET, std::shared_ptr<Handle>> g_handles;
HINTERNET g_nextHandle = 0xCC0000;

HINTERNET issue(std::shared_ptr<Handle> h)
{
    std::lock_guard lock(g_handlesMutex);
    const HINTERNET id = ++g_nextHandle;
    g_handles.emplace(id, std::move(h));
    return id;
}

template <class T>
std::shared_ptr<T> find(HINTERNET id, Kind kind)
{
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(id);
    if (it == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(it->second);
}

std::shared_ptr<Handle> findAny(HINTERNET id)
{
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(id);
    return it == g_handles.end() ? nullptr : it->second;
}

bool readFrom(Transfer& t, void* buffer, DWORD bytesToRead, DWORD* bytesRead)
{
    *bytesRead = 0;
    t.want = qsizetype(bytesToRead);
    if (t.recvPaused && t.running) {
        t.recvPaused = false;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);
    }
    drive(t, [&] { return t.body.size() >= t.want || t.recvPaused; });
    if (t.done && t.result != CURLE_OK && t.body.size() < t.want) {
        setFailure(t);
        return false;
    }
    const qsizetype n = std::min(t.body.size(), t.want);
    memcpy(buffer, t.body.constData(), size_t(n));
    t.body.remove(0, n);
    *bytesRead = DWORD(n);
    return true;
}

}  // namespace

HINTERNET InternetOpen(const QString& agent, DWORD accessType, const QString&, const QString&, DWORD)
{
    initCurlOnce();
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto session = std::make_shared<Session>();
    session->agent = agent;
    return issue(session);
}

HINTERNET InternetConnect(HINTERNET sessionHandle, const QString& serverName, INTERNET_PORT port,
                          const QString& userName, const QString& password, DWORD service, DWORD, uintptr_t)
{
    auto session = find<Session>(sessionHandle, Kind::Session);
    if (!session) return 0;
    if (service != INTERNET_SERVICE_FTP && service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = std::make_shared<Connection>();
    c->agent = session->agent;
    c->server = serverName;
    c->port = port;
    c->user = userName;
    c->password = password;
    c->service = service;
    if (service == INTERNET_SERVICE_HTTP) return issue(c);

    if (c->port == INTERNET_INVALID_PORT_NUMBER) c->port = INTERNET_DEFAULT_FTP_PORT;
    auto link = std::make_shared<FtpLink>();
    link->multi = curl_multi_init();
    link->easy = curl_easy_init();
    Transfer& t = link->transfer;
    t.multi = link->multi;
    t.easy = link->easy;
    t.ftp = true;
    configureCommon(t.easy, t, currentSettings());
    const QByteArray url = "ftp://" + hostPart(serverName, c->port) + "/";
    curl_easy_setopt(t.easy, CURLOPT_URL, url.constData());
    const QByteArray user = userName.isEmpty() ? QByteArray("anonymous") : userName.toUtf8();
    const QByteArray pass = userName.isEmpty() ? QByteArray("kestrix@") : password.toUtf8();
    curl_easy_setopt(t.easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(t.easy, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(t.easy, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(t.easy, CURLOPT_NOBODY, 1L);
    t.want = 0;
    start(t);
    drive(t, [] { return false; });
    if (t.result != CURLE_OK) {
        setFailure(t);
        // A refused login is the login's failure, whatever reply said so.
        return 0;
    }
    c->ftp = link;
    return issue(c);
}

HINTERNET HttpOpenRequest(HINTERNET connectionHandle, const QString& verb, const QString& objectName,
                          const QString& version, const QString&, const QStringList&, DWORD flags, uintptr_t)
{
    auto c = find<Connection>(connectionHandle, Kind::Connection);
    if (!c) return 0;
    if (c->service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return 0;
    }
    auto r = std::make_shared<Request>();
    r->agent = c->agent;
    r->server = c->server;
    r->port = c->port;
    r->user = c->user;
    r->password = c->password;
    r->verb = verb.isEmpty() ? QStringLiteral("GET") : verb;
    r->objectName = objectName;
    r->version = version;
    r->flags = flags;
    return issue(r);
}

bool HttpSendRequest(HINTERNET requestHandle, const QString& headers, const QByteArray& optional)
{
    auto r = find<Request>(requestHandle, Kind::Request);
    if (!r) return false;
    if (r->sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return false;
    }
    r->sent = true;
    Transfer& t = r->transfer;
    t.multi = curl_multi_init();
    t.easy = curl_easy_init();
    configureCommon(t.easy, t, currentSettings());

    const bool secure = (r->flags & INTERNET_FLAG_SECURE) != 0;
    INTERNET_PORT port = r->port;
    if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    QString path = r->objectName;
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    const QByteArray url = QByteArray(secure ? "https://" : "http://") + hostPart(r->server, port) + escapePath(path);
    curl_easy_setopt(t.easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Never from https down to http.
    curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 5L);
    if (r->version == QLatin1String("HTTP/1.0"))
        curl_easy_setopt(t.easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    else
        curl_easy_setopt(t.easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    const QByteArray agent = r->agent.toUtf8();
    curl_easy_setopt(t.easy, CURLOPT_USERAGENT, agent.constData());
    const QByteArray user = r->user.toUtf8();
    const QByteArray pass = r->password.toUtf8();
    if (!r->user.isEmpty()) {
        curl_easy_setopt(t.easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(t.easy, CURLOPT_PASSWORD, pass.constData());
    }
    if (r->verb.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0) {
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    } else {
        const QByteArray verb = r->verb.toUtf8();
        curl_easy_setopt(t.easy, CURLOPT_COPYPOSTFIELDS, optional.constData());
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE, long(optional.size()));
        curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, verb.constData());
    }
    if (r->flags & INTERNET_FLAG_RELOAD) {
        t.requestHeaders.add("Pragma: no-cache");
        t.requestHeaders.add("Cache-Control: no-cache");
    }
    for (const QString& h : headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) t.requestHeaders.add(h.toUtf8());
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.requestHeaders.list);

    t.want = 0;
    start(t);
    drive(t, [&] { return t.recvPaused; });
    if (t.done && t.result != CURLE_OK) {
        setFailure(t);
        return false;
    }
    // An answer whose status line states no status is no answer, even where
    // the transfer library read one out of it.
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/[0-9](?:\\.[0-9])? +[0-9]{3}(?: |$)"));
    if (!statusLine.match(QString::fromLatin1(t.headers.value(0))).hasMatch()) {
        SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return false;
    }
    return true;
}

bool HttpQueryInfo(HINTERNET requestHandle, DWORD infoLevel, QString& value, DWORD* index)
{
    value.clear();
    auto r = find<Request>(requestHandle, Kind::Request);
    if (!r) return false;
    if (!r->sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return false;
    }
    if (index) *index = 0;
    if (infoLevel == HTTP_QUERY_STATUS_CODE) {
        long code = 0;
        curl_easy_getinfo(r->transfer.easy, CURLINFO_RESPONSE_CODE, &code);
        value = QString::number(code);
        return true;
    }
    if (infoLevel == HTTP_QUERY_CONTENT_LENGTH) {
        for (const QByteArray& line : r->transfer.headers) {
            const int colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
            value = QString::fromLatin1(line.mid(colon + 1).trimmed());
            return true;
        }
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return false;
    }
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return false;
}

bool InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead)
{
    DWORD ignored = 0;
    if (!bytesRead) bytesRead = &ignored;
    *bytesRead = 0;
    auto h = findAny(file);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (h->kind == Kind::Request) {
        auto r = std::static_pointer_cast<Request>(h);
        if (!r->sent) {
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
            return false;
        }
        return readFrom(r->transfer, buffer, bytesToRead, bytesRead);
    }
    if (h->kind == Kind::FtpFile) {
        auto f = std::static_pointer_cast<FtpFile>(h);
        if (f->write) {
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
            return false;
        }
        return readFrom(f->link->transfer, buffer, bytesToRead, bytesRead);
    }
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return false;
}

HINTERNET FtpOpenFile(HINTERNET connectionHandle, const QString& fileName, DWORD access, DWORD flags, uintptr_t)
{
    auto c = find<Connection>(connectionHandle, Kind::Connection);
    if (!c) return 0;
    if (!c->ftp || (access != GENERIC_READ && access != GENERIC_WRITE)) {
        SetLastError(c->ftp ? ERROR_INVALID_PARAMETER : ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return 0;
    }
    FtpLink& link = *c->ftp;
    if (link.busy) {
        SetLastError(12110);  // ERROR_FTP_TRANSFER_IN_PROGRESS
        return 0;
    }
    Transfer& t = link.transfer;
    t.body.clear();
    t.upload.clear();
    t.uploadEnded = false;
    t.recvPaused = t.sendPaused = false;
    t.accepted = false;
    t.lastReplyCode = 0;
    t.lastReplyText.clear();
    const bool write = access == GENERIC_WRITE;
    t.wantVerb = write ? "STOR" : "RETR";

    // A leading "/" names the server's root ("%2F" in the URL); any other
    // name is relative to the login folder.
    QByteArray path = fileName.startsWith(QLatin1Char('/')) ? "/%2F" + escapePath(fileName.mid(1))
                                                            : "/" + escapePath(fileName);
    const QByteArray url = "ftp://" + hostPart(c->server, c->port) + path;
    curl_easy_setopt(t.easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(t.easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(t.easy, CURLOPT_TRANSFERTEXT, (flags & FTP_TRANSFER_TYPE_BINARY) ? 0L : 1L);
    curl_easy_setopt(t.easy, CURLOPT_UPLOAD, write ? 1L : 0L);
    t.want = 0;
    start(t);
    drive(t, [&] { return t.accepted || t.recvPaused || t.sendPaused; });
    if (t.done && t.result != CURLE_OK) {
        setFailure(t);
        return 0;
    }
    link.busy = true;
    auto f = std::make_shared<FtpFile>();
    f->link = c->ftp;
    f->write = write;
    return issue(f);
}

DWORD FtpGetFileSize(HINTERNET file, DWORD* sizeHigh)
{
    if (sizeHigh) *sizeHigh = 0;
    auto f = find<FtpFile>(file, Kind::FtpFile);
    if (!f) return 0xFFFFFFFF;
    curl_off_t size = -1;
    curl_easy_getinfo(f->link->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (f->write || size < 0) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return 0xFFFFFFFF;
    }
    if (sizeHigh) *sizeHigh = DWORD(uint64_t(size) >> 32);
    return DWORD(uint64_t(size) & 0xFFFFFFFF);
}

bool InternetWriteFile(HINTERNET file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten)
{
    DWORD ignored = 0;
    if (!bytesWritten) bytesWritten = &ignored;
    *bytesWritten = 0;
    auto f = find<FtpFile>(file, Kind::FtpFile);
    if (!f) return false;
    if (!f->write) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return false;
    }
    Transfer& t = f->link->transfer;
    if (t.done) {
        if (t.result != CURLE_OK) {
            setFailure(t);
            return false;
        }
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return false;
    }
    t.upload.append(static_cast<const char*>(buffer), qsizetype(bytesToWrite));
    if (t.sendPaused) {
        t.sendPaused = false;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);
    }
    drive(t, [&] { return t.upload.isEmpty(); });
    if (t.done && t.result != CURLE_OK) {
        setFailure(t);
        return false;
    }
    *bytesWritten = bytesToWrite;
    return true;
}

bool InternetGetLastResponseInfo(DWORD* error, QString& text)
{
    if (error) *error = t_lastReplyCode;
    text = t_lastReplyText;
    return true;
}

bool InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<Handle> h;
    {
        std::lock_guard lock(g_handlesMutex);
        auto it = g_handles.find(handle);
        if (it == g_handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        h = it->second;
        g_handles.erase(it);
    }
    if (h->kind != Kind::FtpFile) return true;
    auto f = std::static_pointer_cast<FtpFile>(h);
    if (!f->write) return true;
    // Finish the upload: no more data, then wait for the server's answer.
    Transfer& t = f->link->transfer;
    t.uploadEnded = true;
    if (t.sendPaused && t.running) {
        t.sendPaused = false;
        curl_easy_pause(t.easy, CURLPAUSE_CONT);
    }
    drive(t, [] { return false; });
    if (t.result != CURLE_OK) {
        setFailure(t);
        return false;
    }
    return true;
}

ScopedInternetTestSetup::ScopedInternetTestSetup(Settings settings)
{
    std::lock_guard lock(g_settingsMutex);
    g_testSettings = std::move(settings);
}

ScopedInternetTestSetup::~ScopedInternetTestSetup()
{
    std::lock_guard lock(g_settingsMutex);
    g_testSettings.reset();
}

}  // namespace os
