#include "ServerStore.h"

#include "Collation.h"
#include "SqlError.h"
#include "SqliteQuery.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

namespace sqlsrv {

namespace {

QString encode(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), QByteArrayLiteral(".~")));
}

QString decode(const QString& folder)
{
    return QUrl::fromPercentEncoding(folder.toLatin1());
}

ServerInfo readServer(const QString& dir, const QString& name)
{
    ServerInfo info;
    info.name = name;
    info.directory = dir;
    QFile f(dir + QLatin1String("/server.ini"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const auto eq = line.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
                info.version = value.startsWith(QLatin1String("6.5")) ? Version::V65 : Version::V70;
            else if (key.compare(QLatin1String("Forward"), Qt::CaseInsensitive) == 0)
                info.forward = value;
            else if (key.compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
                info.serverName = value;
        }
    }
    return info;
}

QString makeFolder(const QString& name)
{
    if (!ServerStore::acceptable(name))
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("The server name '%1' is not allowed.").arg(name), false);
    if (ServerStore::find(name))
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("A server named '%1' already exists.").arg(name), false);
    const QString base = ServerStore::root();
    QDir().mkpath(base);
    ::chmod(QFile::encodeName(base).constData(), 0700);
    const QString dir = base + QLatin1Char('/') + encode(name);
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0)
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("Cannot create the folder of server '%1'.").arg(name), false);
    return dir;
}

void writeIni(const QString& dir, const QByteArray& text)
{
    QFile f(dir + QLatin1String("/server.ini"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("Cannot write server.ini."), false);
}

}  // namespace

QString ServerStore::root()
{
    const QByteArray env = qgetenv("KESTRIX_SQLSERVER");
    if (!env.isEmpty()) return QFile::decodeName(env);
    return QDir::homePath() + QLatin1String("/.local/share/kestrix/sqlserver");
}

bool ServerStore::acceptable(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('}')) &&
           !name.contains(QLatin1Char('\0'));
}

QStringList ServerStore::list()
{
    QStringList names;
    QDir dir(root());
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = decode(folder);
        if (acceptable(name) && QFile::exists(dir.filePath(folder) + QLatin1String("/server.ini"))) names << name;
    }
    return names;
}

std::optional<ServerInfo> ServerStore::find(const QString& name)
{
    QDir dir(root());
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString decoded = decode(folder);
        if (acceptable(decoded) && Collation::equal(decoded, name) &&
            QFile::exists(dir.filePath(folder) + QLatin1String("/server.ini")))
            return readServer(dir.filePath(folder), decoded);
    }
    return std::nullopt;
}

sqlite3* ServerStore::open(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw SqlError(0, QStringLiteral("08001"), QStringLiteral("Cannot open the server's storage."), false);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 125);
    sqlite3_busy_timeout(db, 5000);
    Collation::registerWith(db);
    return db;
}

QString ServerStore::databaseFile(const ServerInfo& server, int dbid)
{
    return dbid == 1 ? server.directory + QLatin1String("/master.db")
                     : server.directory + QStringLiteral("/%1.db").arg(dbid);
}

ServerInfo ServerStore::create(const QString& name, Version version, const QString& admin)
{
    const QString dir = makeFolder(name);
    writeIni(dir, version == Version::V70 ? QByteArrayLiteral("Version=7.00\n") : QByteArrayLiteral("Version=6.50\n"));
    ServerInfo info = readServer(dir, name);
    sqlite3* db = open(databaseFile(info, 1));
    try {
        SqliteQuery::exec(db, QStringLiteral("BEGIN"));
        Catalog::createServerTables(db);
        Catalog::createDatabase(db, QStringLiteral("main"), true, version);
        SqliteQuery::exec(db, QStringLiteral("INSERT INTO kx_logins (name, suid, hash, sysadmin) VALUES (?, 1, NULL, 1)"), {admin});
        SqliteQuery::exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    ::chmod(QFile::encodeName(databaseFile(info, 1)).constData(), 0600);
    return info;
}

ServerInfo ServerStore::createForward(const QString& name, const QString& driver, const QString& serverName)
{
    // Checked before the folder is made, so a refused value leaves no server behind.
    const auto oneLine = [](const QString& v) { return !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')); };
    if (!oneLine(driver) || driver.trimmed().isEmpty())
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("The driver name is not allowed."), false);
    if (!oneLine(serverName) || serverName.trimmed() != serverName)
        throw SqlError(0, QStringLiteral("HY000"), QStringLiteral("The server name '%1' is not allowed.").arg(serverName), false);
    const QString dir = makeFolder(name);
    QByteArray ini = "Forward=" + driver.toUtf8() + "\n";
    if (!serverName.isEmpty()) ini += "ServerName=" + serverName.toUtf8() + "\n";
    writeIni(dir, ini);
    return readServer(dir, name);
}

}  // namespace sqlsrv
