// The ODBC entry points of the SQL Server stand-in (ANSI forms, in the
// client's code page: UTF-8, or Windows-1252 with CharSet=cp1252 or
// AutoTranslate=Yes in the connection string or data source). The
// driver manager loads this library for the driver "SQL Server"; every call
// lands on a handle of Handles.h. Calls of a forwarded connection go to the
// other driver unchanged.
#include "Handles.h"
#include "OdbcText.h"
#include "SqlError.h"

#include <QHash>
#include <QStringList>
#include <cstring>
#include <odbcinst.h>
#include <pwd.h>
#include <sqlext.h>
#include <unistd.h>

using namespace sqlsrv;

// Gives a function C linkage and default visibility, so that the driver manager finds it under its
// plain ODBC name even when the library is built with its other symbols hidden.
#define KX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Turns a raw handle into its type by the tag every handle carries; null and a handle of another
// kind both give null. The pointer was stored as void* from the derived type and comes back as
// Handle*, so the Handle part must stay at the start of each handle type.
template <typename T>
T* as(SQLHANDLE h, SQLSMALLINT type)
{
    auto* p = static_cast<Handle*>(h);
    return p && p->type == type ? static_cast<T*>(p) : nullptr;
}

// SQL_COPT_SS_TRANSLATE of the server's own driver: AutoTranslate as an attribute.
constexpr SQLINTEGER kTranslateAttribute = 1203;

Connection* dbcOf(SQLHDBC h) { return as<Connection>(h, SQL_HANDLE_DBC); }
StatementHandle* stmtOf(SQLHSTMT h) { return as<StatementHandle>(h, SQL_HANDLE_STMT); }

// The code page of the client a handle's text goes to.
CodePage pageOf(const Handle* h)
{
    // A statement has no page of its own and reads its connection's, so the connection must still
    // exist when a statement's messages are fetched. Environment handles fall through to UTF-8.
    if (h->type == SQL_HANDLE_DBC) return static_cast<const Connection*>(h)->codePage;
    if (h->type == SQL_HANDLE_STMT) return static_cast<const StatementHandle*>(h)->dbc->codePage;
    return CodePage::Utf8;
}

// Records a thrown error on the handle and gives the code to return, so that a catch block can end
// with it. It adds to the list; the entry points clear old diagnostics before the work that may
// throw.
SQLRETURN fail(Handle* h, const SqlError& e)
{
    h->diagnostics << Diagnostic{e.native(), e.state(), e.text(), e.fromServer()};
    return SQL_ERROR;
}

// Returns the forwarded driver's function when the connection forwards.
template <typename F>
F forwarded(Connection* c, const char* name)
{
    // Null has two meanings, no forwarder on this connection or no such function in the other
    // driver, and callers go on to the local code in both. Nothing checks F against the real
    // function, so the signature written at the call must match the ODBC prototype exactly.
    return c && c->forward ? c->forward->fn<F>(name) : nullptr;
}

// The login of a trusted connection: the account the process acts as (effective, not real, user
// id). Empty when the system has no entry for that id.
QString effectiveUser()
{
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// Failure outranks messages: an outcome with an error and three messages gives SQL_ERROR, one with
// messages alone SQL_SUCCESS_WITH_INFO, which tells the client to ask for the diagnostics.
SQLRETURN codeFor(const Outcome& o)
{
    if (o.failed) return SQL_ERROR;
    return o.diagnostics.isEmpty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

// Makes one outcome of the batch the current one, for runBatch and SQLMoreResults. Row -1 stands
// before the first row, so the first SQLFetch moves to row 0; data column -1 matches no column, so
// the next SQLGetData starts afresh. The outcome's own messages replace those on the handle. The
// index must be in range, since it is not checked here.
SQLRETURN position(StatementHandle* s, int index)
{
    s->current = index;
    s->row = -1;
    s->dataColumn = -1;
    s->diagnostics = s->outcomes[index].diagnostics;
    return codeFor(s->outcomes[index]);
}

// Runs a whole batch and keeps every outcome on the statement; SQLMoreResults later just steps
// through them. The return code speaks for the first outcome, so an error in the second shows when
// the client moves on to it.
SQLRETURN runBatch(StatementHandle* s, const QString& text)
{
    // The old results go before the connection is looked at, so a run that ends in 08003 leaves no
    // earlier rows to fetch.
    s->clear();
    s->outcomes.clear();
    s->current = -1;
    Connection* c = s->dbc;
    if (!c->session) {
        s->add(0, "08003", QStringLiteral("Connection not open."));
        return SQL_ERROR;
    }
    // Brings the session in line with the connection's setting before each batch.
    c->session->setAutocommit(c->autocommit);
    s->outcomes = c->session->execute(text);
    return position(s, 0);
}

}  // namespace

// Handles form a tree: a connection needs a valid environment as input, a statement a valid
// connection. Each is allocated here with new and belongs to the client until SQLFreeHandle.
KX_EXPORT SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    if (!output) return SQL_ERROR;
    switch (type) {
    case SQL_HANDLE_ENV:
        *output = new Environment;
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC: {
        auto* env = as<Environment>(input, SQL_HANDLE_ENV);
        if (!env) return SQL_INVALID_HANDLE;
        auto* c = new Connection;
        c->env = env;
        // The environment's list lets SQLEndTran reach all its connections; SQLFreeHandle takes
        // the entry out again.
        env->connections << c;
        *output = c;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
        Connection* c = dbcOf(input);
        if (!c) return SQL_INVALID_HANDLE;
        auto* s = new StatementHandle;
        s->dbc = c;
        // Whether a statement is forwarded is settled here, once. One made on a forwarding
        // connection carries the other driver's handle in foreign, and the calls below test that
        // field to choose their way.
        if (c->forward) {
            auto alloc = forwarded<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*)>(c, "SQLAllocHandle");
            const SQLRETURN rc = alloc ? alloc(SQL_HANDLE_STMT, c->forward->dbc(), &s->foreign) : SQL_ERROR;
            if (!SQL_SUCCEEDED(rc)) {
                // The client has not received this handle and could not free it, so it is deleted
                // here. For the same reason the error is put on the connection.
                delete s;
                c->add(0, "HY000", QStringLiteral("The forwarded driver gave no statement."));
                return SQL_ERROR;
            }
        }
        *output = s;
        return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
    }
}

KX_EXPORT SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h)
{
    switch (type) {
    case SQL_HANDLE_ENV:
        if (auto* e = as<Environment>(h, SQL_HANDLE_ENV)) {
            delete e;
            return SQL_SUCCESS;
        }
        break;
    case SQL_HANDLE_DBC:
        if (auto* c = dbcOf(h)) {
            // Must come before the delete, or a later SQLEndTran on the environment would walk to
            // a connection that is gone.
            if (c->env) c->env->connections.removeAll(c);
            delete c;
            return SQL_SUCCESS;
        }
        break;
    case SQL_HANDLE_STMT:
        if (auto* s = stmtOf(h)) {
            // The other driver's statement is freed first, while s still holds its handle and the
            // connection through which the function is looked up.
            if (s->foreign)
                if (auto f = forwarded<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE)>(s->dbc, "SQLFreeHandle"))
                    f(SQL_HANDLE_STMT, s->foreign);
            delete s;
            return SQL_SUCCESS;
        }
        break;
    }
    // Reached for a null handle, a handle whose tag does not match the given type, and a type not
    // listed above.
    return SQL_INVALID_HANDLE;
}

KX_EXPORT SQLRETURN SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT)>(s->dbc, "SQLFreeStmt")) return f(s->foreign, option);
    // SQL_DROP on a local statement frees the handle itself; the client must not use it
    // afterwards.
    if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, h);
    // Discards all outcomes, also those SQLMoreResults has not reached. The prepared text stays,
    // so SQLExecute can run it again.
    if (option == SQL_CLOSE) {
        s->outcomes.clear();
        s->current = -1;
    }
    // Other options, such as SQL_UNBIND, succeed and change nothing.
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLSetEnvAttr(SQLHENV h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER)
{
    auto* e = as<Environment>(h, SQL_HANDLE_ENV);
    if (!e) return SQL_INVALID_HANDLE;
    // ODBC passes integer attributes in the pointer argument itself, so the value is converted and
    // not dereferenced. Other attributes are accepted and ignored.
    if (attr == SQL_ATTR_ODBC_VERSION) e->odbcVersion = int(reinterpret_cast<intptr_t>(value));
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLGetEnvAttr(SQLHENV h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER*)
{
    auto* e = as<Environment>(h, SQL_HANDLE_ENV);
    if (!e) return SQL_INVALID_HANDLE;
    if (attr == SQL_ATTR_ODBC_VERSION && value) *static_cast<SQLINTEGER*>(value) = e->odbcVersion;
    return SQL_SUCCESS;
}

// Before the connection opens there is no forwarder, so the settings are kept on the handle and
// connect() applies them. Once forwarding, they go straight to the other driver.
KX_EXPORT SQLRETURN SQLSetConnectAttr(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    c->clear();
    if (auto f = forwarded<SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)>(c, "SQLSetConnectAttr"))
        return f(c->forward->dbc(), attr, value, length);
    // Integer attributes arrive as the pointer's value; the low 32 bits are kept.
    const auto v = SQLUINTEGER(reinterpret_cast<uintptr_t>(value));
    switch (attr) {
    case SQL_ATTR_LOGIN_TIMEOUT: c->loginTimeout = v; return SQL_SUCCESS;
    case kTranslateAttribute:
        // Read when the connection opens: on, the client's text is Windows-1252.
        c->translate = v ? 1 : 0;
        return SQL_SUCCESS;
    case SQL_ATTR_AUTOCOMMIT:
        // Any value but SQL_AUTOCOMMIT_OFF counts as on. Without a session the choice is just
        // remembered, and connect() hands it to the new one.
        c->autocommit = v != SQL_AUTOCOMMIT_OFF;
        if (c->session) {
            try {
                c->session->setAutocommit(c->autocommit);
            } catch (const SqlError& e) {
                return fail(c, e);
            }
        }
        return SQL_SUCCESS;
    // Unknown attributes are accepted without effect, so a client that sets them can still go on
    // to connect.
    default: return SQL_SUCCESS;
    }
}

KX_EXPORT SQLRETURN SQLGetConnectAttr(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER, SQLINTEGER* length)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    SQLUINTEGER v = 0;
    // The translate attribute reports the code page in use, not the value once set: it reads 1
    // also when CharSet=cp1252 in the connection string made the choice. Attributes not listed
    // read as 0.
    if (attr == SQL_ATTR_AUTOCOMMIT) v = c->autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    else if (attr == kTranslateAttribute) v = c->codePage == CodePage::Windows1252 ? 1 : 0;
    else if (attr == SQL_ATTR_LOGIN_TIMEOUT) v = c->loginTimeout;
    else if (attr == SQL_ATTR_CONNECTION_DEAD) v = c->connected() ? SQL_CD_FALSE : SQL_CD_TRUE;
    // Written as 32 bits, so the client's variable must have room for a SQLUINTEGER.
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
}

namespace {

// The common part of SQLDriverConnect and SQLConnect, which have cleared the diagnostics and set
// the code page before. It completes the attributes from the data source, looks the server up, and
// then either connects the other driver or opens a session of its own. The keys of attrs are in
// upper case.
SQLRETURN connect(Connection* c, const QHash<QString, QString>& attrs, const QString& inText, SQLCHAR* out,
                  SQLSMALLINT outMax, SQLSMALLINT* outLen)
{
    // Checked first, so that a second connect leaves the open session or forwarder untouched.
    if (c->connected()) {
        c->add(0, "08002", QStringLiteral("Connection name in use."));
        return SQL_ERROR;
    }
    QString server = attrs.value(QStringLiteral("SERVER"));
    QString database = attrs.value(QStringLiteral("DATABASE"));
    QString uid = attrs.value(QStringLiteral("UID"));
    QString pwd = attrs.value(QStringLiteral("PWD"));
    QString trusted = attrs.value(QStringLiteral("TRUSTED_CONNECTION"));
    const QString dsn = attrs.value(QStringLiteral("DSN"));
    if (!dsn.isEmpty()) {
        // A data source fills in what the connection string leaves out.
        const QByteArray d = dsn.toUtf8();
        // Reads one key of the data source's section in odbc.ini, at most 511 bytes of it. A
        // missing key gives an empty text, the same as an empty value. The password is not looked
        // for there.
        auto profile = [&](const char* key) {
            char buf[512] = {0};
            SQLGetPrivateProfileString(d.constData(), key, "", buf, sizeof buf, "odbc.ini");
            return QString::fromUtf8(buf);
        };
        // Values given by the client win: with SERVER=A in the string and Server=B in the data
        // source, A is used.
        if (server.isEmpty()) server = profile("Server");
        if (database.isEmpty()) database = profile("Database");
        if (uid.isEmpty()) uid = profile("UID");
        if (trusted.isEmpty()) trusted = profile("Trusted_Connection");
    }
    const auto info = ServerStore::find(server);
    if (!info) {
        c->add(17, "08001",
               QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."));
        return SQL_ERROR;
    }
    try {
        // A server entry that names another driver in forward is reached through that driver; the
        // others get a session in this process.
        if (!info->forward.isEmpty()) {
            auto fwd = std::make_unique<Forwarder>(info->forward);
            // The timeout governs the login, so it has to be set before SQLDriverConnect is
            // called. SQL_IS_UINTEGER marks the argument as a number and not an address.
            if (auto setAttr = fwd->fn<SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetConnectAttr"))
                setAttr(fwd->dbc(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(uintptr_t(c->loginTimeout)), SQL_IS_UINTEGER);
            auto f = fwd->fn<SQLRETURN (*)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT)>(
                "SQLDriverConnect");
            if (!f) throw SqlError(0, QStringLiteral("IM001"), QStringLiteral("The forwarded driver cannot connect."), false);
            // The other driver gets the same text with its own DRIVER, and
            // SERVERNAME in place of SERVER when the server names a section.
            QStringList parts;
            // A hash has no fixed order, so the client's attributes may come out in any sequence.
            // The two prepends after the loop put DRIVER first and SERVERNAME, if there is one,
            // second.
            for (auto it = attrs.begin(); it != attrs.end(); ++it) {
                if (it.key() == QLatin1String("DRIVER") || it.key() == QLatin1String("DSN")) continue;
                if (!info->serverName.isEmpty() &&
                    (it.key() == QLatin1String("SERVER") || it.key() == QLatin1String("SERVERNAME")))
                    continue;
                parts << it.key() + QLatin1Char('=') + OdbcText::braced(it.value());
            }
            if (!info->serverName.isEmpty()) parts.prepend(QStringLiteral("SERVERNAME=") + OdbcText::braced(info->serverName));
            parts.prepend(QStringLiteral("DRIVER=") + OdbcText::braced(info->forward));
            QByteArray text = OdbcText::encode(parts.join(QLatin1Char(';')), c->codePage);
            const SQLRETURN rc = f(fwd->dbc(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                   nullptr, SQL_DRIVER_NOPROMPT);
            // The encoded text contains the password. Its bytes are overwritten as soon as the
            // call returns, before the result is looked at, so this happens on success and failure
            // alike.
            text.fill('\0');
            // The reason must be fetched now, since fwd and its connection handle are destroyed on
            // return. The first record alone is taken over; without one the client gets a general
            // 08001.
            if (!SQL_SUCCEEDED(rc)) {
                auto diag = fwd->fn<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                                  SQLSMALLINT, SQLSMALLINT*)>("SQLGetDiagRec");
                // A SQLSTATE has five characters; the sixth byte is for the closing zero.
                SQLCHAR state[6] = {0}, msg[1024] = {0};
                SQLINTEGER native = 0;
                SQLSMALLINT len = 0;
                if (diag && SQL_SUCCEEDED(diag(SQL_HANDLE_DBC, fwd->dbc(), 1, state, &native, msg, sizeof msg, &len)))
                    c->add(native, reinterpret_cast<char*>(state), QString::fromUtf8(reinterpret_cast<char*>(msg)));
                else
                    c->add(0, "08001", QStringLiteral("The forwarded driver did not connect."));
                return SQL_ERROR;
            }
            fwd->setConnected(true);
            // From here on forwarded() finds the other driver. A failure before this point leaves
            // c->forward empty, so the client can try to connect again on the same handle.
            c->forward = std::move(fwd);
            // Autocommit may have been switched off before there was a driver to tell. On is the
            // ODBC default, so just the off state needs passing on.
            if (!c->autocommit)
                if (auto setAttr = c->forward->fn<SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetConnectAttr"))
                    setAttr(c->forward->dbc(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        } else {
            // The comparison ignores case, so "Yes" and "YES" count. A trusted connection takes
            // its login from the process's account, and a UID in the string is then not used.
            const bool isTrusted = trusted.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            const QString login = isTrusted ? effectiveUser() : uid;
            // The session's constructor reports a refused login or database by throwing; the catch
            // below turns that into a diagnostic on the connection.
            c->session = std::make_unique<Session>(*info, login, pwd, isTrusted, database);
            c->session->setAutocommit(c->autocommit);
            // Messages issued while opening do not stop the connection, but they turn the result
            // into SQL_SUCCESS_WITH_INFO below.
            for (const Diagnostic& d : c->session->takeConnectMessages()) c->diagnostics << d;
        }
    } catch (const SqlError& e) {
        return fail(c, e);
    }
    // The completed connection string, without the password.
    const QByteArray outText = OdbcText::encode(OdbcText::withoutPassword(inText), c->codePage);
    SQLRETURN rc = c->diagnostics.isEmpty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    // A string that does not fit is a warning, and the connection stays open. A client that passes
    // no buffer, as SQLConnect does here, gets no such warning.
    if (OdbcText::copyOut(outText, out, outMax, outLen, c->codePage == CodePage::Utf8) && out && outMax > 0) {
        c->add(0, "01004", QStringLiteral("String data, right truncation"));
        rc = SQL_SUCCESS_WITH_INFO;
    }
    return rc;
}

}  // namespace

namespace {

// The client's code page: the connection string's CharSet, else its
// AutoTranslate, else the attribute, else the data source's CharSet and
// AutoTranslate, else UTF-8. Throws HY024 for an unknown character set.
CodePage codePageOf(const Connection* c, const QHash<QString, QString>& attrs)
{
    // Accepts the usual spellings of on, whatever their case and outer spaces: " Yes ", "TRUE" and
    // "1" all count. Any other text means off.
    const auto yes = [](const QString& v) {
        const QString t = v.trimmed().toLower();
        return t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("on") || t == QLatin1String("1");
    };
    // Presence decides here, not content: a CharSet in the connection string is handed to
    // codePageNamed even when it is empty.
    if (attrs.contains(QStringLiteral("CHARSET"))) return OdbcText::codePageNamed(attrs.value(QStringLiteral("CHARSET")));
    // A plain no also settles the matter: AutoTranslate=no gives UTF-8 and the data source is not
    // asked.
    if (attrs.contains(QStringLiteral("AUTOTRANSLATE")))
        return yes(attrs.value(QStringLiteral("AUTOTRANSLATE"))) ? CodePage::Windows1252 : CodePage::Utf8;
    // A negative value means the attribute was not set. Set to 0, it still overrules a data source
    // with AutoTranslate=Yes.
    if (c->translate >= 0) return c->translate ? CodePage::Windows1252 : CodePage::Utf8;
    // Both callers read the name's bytes as Latin-1, which maps each byte to one character, so
    // this gives back the exact bytes the client sent. The name cannot be decoded properly yet, as
    // the page is what is being looked for.
    const QByteArray dsn = attrs.value(QStringLiteral("DSN")).toLatin1();
    if (!dsn.isEmpty()) {
        char buf[64] = {0};
        SQLGetPrivateProfileString(dsn.constData(), "CharSet", "", buf, sizeof buf, "odbc.ini");
        // In the data source an empty value counts as missing, and the search goes on to the next
        // key.
        if (buf[0]) return OdbcText::codePageNamed(QString::fromLatin1(buf));
        SQLGetPrivateProfileString(dsn.constData(), "AutoTranslate", "", buf, sizeof buf, "odbc.ini");
        if (buf[0]) return yes(QString::fromLatin1(buf)) ? CodePage::Windows1252 : CodePage::Utf8;
    }
    return CodePage::Utf8;
}

}  // namespace

// Connects from an attribute string. The text is parsed twice, first to learn its code page and
// then, decoded, for the real values. The window and the completion mode are ignored: no dialog is
// shown.
KX_EXPORT SQLRETURN SQLDriverConnect(SQLHDBC h, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out,
                                     SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    c->clear();
    try {
        // The keys are ASCII: read in Latin-1 they tell the code page the
        // whole text is in.
        const QByteArray bytes = OdbcText::raw(in, inLen);
        // Stored before connecting, so that a message about a failed connection is already encoded
        // in the client's page.
        c->codePage = codePageOf(c, OdbcText::parseAttributes(QString::fromLatin1(bytes)));
        const QString text = OdbcText::decode(bytes, c->codePage);
        return connect(c, OdbcText::parseAttributes(text), text, out, outMax, outLen);
    } catch (const SqlError& e) {
        return fail(c, e);
    }
}

// Connects by data source name: builds the attributes that SQLDriverConnect would have parsed and
// goes the same way through connect().
KX_EXPORT SQLRETURN SQLConnect(SQLHDBC h, SQLCHAR* dsn, SQLSMALLINT dsnLen, SQLCHAR* user, SQLSMALLINT userLen,
                               SQLCHAR* pass, SQLSMALLINT passLen)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    c->clear();
    try {
        QHash<QString, QString> attrs;
        attrs.insert(QStringLiteral("DSN"), QString::fromLatin1(OdbcText::raw(dsn, dsnLen)));
        c->codePage = codePageOf(c, attrs);
        // Replaces the byte-wise reading of the name, which served to find the code page, by the
        // properly decoded one.
        attrs.insert(QStringLiteral("DSN"), OdbcText::input(dsn, dsnLen, c->codePage));
        const QString u = OdbcText::input(user, userLen, c->codePage);
        // An empty user is left out, so that a forwarded connection string has no empty UID in it.
        if (!u.isEmpty()) attrs.insert(QStringLiteral("UID"), u);
        attrs.insert(QStringLiteral("PWD"), OdbcText::input(pass, passLen, c->codePage));
        // There is no connection string to complete, hence the empty text and the missing output
        // buffer.
        return connect(c, attrs, QString(), nullptr, 0, nullptr);
    } catch (const SqlError& e) {
        return fail(c, e);
    }
}

KX_EXPORT SQLRETURN SQLBrowseConnect(SQLHDBC h, SQLCHAR*, SQLSMALLINT, SQLCHAR* out, SQLSMALLINT outMax,
                                     SQLSMALLINT* outLen)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    c->clear();
    // Whatever the first-level input, the answer lists the servers and asks
    // for the login; the browse never connects.
    const QByteArray text = QStringLiteral("SERVER:Server={%1};UID:Login ID=?;PWD:Password=?;*APP:AppName=?;*WSID:WorkStation ID=?")
                                .arg(ServerStore::list().join(QLatin1Char(',')))
                                .toUtf8();
    // A list that does not fit adds a warning, while the return code stays SQL_NEED_DATA.
    if (OdbcText::copyOut(text, out, outMax, outLen)) c->add(0, "01004", QStringLiteral("String data, right truncation"));
    return SQL_NEED_DATA;
}

// Succeeds also on a handle that was not connected. Statement handles of the connection are not
// freed; running one afterwards gives 08003, because the session is gone.
KX_EXPORT SQLRETURN SQLDisconnect(SQLHDBC h)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    c->clear();
    c->session.reset();  // an open transaction is rolled back
    c->forward.reset();
    return SQL_SUCCESS;
}

// Ends the transaction of one connection or, for an environment, of each of its connections in
// turn. These are separate transactions: if the second of three fails to commit, the first stays
// committed and the third is not touched.
KX_EXPORT SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT completion)
{
    QList<Connection*> targets;
    if (type == SQL_HANDLE_ENV) {
        auto* e = as<Environment>(h, SQL_HANDLE_ENV);
        if (!e) return SQL_INVALID_HANDLE;
        targets = e->connections;
    } else if (Connection* c = dbcOf(h)) {
        targets << c;
    } else {
        return SQL_INVALID_HANDLE;
    }
    for (Connection* c : targets) {
        c->clear();
        // The other driver is given its own connection handle, so the type is SQL_HANDLE_DBC even
        // when the client passed an environment. Its messages stay with it; as the local list was
        // just cleared, SQLGetDiagRec on the connection fetches them from there.
        if (auto f = forwarded<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT)>(c, "SQLEndTran")) {
            const SQLRETURN rc = f(SQL_HANDLE_DBC, c->forward->dbc(), completion);
            if (!SQL_SUCCEEDED(rc)) return rc;
            continue;
        }
        // A connection that is not open has nothing to end and does not count as a failure.
        if (!c->session) continue;
        try {
            // Any completion code other than SQL_COMMIT rolls back.
            if (completion == SQL_COMMIT) c->session->commit();
            else c->session->rollback();
        } catch (const SqlError& e) {
            // A commit that failed is undone, so the session is not left inside a half-finished
            // transaction.
            c->session->rollback();
            return fail(c, e);
        }
    }
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLExecDirect(SQLHSTMT h, SQLCHAR* text, SQLINTEGER length)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLINTEGER)>(s->dbc, "SQLExecDirect"))
            return f(s->foreign, text, length);
    QString sql;
    try {
        // batch() has two ways to refuse a text: it returns false when the text is too long and
        // throws when it cannot be read.
        if (!OdbcText::batch(text, length, sql, s->dbc->codePage)) {
            s->clear();
            s->add(0, "HY090", QStringLiteral("The statement text is longer than 16 MiB."));
            return SQL_ERROR;
        }
    } catch (const SqlError& e) {
        // Drops the earlier results as well, so that SQLMoreResults answers SQL_NO_DATA and does
        // not step through those of the previous statement.
        s->clear();
        s->outcomes.clear();
        s->current = -1;
        return fail(s, e);
    }
    return runBatch(s, sql);
}

// Just decodes and stores the text. Nothing is parsed or run, so an error in the SQL appears at
// SQLExecute.
KX_EXPORT SQLRETURN SQLPrepare(SQLHSTMT h, SQLCHAR* text, SQLINTEGER length)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLINTEGER)>(s->dbc, "SQLPrepare"))
            return f(s->foreign, text, length);
    s->clear();
    try {
        if (!OdbcText::batch(text, length, s->prepared, s->dbc->codePage)) {
            s->add(0, "HY090", QStringLiteral("The statement text is longer than 16 MiB."));
            return SQL_ERROR;
        }
    } catch (const SqlError& e) {
        // Without this, SQLExecute could run the text that was prepared before.
        s->prepared.clear();
        return fail(s, e);
    }
    return SQL_SUCCESS;
}

// Each call runs the stored text anew and replaces the previous results. The text stays prepared.
KX_EXPORT SQLRETURN SQLExecute(SQLHSTMT h)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT)>(s->dbc, "SQLExecute")) return f(s->foreign);
    return runBatch(s, s->prepared);
}

KX_EXPORT SQLRETURN SQLMoreResults(SQLHSTMT h)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT)>(s->dbc, "SQLMoreResults")) return f(s->foreign);
    s->clear();
    // Moves past the end on the last step. With three outcomes current goes 0, 1, 2 and then 3
    // with SQL_NO_DATA; further calls stay there. At 3 there is no current outcome, so SQLRowCount
    // gives -1.
    if (s->current < 0 || s->current + 1 >= s->outcomes.size()) {
        s->current = int(s->outcomes.size());
        return SQL_NO_DATA;
    }
    // An outcome that failed returns SQL_ERROR here, and the client may still call again for the
    // ones after it.
    return position(s, s->current + 1);
}

KX_EXPORT SQLRETURN SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* count)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLSMALLINT*)>(s->dbc, "SQLNumResultCols")) return f(s->foreign, count);
    // Zero columns tells the client that the current outcome has no result set, for instance after
    // an update.
    if (count) *count = s->set() ? SQLSMALLINT(s->set()->columns.size()) : 0;
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLRowCount(SQLHSTMT h, SQLLEN* count)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLLEN*)>(s->dbc, "SQLRowCount")) return f(s->foreign, count);
    // -1 stands for an unknown count: before any run, after a close, and once SQLMoreResults has
    // gone past the last outcome.
    if (count) *count = s->current >= 0 && s->current < s->outcomes.size() ? SQLLEN(s->outcomes[s->current].rowCount) : -1;
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLDescribeCol(SQLHSTMT h, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                   SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                   SQLSMALLINT* nullable)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                             SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)>(s->dbc, "SQLDescribeCol"))
            return f(s->foreign, column, name, nameMax, nameLen, type, size, digits, nullable);
    s->clear();
    const ResultSet* rs = s->set();
    // Columns count from 1. Column 0, the bookmark column in ODBC, is refused like any other
    // number out of range.
    if (!rs || column < 1 || column > rs->columns.size()) {
        s->add(0, "07009", QStringLiteral("Invalid descriptor index"));
        return SQL_ERROR;
    }
    const ResultColumn& c = rs->columns[column - 1];
    const CodePage page = s->dbc->codePage;
    const bool cut = OdbcText::copyOut(OdbcText::encode(c.name, page), name, nameMax, nameLen, page == CodePage::Utf8);
    if (type) *type = c.sqlType;
    if (size) *size = SQLULEN(c.size);
    if (digits) *digits = c.digits;
    if (nullable) *nullable = c.nullable ? SQL_NULLABLE : SQL_NO_NULLS;
    // A cut name is a warning. The type, size and the rest have been filled in by now, so the
    // client can use them.
    if (cut) {
        s->add(0, "01004", QStringLiteral("String data, right truncation"));
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLColAttribute(SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                    SQLSMALLINT textMax, SQLSMALLINT* textLen, SQLLEN* number)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
                                             SQLLEN*)>(s->dbc, "SQLColAttribute"))
            return f(s->foreign, column, field, text, textMax, textLen, number);
    s->clear();
    const ResultSet* rs = s->set();
    // Answered before the column is checked: the count belongs to the whole result, so clients may
    // ask with column 0, and without a result set it is 0.
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
        if (number) *number = rs ? SQLLEN(rs->columns.size()) : 0;
        return SQL_SUCCESS;
    }
    if (!rs || column < 1 || column > rs->columns.size()) {
        s->add(0, "07009", QStringLiteral("Invalid descriptor index"));
        return SQL_ERROR;
    }
    const ResultColumn& c = rs->columns[column - 1];
    // The SQL_COLUMN_ names are the ODBC 2 forms of the SQL_DESC_ ones; both are served, as old
    // clients still ask with them. Numeric answers go to number, texts to the text buffer.
    switch (field) {
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
    case SQL_DESC_BASE_COLUMN_NAME:
        OdbcText::copyOut(OdbcText::encode(c.name, s->dbc->codePage), static_cast<SQLCHAR*>(text), textMax, textLen,
                          s->dbc->codePage == CodePage::Utf8);
        return SQL_SUCCESS;
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
        if (number) *number = c.sqlType;
        return SQL_SUCCESS;
    case SQL_DESC_DISPLAY_SIZE:
        if (number) *number = OdbcText::displaySize(c);
        return SQL_SUCCESS;
    // Length, octet length and precision are not told apart: all of them give the column's size.
    case SQL_DESC_LENGTH:
    case SQL_DESC_OCTET_LENGTH:
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION:
        if (number) *number = c.size;
        return SQL_SUCCESS;
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
        if (number) *number = c.digits;
        return SQL_SUCCESS;
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE:
        if (number) *number = c.nullable ? SQL_NULLABLE : SQL_NO_NULLS;
        return SQL_SUCCESS;
    case SQL_DESC_UNSIGNED:
        if (number) *number = c.sqlType == -6 ? SQL_TRUE : SQL_FALSE;
        return SQL_SUCCESS;
    case SQL_DESC_TYPE_NAME:
        OdbcText::copyOut(OdbcText::typeName(c.sqlType), static_cast<SQLCHAR*>(text), textMax, textLen);
        return SQL_SUCCESS;
    // Fills both outputs, with 0 and an empty text, since it is not known here which of them the
    // client will read.
    default:
        if (number) *number = 0;
        OdbcText::copyOut(QByteArray(), static_cast<SQLCHAR*>(text), textMax, textLen);
        return SQL_SUCCESS;
    }
}

KX_EXPORT SQLRETURN SQLFetch(SQLHSTMT h)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT)>(s->dbc, "SQLFetch")) return f(s->foreign);
    s->clear();
    const ResultSet* rs = s->set();
    if (!rs) {
        s->add(0, "24000", QStringLiteral("Invalid cursor state"));
        return SQL_ERROR;
    }
    // The next SQLGetData starts at the beginning of its value, even when it asks for the column
    // that was read last in the previous row.
    s->dataColumn = -1;
    // With two rows, row goes -1, 0, 1 and then 2 with SQL_NO_DATA. It stays at 2 on further
    // calls, and SQLGetData refuses that position.
    if (s->row + 1 >= qsizetype(rs->rows.size())) {
        s->row = qsizetype(rs->rows.size());
        return SQL_NO_DATA;
    }
    ++s->row;
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLGetData(SQLHSTMT h, SQLUSMALLINT column, SQLSMALLINT target, SQLPOINTER buffer,
                               SQLLEN bufferLength, SQLLEN* indicator)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)>(s->dbc, "SQLGetData"))
            return f(s->foreign, column, target, buffer, bufferLength, indicator);
    s->clear();
    const ResultSet* rs = s->set();
    // Data can be read on a row alone: before the first SQLFetch row is -1, after the last one it
    // equals the number of rows.
    if (!rs || s->row < 0 || s->row >= qsizetype(rs->rows.size())) {
        s->add(0, "24000", QStringLiteral("Invalid cursor state"));
        return SQL_ERROR;
    }
    if (column < 1 || column > rs->columns.size()) {
        s->add(0, "07009", QStringLiteral("Invalid descriptor index"));
        return SQL_ERROR;
    }
    // Repeated calls for one column share dataOffset, which is how a long value is read in pieces.
    // Asking for another column resets it, so columns may be read in any order, but going back to
    // an earlier one starts its value again.
    if (s->dataColumn != column) {
        s->dataColumn = column;
        s->dataOffset = 0;
    }
    OdbcText::GetDataResult r = OdbcText::getData(rs->rows[s->row][column - 1], rs->columns[column - 1], target, buffer,
                                                  bufferLength, indicator, s->dataOffset, s->dbc->codePage);
    // An empty state means there is nothing to report. The code in the result is returned as it
    // is, including SQL_NO_DATA or a warning.
    if (!r.state.isEmpty()) s->add(0, r.state.toLatin1().constData(), r.message);
    return r.code;
}

// Has the effect of SQLFreeStmt with SQL_CLOSE on a local statement, and succeeds also when no
// results are open.
KX_EXPORT SQLRETURN SQLCloseCursor(SQLHSTMT h)
{
    auto* s = stmtOf(h);
    if (!s) return SQL_INVALID_HANDLE;
    if (s->foreign)
        if (auto f = forwarded<SQLRETURN (*)(SQLHSTMT)>(s->dbc, "SQLCloseCursor")) return f(s->foreign);
    s->clear();
    s->outcomes.clear();
    s->current = -1;
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLCancel(SQLHSTMT h)
{
    // A local batch has run to its end before SQLExecDirect or SQLExecute returns, so afterwards
    // there is nothing left to stop. The results stay as they are.
    return stmtOf(h) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

// Accepts every attribute and stores none, so a client that sets a query timeout, for example,
// goes on undisturbed but sees no effect.
KX_EXPORT SQLRETURN SQLSetStmtAttr(SQLHSTMT h, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return stmtOf(h) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

KX_EXPORT SQLRETURN SQLGetStmtAttr(SQLHSTMT h, SQLINTEGER, SQLPOINTER value, SQLINTEGER, SQLINTEGER* length)
{
    if (!stmtOf(h)) return SQL_INVALID_HANDLE;
    // Every attribute reads as 0 and is written at the full width of a SQLULEN, so the client's
    // variable must be that large.
    if (value) *static_cast<SQLULEN*>(value) = 0;
    if (length) *length = sizeof(SQLULEN);
    return SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLGetInfo(SQLHDBC h, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT valueMax, SQLSMALLINT* length)
{
    Connection* c = dbcOf(h);
    if (!c) return SQL_INVALID_HANDLE;
    if (auto f = forwarded<SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*)>(c, "SQLGetInfo"))
        return f(c->forward->dbc(), type, value, valueMax, length);
    // Before a session exists the answers are those of version 7.00.
    const Version v = c->session ? c->session->version() : Version::V70;
    auto text = [&](const QByteArray& t) {
        OdbcText::copyOut(t, static_cast<SQLCHAR*>(value), valueMax, length, c->codePage == CodePage::Utf8);
        return SQL_SUCCESS;
    };
    // The size must match the type ODBC defines for the item. Writing four bytes where the client
    // holds a 16-bit variable would overwrite what lies behind it.
    auto number = [&](SQLUINTEGER n, int size) {
        if (value) {
            if (size == 2) *static_cast<SQLUSMALLINT*>(value) = SQLUSMALLINT(n);
            else *static_cast<SQLUINTEGER*>(value) = n;
        }
        if (length) *length = SQLSMALLINT(size);
        return SQL_SUCCESS;
    };
    switch (type) {
    case SQL_DRIVER_NAME: return text("libkxsqlsrv.so");
    case SQL_DRIVER_VER: return text("07.00.0623");
    case SQL_DRIVER_ODBC_VER: return text("03.00");
    case SQL_DBMS_NAME: return text("Microsoft SQL Server");
    case SQL_DBMS_VER: return text(v == Version::V70 ? "07.00.0623" : "06.50.0201");
    // The names of server, database and login come from the session; without one they are empty
    // texts, not errors.
    case SQL_SERVER_NAME: return text(c->session ? OdbcText::encode(c->session->serverName(), c->codePage) : QByteArray());
    case SQL_DATABASE_NAME: return text(c->session ? OdbcText::encode(c->session->databaseName(), c->codePage) : QByteArray());
    case SQL_USER_NAME: return text(c->session ? OdbcText::encode(c->session->loginName(), c->codePage) : QByteArray());
    case SQL_IDENTIFIER_QUOTE_CHAR: return text("\"");
    case SQL_DATA_SOURCE_READ_ONLY: return text("N");
    case SQL_MULT_RESULT_SETS: return text("Y");
    // The limit on names depends on the server's version, so it is asked of the catalog and not
    // fixed here.
    case SQL_MAX_IDENTIFIER_LEN: return number(SQLUINTEGER(Catalog::identifierLimit(v)), 2);
    case SQL_TXN_CAPABLE: return number(SQL_TC_ALL, 2);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR: return number(SQL_CB_CLOSE, 2);
    // Matches SQLGetData, which takes any column of the current row in any order.
    case SQL_GETDATA_EXTENSIONS: return number(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER, 4);
    case SQL_MAX_CONCURRENT_ACTIVITIES: return number(1, 2);
    // Items not listed answer with a 32-bit zero, so a client that probes for features gets no
    // error.
    default: return number(0, 4);
    }
}

// Reads one diagnostic without removing it, so clients can read the same record twice. It does not
// clear the list as other calls do, which would destroy what is being asked for.
KX_EXPORT SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                                  SQLCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLen)
{
    auto* p = static_cast<Handle*>(h);
    if (!p || p->type != type) return SQL_INVALID_HANDLE;
    if (type == SQL_HANDLE_STMT) {
        auto* s = static_cast<StatementHandle*>(p);
        if (s->foreign)
            if (auto f = forwarded<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                                 SQLSMALLINT, SQLSMALLINT*)>(s->dbc, "SQLGetDiagRec"))
                return f(type, s->foreign, record, state, native, message, messageMax, messageLen);
    }
    if (type == SQL_HANDLE_DBC) {
        auto* c = static_cast<Connection*>(p);
        // Messages recorded here come first, such as the one for a statement the other driver did
        // not give. The other driver is asked when the local list is empty.
        if (c->forward && c->diagnostics.isEmpty())
            if (auto f = forwarded<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                                 SQLSMALLINT, SQLSMALLINT*)>(c, "SQLGetDiagRec"))
                return f(type, c->forward->dbc(), record, state, native, message, messageMax, messageLen);
    }
    // Records count from 1. SQL_NO_DATA past the last one is what ends the client's reading loop.
    if (record < 1 || record > p->diagnostics.size()) return SQL_NO_DATA;
    const Diagnostic& d = p->diagnostics[record - 1];
    if (state) {
        // Brings the state to exactly five characters, padding with zeros or cutting: "HY0"
        // becomes "HY000". With the closing zero the client's buffer needs six bytes.
        const QByteArray st = d.state.toLatin1().leftJustified(5, '0', true);
        std::memcpy(state, st.constData(), 5);
        state[5] = 0;
    }
    if (native) *native = d.native;
    const QByteArray text = OdbcText::encode(OdbcText::diagnosticText(d), pageOf(p));
    // A message that does not fit is shown by the return code alone. Adding a diagnostic would
    // change the very list the client is reading.
    return OdbcText::copyOut(text, message, messageMax, messageLen, pageOf(p) == CodePage::Utf8) ? SQL_SUCCESS_WITH_INFO
                                                                                                  : SQL_SUCCESS;
}

KX_EXPORT SQLRETURN SQLGetDiagField(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT record, SQLSMALLINT field,
                                    SQLPOINTER value, SQLSMALLINT valueMax, SQLSMALLINT* length)
{
    auto* p = static_cast<Handle*>(h);
    if (!p || p->type != type) return SQL_INVALID_HANDLE;
    // The number of records belongs to the whole list, so it is answered before the record number
    // is checked; clients ask for it with record 0.
    if (field == SQL_DIAG_NUMBER) {
        if (value) *static_cast<SQLINTEGER*>(value) = SQLINTEGER(p->diagnostics.size());
        return SQL_SUCCESS;
    }
    if (record < 1 || record > p->diagnostics.size()) return SQL_NO_DATA;
    const Diagnostic& d = p->diagnostics[record - 1];
    switch (field) {
    case SQL_DIAG_NATIVE:
        if (value) *static_cast<SQLINTEGER*>(value) = d.native;
        return SQL_SUCCESS;
    case SQL_DIAG_SQLSTATE:
        OdbcText::copyOut(d.state.toLatin1(), static_cast<SQLCHAR*>(value), valueMax, length);
        return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
        OdbcText::copyOut(OdbcText::encode(OdbcText::diagnosticText(d), pageOf(p)), static_cast<SQLCHAR*>(value), valueMax,
                          length, pageOf(p) == CodePage::Utf8);
        return SQL_SUCCESS;
    // Fields not kept in a diagnostic are answered as having no data, not as an error.
    default: return SQL_NO_DATA;
    }
}
