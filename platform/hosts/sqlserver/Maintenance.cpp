#include "Maintenance.h"

#include "Collation.h"
#include "SqlError.h"
#include "SqliteQuery.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace sqlsrv {

namespace {

SqlError failure(const QString& text)
{
    return SqlError(0, QStringLiteral("HY000"), text, false);
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

Db openExisting(const QString& file, bool write)
{
    sqlite3* db = nullptr;
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    Collation::registerWith(db);
    return Db(db);
}

Db openMaster(const ServerInfo& server)
{
    if (!server.forward.isEmpty()) throw failure(QStringLiteral("Server '%1' forwards to another driver.").arg(server.name));
    Db db = openExisting(ServerStore::databaseFile(server, 1), true);
    if (!db) throw failure(QStringLiteral("Cannot open the master database of server '%1'.").arg(server.name));
    return db;
}

int findDatabase(sqlite3* master, const QString& name)
{
    const QVariant id = SqliteQuery::scalar(master, QStringLiteral("SELECT dbid FROM sysdatabases WHERE name = ?"), {name});
    if (!id.isValid()) throw failure(QStringLiteral("No database named '%1'.").arg(name));
    return id.toInt();
}

QByteArray escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

enum class Ref { None, Object, Owner, Publication, MergePublication, Article, MergeArticle };

// The columns that stand for something else, by table.
Ref reference(const QString& table, const QString& column)
{
    static const QHash<QString, Ref> refs{
        {QStringLiteral("sysobjects.id"), Ref::Object},          {QStringLiteral("sysobjects.parent_obj"), Ref::Object},
        {QStringLiteral("sysobjects.instrig"), Ref::Object},     {QStringLiteral("sysobjects.updtrig"), Ref::Object},
        {QStringLiteral("sysobjects.deltrig"), Ref::Object},     {QStringLiteral("sysobjects.uid"), Ref::Owner},
        {QStringLiteral("syscolumns.id"), Ref::Object},          {QStringLiteral("syscolumns.cdefault"), Ref::Object},
        {QStringLiteral("syscolumns.domain"), Ref::Object},      {QStringLiteral("systypes.tdefault"), Ref::Object},
        {QStringLiteral("systypes.domain"), Ref::Object},        {QStringLiteral("systypes.uid"), Ref::Owner},
        {QStringLiteral("syscomments.id"), Ref::Object},         {QStringLiteral("sysindexes.id"), Ref::Object},
        {QStringLiteral("sysconstraints.constid"), Ref::Object}, {QStringLiteral("sysconstraints.id"), Ref::Object},
        {QStringLiteral("sysreferences.constid"), Ref::Object},  {QStringLiteral("sysreferences.fkeyid"), Ref::Object},
        {QStringLiteral("sysreferences.rkeyid"), Ref::Object},   {QStringLiteral("sysprotects.id"), Ref::Object},
        {QStringLiteral("sysprotects.uid"), Ref::Owner},         {QStringLiteral("sysarticles.objid"), Ref::Object},
        {QStringLiteral("sysarticles.filter"), Ref::Object},     {QStringLiteral("sysarticles.sync_objid"), Ref::Object},
        {QStringLiteral("sysarticles.pubid"), Ref::Publication}, {QStringLiteral("syspublications.pubid"), Ref::Publication},
        {QStringLiteral("sysarticles.artid"), Ref::Article},
        {QStringLiteral("sysmergepublications.pubid"), Ref::MergePublication},
        {QStringLiteral("sysmergearticles.pubid"), Ref::MergePublication},
        {QStringLiteral("sysmergearticles.artid"), Ref::MergeArticle},
        {QStringLiteral("sysmergearticles.objid"), Ref::Object},
        {QStringLiteral("sysmergesubsetfilters.pubid"), Ref::MergePublication},
        {QStringLiteral("sysmergesubsetfilters.artid"), Ref::MergeArticle},
    };
    return refs.value(table + QLatin1Char('.') + column, Ref::None);
}

QHash<QString, QString> names(sqlite3* db, const QString& sql)
{
    QHash<QString, QString> out;
    SqliteQuery q(db, sql);
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

}  // namespace

bool Maintenance::healthy(const QString& file)
{
    if (!QFile::exists(file)) return false;
    Db db = openExisting(file, false);
    if (!db) return false;
    try {
        return SqliteQuery::scalar(db.get(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sysobjects'")).isValid();
    } catch (const SqlError&) {
        return false;
    }
}

QByteArray Maintenance::dump(const ServerInfo& server, const QString& database)
{
    Db master = openMaster(server);
    const int id = findDatabase(master.get(), database);
    const QString file = ServerStore::databaseFile(server, id);
    if (!healthy(file))
        throw failure(QStringLiteral("The file of database '%1' is missing or holds no catalog; see kxsqladmin repair.")
                          .arg(database));
    Db db = openExisting(file, false);
    if (!db) throw failure(QStringLiteral("Cannot open the file of database '%1'.").arg(database));
    sqlite3* d = db.get();
    // One read transaction: the dump is of one moment.
    SqliteQuery::exec(d, QStringLiteral("BEGIN"));
    const QHash<QString, QString> objects =
        names(d, QStringLiteral("SELECT o.id, coalesce(u.name, '?' || o.uid) || '.' || o.name FROM sysobjects o "
                                "LEFT JOIN sysusers u ON u.uid = o.uid"));
    const QHash<QString, QString> owners = names(d, QStringLiteral("SELECT uid, name FROM sysusers"));
    const QHash<QString, QString> publications = names(d, QStringLiteral("SELECT pubid, name FROM syspublications"));
    const QHash<QString, QString> mergePublications = names(d, QStringLiteral("SELECT pubid, name FROM sysmergepublications"));
    const QHash<QString, QString> articles = names(d, QStringLiteral("SELECT artid, name FROM sysarticles"));
    const QHash<QString, QString> mergeArticles = names(d, QStringLiteral("SELECT artid, name FROM sysmergearticles"));

    QByteArray out = "kxsqladmin dump 1\nversion ";
    out += server.version == Version::V70 ? "7.00\n" : "6.50\n";
    for (const CatalogTable& t : Catalog::tables()) {
        if (t.serverOnly) continue;
        const QString table = QLatin1String(t.name);
        QStringList columns;
        {
            SqliteQuery info(d, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
            while (info.next()) columns << info.value(0).toString();
        }
        if (columns.isEmpty()) continue;
        out += '[' + table.toUtf8() + "]\n";
        out += columns.join(QLatin1Char('\t')).toUtf8() + '\n';
        QList<Ref> refs;
        QStringList quoted;
        for (const QString& c : columns) {
            refs << reference(table, c);
            quoted << QLatin1Char('"') + c + QLatin1Char('"');
        }
        // Names come from the catalog's own table list and SQLite's.
        SqliteQuery q(d, QStringLiteral("SELECT %1 FROM \"%2\"").arg(quoted.join(QLatin1String(", ")), table));
        QList<QByteArray> lines;
        while (q.next()) {
            QByteArray line;
            for (int i = 0; i < columns.size(); ++i) {
                if (i) line += '\t';
                const QVariant v = q.value(i);
                if (!v.isValid() || v.isNull()) {
                    line += "\\N";
                    continue;
                }
                const QString key = v.toString();
                switch (refs[i]) {
                case Ref::Object:
                    if (v.toLongLong() == 0) line += '0';
                    else if (objects.contains(key)) line += escaped(objects.value(key));
                    else line += '?' + key.toUtf8();
                    continue;
                case Ref::Owner:
                    line += owners.contains(key) ? escaped(owners.value(key)) : '?' + key.toUtf8();
                    continue;
                case Ref::Publication:
                    line += publications.contains(key) ? escaped(publications.value(key)) : '?' + key.toUtf8();
                    continue;
                case Ref::MergePublication:
                    line += mergePublications.contains(key) ? escaped(mergePublications.value(key)) : '?' + escaped(key);
                    continue;
                case Ref::Article:
                    line += articles.contains(key) ? escaped(articles.value(key)) : '?' + key.toUtf8();
                    continue;
                case Ref::MergeArticle:
                    line += mergeArticles.contains(key) ? escaped(mergeArticles.value(key)) : '?' + escaped(key);
                    continue;
                case Ref::None: break;
                }
                if (v.typeId() == QMetaType::QByteArray) line += "0x" + v.toByteArray().toHex().toUpper();
                else if (v.typeId() == QMetaType::QString) line += escaped(key);
                else line += key.toUtf8();
            }
            lines << line;
        }
        std::sort(lines.begin(), lines.end());
        for (const QByteArray& l : lines) out += l + '\n';
    }
    SqliteQuery::exec(d, QStringLiteral("COMMIT"));
    return out;
}

QString Maintenance::repair(const ServerInfo& server, const QString& database)
{
    Db master = openMaster(server);
    const int id = findDatabase(master.get(), database);
    const QString file = ServerStore::databaseFile(server, id);
    if (healthy(file)) return QStringLiteral("Database '%1' needs no repair.").arg(database);
    QString what = QStringLiteral("its file was missing");
    if (QFile::exists(file)) {
        QString aside = file + QLatin1String(".damaged");
        for (int n = 2; QFile::exists(aside); ++n) aside = file + QStringLiteral(".damaged%1").arg(n);
        if (!QFile::rename(file, aside)) throw failure(QStringLiteral("Cannot move the damaged file %1 aside.").arg(file));
        QFile::remove(file + QLatin1String("-journal"));
        what = QStringLiteral("its damaged file was kept as %1").arg(aside);
    }
    sqlite3* created = ServerStore::open(file);
    try {
        SqliteQuery::exec(created, QStringLiteral("BEGIN"));
        Catalog::createDatabase(created, QStringLiteral("main"), false, server.version);
        SqliteQuery::exec(created, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(created);
        QFile::remove(file);
        throw;
    }
    sqlite3_close(created);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return QStringLiteral("Database '%1' has a new empty catalog (%2).").arg(database, what);
}

void Maintenance::drop(const ServerInfo& server, const QString& database)
{
    Db master = openMaster(server);
    const int id = findDatabase(master.get(), database);
    if (id == 1) throw failure(QStringLiteral("The master database cannot be dropped."));
    SqliteQuery::exec(master.get(), QStringLiteral("DELETE FROM sysdatabases WHERE dbid = ?"), {id});
    const QString file = ServerStore::databaseFile(server, id);
    QFile::remove(file);
    QFile::remove(file + QLatin1String("-journal"));
}

}  // namespace sqlsrv
