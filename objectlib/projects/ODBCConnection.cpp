#include "ODBCConnection.h"

#include "../TypeLibrary.h"
#include "ODBCResultSet.h"
#include "OdbcDiagnostics.h"

#include <zkhandler.h>

#include <sql.h>
#include <sqlext.h>

namespace kxlib {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

SQLHDBC dbc(void* h)
{
    return static_cast<SQLHDBC>(h);
}

bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

SQLCHAR* text(QByteArray& bytes)
{
    return reinterpret_cast<SQLCHAR*>(bytes.data());
}

SQLPOINTER attribute(uintptr_t value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

// Leading and trailing blanks and tabs removed: the era's scripts end GO
// lines with tabs ("GO\t\t"), which the server's own tools take as batch
// ends too.
QStringView trimSpaces(QStringView s)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!s.isEmpty() && blank(s.front())) s = s.mid(1);
    while (!s.isEmpty() && blank(s.back())) s.chop(1);
    return s;
}

}  // namespace

const com::CLSID& ODBCConnection::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{5A48F25E-4661-4FE5-A393-D10E2CEF3EFF}"));
    return id;
}

const com::InterfaceDescription& ODBCConnection::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IODBCConnection>(QStringLiteral("_ODBCConnection"))
            .library(&typeLibrary)
            .method(QStringLiteral("Load"), 1, &IODBCConnection::Load)
            .method(QStringLiteral("BrowseConnect"), 2, &IODBCConnection::BrowseConnect, {"ConnectionString"})
            .method(QStringLiteral("ExtractItems"), 3, &IODBCConnection::ExtractItems,
                    {"ConnectionString", "KeyWord", "ItemList", "ItemCount"})
            .propget(QStringLiteral("LoginTimeout"), 4, &IODBCConnection::LoginTimeout)
            .propput(QStringLiteral("LoginTimeout"), 4, &IODBCConnection::putLoginTimeout)
            .propget(QStringLiteral("LoginID"), 5, &IODBCConnection::LoginID)
            .propget(QStringLiteral("LoginName"), 6, &IODBCConnection::LoginName)
            .propget(QStringLiteral("UserID"), 7, &IODBCConnection::UserID, {"DatabaseName"})
            .propget(QStringLiteral("Username"), 8, &IODBCConnection::Username, {"DatabaseName"})
            .method(QStringLiteral("Activate"), 9, &IODBCConnection::Activate, {"ConnectionString"})
            .method(QStringLiteral("Deactivate"), 10, &IODBCConnection::Deactivate)
            .propget(QStringLiteral("ConnectionString"), 11, &IODBCConnection::ConnectionString)
            .method(QStringLiteral("Execute"), 12, &IODBCConnection::Execute, {"SQL"})
            .method(QStringLiteral("ExecuteTransaction"), 13, &IODBCConnection::ExecuteTransaction, {"SQL"});
    return table;
}

ODBCConnection::~ODBCConnection()
{
    if (!m_connection) return;
    try {
        Deactivate();
    } catch (...) {
        // The object ends whatever the server says.
    }
    SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

void ODBCConnection::Load()
{
    zkhandler::guard(u"ODBCConnection", u"Load", [&] {
        if (m_environment) return;
        SQLHANDLE environment = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, attribute(SQL_OV_ODBC3), 0);
        SQLHANDLE connection = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        m_environment = environment;
        m_connection = connection;
    });
}

void ODBCConnection::CheckStatus(int16_t handleType, void* handle, int16_t returnCode, const QString& context)
{
    zkhandler::guard(u"ODBCConnection", u"CheckStatus", [&] {
        const QString diagnostic = kCrLf + kCrLf + QStringLiteral("DIAGNOSTIC INFO:") + kCrLf + context;
        if (auto message = odbc::FirstDiagnostic(handleType, handle))
            throw com::Error(odbc::kErrOdbc, *message + diagnostic);
        // A call that failed without telling why still fails.
        if (odbc::IsHardFailure(returnCode)) {
            const QString function = context.section(kCrLf, 0, 0);
            throw com::Error(odbc::kErrOdbc, function + QStringLiteral(" failed.") + diagnostic);
        }
    });
}

QString ODBCConnection::BrowseConnect(const QString& connectionString)
{
    return zkhandler::guard(u"ODBCConnection", u"BrowseConnect", [&] {
        KX_CALL(Load());
        if (connected()) zkhandler::RaiseInvalidState();
        const QString context = QStringLiteral("SQLBrowseConnect") + kCrLf + connectionString;
        QByteArray input = connectionString.toUtf8();
        SQLSMALLINT length = 0;
        SQLCHAR probe[1] = {};
        SQLRETURN rc = SQLBrowseConnect(dbc(m_connection), text(input), SQL_NTS, probe, 0, &length);
        if (rc != SQL_NEED_DATA) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, context));
        QByteArray output(std::max<int>(length, 0) + 1, '\0');
        rc = SQLBrowseConnect(dbc(m_connection), text(input), SQL_NTS, reinterpret_cast<SQLCHAR*>(output.data()),
                              static_cast<SQLSMALLINT>(output.size()), &length);
        if (rc != SQL_NEED_DATA) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, context));
        rc = SQLDisconnect(dbc(m_connection));
        if (rc != SQL_SUCCESS) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLDisconnect")));
        return QString::fromUtf8(output.constData(), qstrnlen(output.constData(), static_cast<size_t>(output.size())));
    });
}

void ODBCConnection::ExtractItems(const QString& connectionString, const QString& keyWord, QStringList& itemList,
                                  int32_t& itemCount)
{
    zkhandler::guard(u"ODBCConnection", u"ExtractItems", [&] {
        const qsizetype at = connectionString.indexOf(keyWord + QStringLiteral("={"), 0, Qt::CaseInsensitive);
        if (at < 0) {
            itemList = QStringList{QString()};
            itemCount = 0;
            return;
        }
        const qsizetype start = at + keyWord.size() + 2;
        const qsizetype end = connectionString.indexOf(QLatin1Char('}'), start);
        if (end < 0) zkhandler::RaiseInvalidArgument(QStringLiteral("ConnectionString"), com::Variant(connectionString));
        const QString list = connectionString.mid(start, end - start);
        if (list.isEmpty()) {
            itemList = QStringList{QString()};
            itemCount = 0;
            return;
        }
        itemList = list.split(QLatin1Char(','));
        itemCount = static_cast<int32_t>(itemList.size());
    });
}

int32_t ODBCConnection::LoginTimeout()
{
    return zkhandler::guard(u"ODBCConnection", u"LoginTimeout", [&] { return m_loginTimeout; });
}

void ODBCConnection::putLoginTimeout(int32_t seconds)
{
    zkhandler::guard(u"ODBCConnection", u"LoginTimeout", [&] { m_loginTimeout = seconds; });
}

int32_t ODBCConnection::LoginID()
{
    return zkhandler::guard(u"ODBCConnection", u"LoginID", [&] { return m_loginId; });
}

QString ODBCConnection::LoginName()
{
    return zkhandler::guard(u"ODBCConnection", u"LoginName", [&] { return m_loginName; });
}

const ODBCConnection::UserEntry& ODBCConnection::lookupUser(const QString& databaseName)
{
    for (const UserEntry& entry : m_userCache)
        if (entry.databaseName.compare(databaseName, Qt::CaseInsensitive) == 0) return entry;
    // The name stands after USE as the caller gives it (quoted where needed).
    com::ComPtr<IODBCResultSet> result =
        KX_CALL(Execute(QStringLiteral("USE ") + databaseName + kCrLf + QStringLiteral("SELECT USER_ID(), USER_NAME()")));
    UserEntry entry{databaseName, com::vb::CLng(result->Value(1, 1)), com::vb::CStr(result->Value(1, 2))};
    m_userCache.push_back(std::move(entry));
    return m_userCache.back();
}

int32_t ODBCConnection::UserID(const QString& databaseName)
{
    return zkhandler::guard(u"ODBCConnection", u"UserID", [&] { return KX_CALL(lookupUser(databaseName)).userId; });
}

QString ODBCConnection::Username(const QString& databaseName)
{
    return zkhandler::guard(u"ODBCConnection", u"Username",
                            [&] { return KX_CALL(lookupUser(databaseName)).username; });
}

void ODBCConnection::Activate(const QString& connectionString)
{
    zkhandler::guard(u"ODBCConnection", u"Activate", [&] {
        KX_CALL(Load());
        if (connected()) zkhandler::RaiseInvalidState();
        SQLRETURN rc = SQLSetConnectAttr(dbc(m_connection), SQL_ATTR_LOGIN_TIMEOUT,
                                         attribute(static_cast<uint32_t>(m_loginTimeout)), SQL_IS_UINTEGER);
        if (rc != SQL_SUCCESS)
            KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLSetConnectAttr(SQL_ATTR_LOGIN_TIMEOUT)")));
        rc = SQLSetConnectAttr(dbc(m_connection), SQL_ATTR_AUTOCOMMIT, attribute(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
        if (rc != SQL_SUCCESS)
            KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)")));
        QByteArray input = connectionString.toUtf8();
        SQLSMALLINT length = 0;
        rc = SQLDriverConnect(dbc(m_connection), nullptr, text(input), SQL_NTS, nullptr, 0, &length,
                              SQL_DRIVER_NOPROMPT);
        if (!succeeded(rc)) {
            KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLDriverConnect")));
            // Only a code outside the ODBC set gets here: still not connected.
            throw com::Error(odbc::kErrOdbc, QStringLiteral("SQLDriverConnect failed.") + kCrLf + kCrLf +
                                                 QStringLiteral("DIAGNOSTIC INFO:") + kCrLf +
                                                 QStringLiteral("SQLDriverConnect"));
        }
        m_connectionString = connectionString;
        com::ComPtr<IODBCResultSet> login = KX_CALL(Execute(QStringLiteral("SELECT SUSER_ID(), SUSER_NAME()")));
        const int32_t id = com::vb::CLng(login->Value(1, 1));
        const QString name = com::vb::CStr(login->Value(1, 2));
        m_loginId = id;
        m_loginName = name;
    });
}

void ODBCConnection::Deactivate()
{
    zkhandler::guard(u"ODBCConnection", u"Deactivate", [&] {
        KX_CALL(Load());
        if (!connected()) return;
        SQLRETURN rc =
            SQLSetConnectAttr(dbc(m_connection), SQL_ATTR_AUTOCOMMIT, attribute(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
        if (rc != SQL_SUCCESS)
            KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)")));
        rc = SQLDisconnect(dbc(m_connection));
        if (rc != SQL_SUCCESS) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLDisconnect")));
        m_connectionString.clear();
        m_loginId = 0;
        m_loginName.clear();
    });
}

QString ODBCConnection::ConnectionString()
{
    return zkhandler::guard(u"ODBCConnection", u"ConnectionString", [&] { return m_connectionString; });
}

com::ComPtr<IODBCResultSet> ODBCConnection::Execute(const QString& sql)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, u"ODBCConnection", u"Execute");
    zkhandler::CapturedError captured;
    SQLHANDLE statement = SQL_NULL_HANDLE;
    try {
        KX_CALL(Load());
        if (!connected()) zkhandler::RaiseInvalidState();
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement);
        if (!succeeded(rc)) {
            statement = SQL_NULL_HANDLE;
            KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLAllocHandle")));
        }
        QByteArray query = sql.toUtf8();
        rc = SQLExecDirect(statement, text(query), SQL_NTS);
        if (!succeeded(rc))
            KX_CALL(CheckStatus(SQL_HANDLE_STMT, statement, rc, QStringLiteral("SQLExecDirect") + kCrLf + sql));
        auto result = com::make<ODBCResultSet>();
        KX_CALL(result->Initialize(statement));
        SQLCloseCursor(statement);
        rc = SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (!succeeded(rc)) KX_CALL(CheckStatus(SQL_HANDLE_STMT, statement, rc, QStringLiteral("SQLFreeHandle")));
        statement = SQL_NULL_HANDLE;
        rc = SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT);
        if (!succeeded(rc)) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLEndTran")));
        return com::ComPtr<IODBCResultSet>(result);
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"ODBCConnection", u"Execute", zkhandler::LineOf(e, __LINE__));
    } catch (const std::exception& e) {
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, u"ODBCConnection", u"Execute", __LINE__);
    }
    if (statement) {
        SQLCloseCursor(statement);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    if (m_connection && connected()) SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
    zkhandler::PromoteCaptured(captured);
    return {};
}

QStringList ODBCConnection::SplitBatches(const QString& sql)
{
    // The lines of a batch are joined by CR LF and its last line gets none:
    // the server keeps a batch as sent, so a text created by a batch comes
    // back with exactly the bytes it was sent with.
    QStringList batches;
    QStringList lines;
    for (const QString& line : sql.split(kCrLf)) {
        if (trimSpaces(line).compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            batches.append(lines.join(kCrLf));
            lines.clear();
        } else {
            lines.append(line);
        }
    }
    batches.append(lines.join(kCrLf));
    return batches;
}

void ODBCConnection::ExecuteTransaction(const QString& sql)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, u"ODBCConnection", u"ExecuteTransaction");
    zkhandler::CapturedError captured;
    SQLHANDLE statement = SQL_NULL_HANDLE;
    try {
        KX_CALL(Load());
        if (!connected()) zkhandler::RaiseInvalidState();
        for (const QString& batch : SplitBatches(sql)) {
            if (trimSpaces(QString(batch).remove(kCrLf)).isEmpty()) continue;
            SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement);
            if (!succeeded(rc)) {
                statement = SQL_NULL_HANDLE;
                KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLAllocHandle")));
            }
            const QString context = QStringLiteral("SQLExecDirect") + kCrLf + batch;
            QByteArray bytes = batch.toUtf8();
            rc = SQLExecDirect(statement, text(bytes), SQL_NTS);
            if (rc != SQL_SUCCESS) {
                // Walk every result of the batch and raise the first real
                // error of any of its statements; a failing SQLMoreResults
                // ends the walk with its own error.
                KX_CALL(CheckStatus(SQL_HANDLE_STMT, statement, rc, context));
                for (;;) {
                    rc = SQLMoreResults(statement);
                    if (rc == SQL_NO_DATA) break;
                    const QString where = odbc::IsHardFailure(rc) ? QStringLiteral("SQLMoreResults") + kCrLf + batch
                                                                   : context;
                    KX_CALL(CheckStatus(SQL_HANDLE_STMT, statement, rc, where));
                }
            }
            rc = SQLFreeHandle(SQL_HANDLE_STMT, statement);
            if (rc != SQL_SUCCESS)
                KX_CALL(CheckStatus(SQL_HANDLE_STMT, statement, rc, QStringLiteral("SQLFreeHandle")));
            statement = SQL_NULL_HANDLE;
        }
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT);
        if (!succeeded(rc)) KX_CALL(CheckStatus(SQL_HANDLE_DBC, m_connection, rc, QStringLiteral("SQLEndTran")));
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"ODBCConnection", u"ExecuteTransaction", zkhandler::LineOf(e, __LINE__));
    } catch (const std::exception& e) {
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, u"ODBCConnection", u"ExecuteTransaction",
                                __LINE__);
    }
    if (statement) SQLFreeHandle(SQL_HANDLE_STMT, statement);
    if (m_connection && connected()) SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
    zkhandler::PromoteCaptured(captured);
}

KXLIB_CLASS(ODBCConnection, kCreatable)

}  // namespace kxlib
