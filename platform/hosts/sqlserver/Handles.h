#pragma once
// The ODBC handles of the driver: environment, connection, statement. Each
// carries its diagnostic records. A connection holds a Session (stand-in
// server) or a Forwarder (another ODBC driver). Handles are used on one
// thread at a time, as the driver manager serialises calls per handle.
#include "Forwarder.h"
#include "OdbcText.h"
#include "Result.h"
#include "Session.h"

#include <QList>
#include <memory>
#include <sql.h>

namespace sqlsrv {

struct Handle {
    explicit Handle(SQLSMALLINT t) : type(t) {}
    SQLSMALLINT type;
    QList<Diagnostic> diagnostics;
    void clear() { diagnostics.clear(); }
    void add(int native, const char* state, const QString& text, bool fromServer = false)
    {
        diagnostics << Diagnostic{native, QLatin1String(state), text, fromServer};
    }
};

struct Connection;

struct Environment : Handle {
    Environment() : Handle(SQL_HANDLE_ENV) {}
    int odbcVersion = 3;
    QList<Connection*> connections;
};

struct Connection : Handle {
    Connection() : Handle(SQL_HANDLE_DBC) {}
    Environment* env = nullptr;
    std::unique_ptr<Session> session;
    std::unique_ptr<Forwarder> forward;
    bool autocommit = true;
    SQLUINTEGER loginTimeout = 15;
    CodePage codePage = CodePage::Utf8;   // of the client's narrow text
    int translate = -1;                   // SQL_COPT_SS_TRANSLATE as set: -1 not set, 0 off, 1 on
    bool connected() const { return session || (forward && forward->connected()); }
};

struct StatementHandle : Handle {
    StatementHandle() : Handle(SQL_HANDLE_STMT) {}
    Connection* dbc = nullptr;
    SQLHSTMT foreign = nullptr;     // forwarded connections: the other driver's statement
    QString prepared;
    QList<Outcome> outcomes;
    int current = -1;
    long long row = -1;
    int dataColumn = -1;            // the column SQLGetData last read, for piecewise reads
    qsizetype dataOffset = 0;
    const ResultSet* set() const
    {
        return current >= 0 && current < outcomes.size() && outcomes[current].set ? &*outcomes[current].set : nullptr;
    }
};

}  // namespace sqlsrv
