#pragma once
// The servers of the stand-in: one folder (mode 0700) per server under
// $KESTRIX_SQLSERVER (else ~/.local/share/kestrix/sqlserver), named by the
// percent-encoded server name. A folder holds server.ini (Version=7.00|6.50 or
// Forward=<ODBC driver>, with ServerName=<section> for a driver that reads
// SERVER as a host and SERVERNAME as a section of its own configuration, as
// FreeTDS does), master.db and one SQLite file per further database,
// named by its dbid. Server names are matched case-blind against the decoded
// folder names; a name never becomes a path except through that encoding.
// Stateless; safe from any thread.
#include "Catalog.h"

#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace sqlsrv {

struct ServerInfo {
    QString name;       // as the folder spells it
    QString directory;  // absolute
    Version version = Version::V70;
    QString forward;    // non-empty: pass every call to this ODBC driver
    QString serverName; // with forward: sent as SERVERNAME in place of SERVER
};

class ServerStore {
public:
    static QString root();
    static QStringList list();
    static std::optional<ServerInfo> find(const QString& name);
    // Creates a server with master and a sysadmin login for `admin` (the Unix
    // user); throws SqlError when the name is refused or taken.
    static ServerInfo create(const QString& name, Version version, const QString& admin);
    // Creates a server that forwards to another ODBC driver; a non-empty
    // serverName is sent to it as SERVERNAME in place of SERVER. Throws
    // SqlError when a name is refused or taken.
    static ServerInfo createForward(const QString& name, const QString& driver, const QString& serverName = {});
    // Whether a server name may be used: not empty, no "," or "}".
    static bool acceptable(const QString& name);

    // Opens a SQLite file of the stand-in: defensive mode, no extensions,
    // untrusted schema, the KXCI collation, busy timeout 5 s. Throws SqlError.
    static sqlite3* open(const QString& path);
    static QString databaseFile(const ServerInfo& server, int dbid);
};

}  // namespace sqlsrv
