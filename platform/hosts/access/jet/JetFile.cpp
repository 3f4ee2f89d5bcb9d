#include "JetFile.h"

#include "ConnectText.h"
#include "FieldValue.h"
#include "JetError.h"
#include "JetReads.h"
#include "LockFile.h"
#include "Workgroup.h"
#include "Statement.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace jet {

namespace {

constexpr int kSchemaVersion = 1;
constexpr qint64 kContainerParent = 0x0F000000;  // the parent of the containers, as Jet numbers it
constexpr qint64 kSystemFlags = qint64(int32_t(0x80000002));

struct Mark {
    Format format;
    uint32_t id;
};
constexpr Mark kMarks[] = {
    {Format::Jet3, 0x4B584A33},       // "KXJ3"
    {Format::Jet4, 0x4B584A34},       // "KXJ4"
    {Format::Project, 0x4B584150},    // "KXAP"
    {Format::Workgroup, 0x4B585747},  // "KXWG"
};

uint32_t markOf(Format f)
{
    for (const Mark& m : kMarks)
        if (m.format == f) return m.id;
    return 0;
}

const char* const kCatalogue[] = {
    "CREATE TABLE MSysObjects (Id INTEGER PRIMARY KEY, ParentId INTEGER NOT NULL, Name TEXT NOT NULL,"
    " Type INTEGER NOT NULL, Flags INTEGER NOT NULL DEFAULT 0, DateCreate TEXT NOT NULL, DateUpdate TEXT NOT NULL,"
    " Connect TEXT, Database TEXT, ForeignName TEXT, Owner TEXT, Lv BLOB, LvExtra BLOB, LvModule BLOB,"
    " LvProp BLOB, RmtInfoLong BLOB, RmtInfoShort BLOB)",
    "CREATE UNIQUE INDEX MSysObjectsName ON MSysObjects (ParentId, Name COLLATE NOCASE)",
    "CREATE TABLE MSysACEs (ObjectId INTEGER NOT NULL, SID TEXT NOT NULL, ACM INTEGER NOT NULL,"
    " FInheritable INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE MSysRelationships (ccolumn INTEGER, grbit INTEGER, icolumn INTEGER, szColumn TEXT,"
    " szObject TEXT, szReferencedColumn TEXT, szReferencedObject TEXT, szRelationship TEXT)",
    "CREATE TABLE MSysKxQueries (ObjectId INTEGER PRIMARY KEY, SQL TEXT NOT NULL, Type INTEGER NOT NULL,"
    " Connect TEXT, MaxRecords INTEGER NOT NULL DEFAULT 0, ODBCTimeout INTEGER NOT NULL DEFAULT 60)",
    "CREATE TABLE MSysKxProperties (ObjectId INTEGER NOT NULL, Item TEXT NOT NULL COLLATE NOCASE,"
    " Name TEXT NOT NULL COLLATE NOCASE, Type INTEGER NOT NULL, Value, Builtin INTEGER NOT NULL,"
    " Seq INTEGER NOT NULL, PRIMARY KEY (ObjectId, Item, Name))",
    "CREATE TABLE MSysKxDesign (Kind TEXT NOT NULL, Name TEXT NOT NULL COLLATE NOCASE, Seq INTEGER NOT NULL,"
    " Data BLOB, PRIMARY KEY (Kind, Name, Seq))",
};

const char* const kContainers[] = {"Databases", "Tables",  "Relationships",  "Forms",
                                   "Reports",   "Scripts", "Modules", "DataAccessPages"};
const char* const kSystemTables[] = {"MSysObjects", "MSysACEs", "MSysRelationships", "MSysKxQueries",
                                     "MSysKxProperties", "MSysKxDesign"};

QString stampNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

}  // namespace

bool JetFile::validName(const QString& name)
{
    // Jet's rule: 1-64 characters, no leading space, none of . ! ` [ ] and no control characters.
    static const QRegularExpression bad(QStringLiteral("[.!`\\[\\]\\x00-\\x1f]"));
    return !name.isEmpty() && name.size() <= 64 && !name.startsWith(QLatin1Char(' ')) && !name.contains(bad);
}

namespace {

QString fieldItem(const QString& name)
{
    return QStringLiteral("field:") + name;
}

QString indexItem(const QString& name)
{
    return QStringLiteral("index:") + name;
}


}  // namespace


JetFile::JetFile(sqlite3* db, QString path, Format format, bool readOnly)
    : m_db(db), m_path(std::move(path)), m_format(format), m_readOnly(readOnly), m_reads(std::make_unique<Reads>())
{
}

QByteArray JetFile::changeMark() const
{
    // Bytes 24 to 39 of the header: the change counter, the page count and
    // the free list. A rollback-journal file has them rewritten by every
    // commit of any connection, and SQLite compares the same bytes to know
    // that its own cache went stale. They are read through the connection's
    // own file handle: opening and closing another descriptor of the file
    // would drop this process's locks on it.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods) {
        char header[40];
        if (file->pMethods->xRead(file, header, int(sizeof header), 0) == SQLITE_OK
            && header[18] == 1 && header[19] == 1)
            return QByteArray(header + 24, 16);
    }
    // A file in WAL mode (18 and 19 hold 2), or one whose header cannot be
    // read: SQLite's own count of others' commits, under a read lock.
    return "v" + Statement::single(m_db, QStringLiteral("PRAGMA data_version")).toByteArray();
}

JetFile::Reads& JetFile::reads() const
{
    Reads& r = *m_reads;
    QByteArray mark = r.changeMark;
    if (m_scopes == 0 || !m_scopeAsked) {
        mark = changeMark();
        m_scopeAsked = m_scopes > 0;
    }
    const qint64 rows = sqlite3_total_changes64(m_db);
    if (mark != r.changeMark || rows != r.changedRows || m_changingCalls != r.changingCalls) {
        // Generations are counted for all files together, so that no two
        // files, nor two states of one, share one (changeStamp).
        static std::atomic<qint64> generations{0};
        const qint64 generation = ++generations;
        r = Reads();
        r.generation = generation;
        r.changeMark = mark;
        r.changedRows = rows;
        r.changingCalls = m_changingCalls;
    }
    return r;
}

JetFile::~JetFile()
{
    Statement::release(m_db);
    sqlite3_close_v2(m_db);
    m_lock.reset();
}

Format JetFile::probe(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw JetError(3343, path);
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) throw JetError(3343, path);
    const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
    const uint32_t id = (uint32_t(b[68]) << 24) | (uint32_t(b[69]) << 16) | (uint32_t(b[70]) << 8) | b[71];
    const uint32_t version = (uint32_t(b[60]) << 24) | (uint32_t(b[61]) << 16) | (uint32_t(b[62]) << 8) | b[63];
    for (const Mark& m : kMarks)
        if (m.id == id && version == kSchemaVersion) return m.format;
    throw JetError(3343, path);
}

std::unique_ptr<JetFile> JetFile::create(const QString& path, Format format, const QString& locale)
{
    ConnectText::parse(locale, {QStringLiteral("LANGID"), QStringLiteral("CP"), QStringLiteral("COUNTRY")});
    const QFileInfo info(path);
    if (info.exists()) throw JetError(3204, path);
    if (!info.absoluteDir().exists()) throw JetError(3044, path);
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw JetError(3044, path);
    }
    std::unique_ptr<JetFile> file(new JetFile(db, info.absoluteFilePath(), format, false));
    try {
        if (format != Format::Workgroup) file->m_lock = LockFile::acquire(file->m_path, false, false, file->m_user);
        file->writeCatalogue(locale);
    } catch (...) {
        file.reset();
        QFile::remove(info.absoluteFilePath());
        throw;
    }
    return file;
}

std::unique_ptr<JetFile> JetFile::open(const QString& path, Engine engine, bool readOnly)
{
    OpenOptions options;
    options.readOnly = readOnly;
    return open(path, engine, options);
}

std::unique_ptr<JetFile> JetFile::open(const QString& path, Engine engine, const OpenOptions& options)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw JetError(3024, path);
    const bool readOnly = options.readOnly || writeProtected(info);
    const Format format = probe(path);
    if (format == Format::Project || format == Format::Workgroup) throw JetError(3343, path);
    if (engine == Engine::Dao35 && format != Format::Jet3) throw JetError(3343, path);
    std::unique_ptr<LockFile> lock = LockFile::acquire(info.absoluteFilePath(), options.exclusive, readOnly, options.user);
    std::unique_ptr<JetFile> file = openChecked(info, format, readOnly);
    file->m_lock = std::move(lock);
    file->m_exclusive = options.exclusive;
    file->m_user = options.user;
    const QString digest = file->builtin(file->objectId(QStringLiteral("MSysDb")), QString(), QStringLiteral("KxPassword")).toString();
    if (!digest.isEmpty() && !Workgroup::matches(options.password, digest)) throw JetError(3031);
    return file;
}

bool JetFile::hasPassword() const
{
    return !builtin(objectId(QStringLiteral("MSysDb")), QString(), QStringLiteral("KxPassword")).toString().isEmpty();
}

void JetFile::newPassword(const QString& oldPassword, const QString& newPassword)
{
    const qint64 id = objectId(QStringLiteral("MSysDb"));
    const QString digest = builtin(id, QString(), QStringLiteral("KxPassword")).toString();
    if (!m_exclusive) throw JetError(3621);
    if (!digest.isEmpty() ? !Workgroup::matches(oldPassword, digest) : !oldPassword.isEmpty()) throw JetError(3031);
    const QString fresh = newPassword.isEmpty() ? QString() : Workgroup::digest(newPassword);
    change([&] { putBuiltin(id, QString(), QStringLiteral("KxPassword"), 10, fresh); });
}

void JetFile::setConnectionControl(int mode)
{
    if (m_lock) m_lock->setConnectionControl(mode);
}

int JetFile::connectionControl() const
{
    return m_lock ? m_lock->connectionControl() : 2;
}

std::unique_ptr<JetFile> JetFile::openAs(const QString& path, Format expected, bool readOnly)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw JetError(3024, path);
    if (probe(path) != expected) throw JetError(3343, path);
    return openChecked(info, expected, readOnly);
}

bool JetFile::writeProtected(const QFileInfo& info)
{
    struct stat st;
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0) return false;
    // The super-user could write any file: a file is write-protected for
    // it when no one may write it. Others go by the bits of their class.
    const uid_t user = ::geteuid();
    if (user == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (user == st.st_uid) return (st.st_mode & S_IWUSR) == 0;
    bool member = ::getegid() == st.st_gid;
    if (!member) {
        const int n = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(size_t(n > 0 ? n : 0));
        if (n > 0 && ::getgroups(n, groups.data()) == n)
            for (gid_t g : groups) member = member || g == st.st_gid;
    }
    return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) == 0;
}

std::unique_ptr<JetFile> JetFile::openChecked(const QFileInfo& info, Format format, bool readOnly)
{
    const QString path = info.filePath();
    readOnly = readOnly || writeProtected(info);
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (const int rc = sqlite3_open_v2(native.constData(), &db, flags, nullptr); rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw JetError(JetError::numberOfStorageFailure(code), path);
    }
    // A file SQLite could open for reading only (read-only media) is read-only too.
    readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
    std::unique_ptr<JetFile> file(new JetFile(db, info.absoluteFilePath(), format, readOnly));
    sqlite3_busy_timeout(db, 2000);
    file->checkCatalogue();
    return file;
}

void JetFile::writeCatalogue(const QString& locale)
{
    Statement::run(m_db, QStringLiteral("PRAGMA application_id = %1").arg(int32_t(markOf(m_format))));
    Statement::run(m_db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    change([&] {
        for (const char* sql : kCatalogue) Statement::run(m_db, QString::fromLatin1(sql));
        const QString now = stampNow();
        for (const char* name : kContainers)
            Statement::run(m_db,
                           QStringLiteral("INSERT INTO MSysObjects (ParentId, Name, Type, Flags, DateCreate, DateUpdate, Owner)"
                                          " VALUES (?, ?, 3, 0, ?, ?, 'Engine')"),
                           {kContainerParent, QString::fromLatin1(name), now, now});
        const qint64 tables = containerId(QStringLiteral("Tables"));
        for (const char* name : kSystemTables)
            Statement::run(m_db,
                           QStringLiteral("INSERT INTO MSysObjects (ParentId, Name, Type, Flags, DateCreate, DateUpdate, Owner)"
                                          " VALUES (?, ?, 1, ?, ?, ?, 'Engine')"),
                           {tables, QString::fromLatin1(name), kSystemFlags, now, now});
        const qint64 db = containerId(QStringLiteral("Databases"));
        Statement::run(m_db,
                       QStringLiteral("INSERT INTO MSysObjects (ParentId, Name, Type, Flags, DateCreate, DateUpdate, Owner)"
                                      " VALUES (?, 'MSysDb', 2, 0, ?, ?, 'Admin')"),
                       {db, now, now});
        putBuiltin(objectId(QStringLiteral("MSysDb")), QString(), QStringLiteral("Connect"), 10, locale);
    });
}

void JetFile::checkCatalogue() const
{
    Statement check(m_db, QStringLiteral("PRAGMA integrity_check"));
    if (!check.step() || check.column(0).toString() != QLatin1String("ok")) throw JetError(3049, m_path);
    for (const char* name : kSystemTables) {
        const QVariant n = Statement::single(
            m_db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
            {QString::fromLatin1(name)});
        if (n.toInt() != 1) throw JetError(3049, m_path);
    }
    // Every container and the database object must be there.
    for (const char* name : kContainers) {
        const QVariant n = Statement::single(
            m_db, QStringLiteral("SELECT count(*) FROM MSysObjects WHERE ParentId = ? AND Name = ? AND Type = 3"),
            {kContainerParent, QString::fromLatin1(name)});
        if (n.toInt() != 1) throw JetError(3049, m_path);
    }
    // Every user table listed in the catalogue has its storage.
    Statement tables(m_db, QStringLiteral("SELECT o.Name FROM MSysObjects o WHERE o.Type = 1 AND o.Flags = 0"
                                          " AND NOT EXISTS (SELECT 1 FROM sqlite_master m WHERE m.type = 'table'"
                                          " AND m.name = o.Name)"));
    if (tables.step()) throw JetError(3049, m_path);
}

QString JetFile::locale() const
{
    return builtin(objectId(QStringLiteral("MSysDb")), QString(), QStringLiteral("Connect")).toString();
}

void JetFile::change(const std::function<void()>& body)
{
    // Counted at the start and again at the end: a read kept inside the
    // transaction does not outlive a roll-back.
    ++m_changingCalls;
    if (m_depth > 0) {
        body();
        return;
    }
    requireWritable();
    Statement::run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    ++m_depth;
    try {
        body();
        --m_depth;
        Statement::run(m_db, QStringLiteral("COMMIT"));
        ++m_changingCalls;
    } catch (...) {
        m_depth = 0;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        ++m_changingCalls;
        throw;
    }
}

void JetFile::requireWritable() const
{
    if (m_readOnly) throw JetError(3027);
}

qint64 JetFile::containerId(const QString& name) const
{
    return Statement::single(m_db, QStringLiteral("SELECT Id FROM MSysObjects WHERE ParentId = ? AND Name = ?"),
                             {kContainerParent, name})
        .toLongLong();
}

qint64 JetFile::objectId(const QString& name) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    const QString key = foldedName(name);
    if (const auto it = kept.objectIds.constFind(key); it != kept.objectIds.constEnd()) return *it;
    // Every object the catalogue writes lies in a container: looked up
    // there through the name index first, then anywhere.
    QVariant id = Statement::single(
        m_db,
        QStringLiteral("SELECT Id FROM MSysObjects WHERE ParentId IN (SELECT Id FROM MSysObjects WHERE ParentId = ?)"
                       " AND Name = ? COLLATE NOCASE ORDER BY Id LIMIT 1"),
        {kContainerParent, name});
    if (id.isNull())
        id = Statement::single(
            m_db, QStringLiteral("SELECT Id FROM MSysObjects WHERE ParentId <> ? AND Name = ? COLLATE NOCASE ORDER BY Id"),
            {kContainerParent, name});
    if (id.isNull()) throw JetError(3265, name);
    if (kept.generation == generation) kept.objectIds.insert(key, id.toLongLong());
    return id.toLongLong();
}

QPair<QString, QString> JetFile::stamps(qint64 id) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (const auto it = kept.stamps.constFind(id); it != kept.stamps.constEnd()) return *it;
    Statement s(m_db, QStringLiteral("SELECT DateCreate, DateUpdate FROM MSysObjects WHERE Id = ?"), {id});
    QPair<QString, QString> out;
    if (s.step()) out = {s.column(0).toString(), s.column(1).toString()};
    if (kept.generation == generation) kept.stamps.insert(id, out);
    return out;
}

QString JetFile::lastUpdated(qint64 id) const
{
    return stamps(id).second;
}

QString JetFile::dateCreated(qint64 id) const
{
    return stamps(id).first;
}

void JetFile::touch(qint64 id)
{
    const QDateTime last = QDateTime::fromString(lastUpdated(id), Qt::ISODate);
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (last.isValid() && now <= last) now = last.addSecs(1);
    change([&] {
        Statement::run(m_db, QStringLiteral("UPDATE MSysObjects SET DateUpdate = ? WHERE Id = ?"),
                       {now.toString(Qt::ISODate), id});
    });
}

QStringList JetFile::tableNames() const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (kept.tableNames) return *kept.tableNames;
    QStringList names;
    Statement s(m_db, QStringLiteral("SELECT Name FROM MSysObjects WHERE ParentId = ? AND Type IN (1, 4, 6) ORDER BY Id"),
                {containerId(QStringLiteral("Tables"))});
    while (s.step()) names << s.column(0).toString();
    if (kept.generation == generation) kept.tableNames = names;
    return names;
}

bool JetFile::hasTable(const QString& name) const
{
    return !Statement::single(m_db,
                              QStringLiteral("SELECT Id FROM MSysObjects WHERE ParentId = ? AND Type IN (1, 4, 6)"
                                             " AND Name = ? COLLATE NOCASE"),
                              {containerId(QStringLiteral("Tables")), name})
                .isNull();
}

QVariant JetFile::builtin(qint64 id, const QString& item, const QString& name) const
{
    return Statement::single(
        m_db, QStringLiteral("SELECT Value FROM MSysKxProperties WHERE ObjectId = ? AND Item = ? AND Name = ? AND Builtin = 1"),
        {id, item, name});
}

void JetFile::putBuiltin(qint64 id, const QString& item, const QString& name, int type, const QVariant& value)
{
    Statement::run(m_db,
                   QStringLiteral("INSERT INTO MSysKxProperties (ObjectId, Item, Name, Type, Value, Builtin, Seq)"
                                  " VALUES (?, ?, ?, ?, ?, 1, 0) ON CONFLICT (ObjectId, Item, Name) DO UPDATE"
                                  " SET Value = excluded.Value, Type = excluded.Type"),
                   {id, item, name, type, value});
}

TableDef JetFile::table(const QString& name) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    const QString key = foldedName(name);
    if (const auto it = kept.tables.constFind(key); it != kept.tables.constEnd()) return *it;
    TableDef t = readTable(name);
    if (kept.generation == generation) kept.tables.insert(key, t);
    return t;
}

QueryDef JetFile::query(const QString& name) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    const QString key = foldedName(name);
    if (const auto it = kept.queries.constFind(key); it != kept.queries.constEnd()) return *it;
    QueryDef q = readQuery(name);
    if (kept.generation == generation) kept.queries.insert(key, q);
    return q;
}

NamedList<RelationDef> JetFile::keptRelations() const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    if (kept.relations) return *kept.relations;
    NamedList<RelationDef> out(readRelations());
    if (kept.generation == generation) kept.relations = out;
    return out;
}

QList<RelationDef> JetFile::relations() const
{
    return keptRelations().items;
}

RelationDef JetFile::relation(const QString& name) const
{
    const NamedList<RelationDef> all = keptRelations();
    if (const RelationDef* r = all.find(name)) return *r;
    throw JetError(3265, name);
}

qint64 JetFile::changeStamp() const
{
    return reads().generation;
}

TableDef JetFile::readTable(const QString& name) const
{
    Statement row(m_db,
                  QStringLiteral("SELECT Id, Name, Flags, Connect, ForeignName FROM MSysObjects"
                                 " WHERE ParentId = ? AND Name = ? COLLATE NOCASE AND Type IN (1, 4, 6)"),
                  {containerId(QStringLiteral("Tables")), name});
    if (!row.step()) throw JetError(3265, name);
    TableDef t;
    const qint64 id = row.column(0).toLongLong();
    t.name = row.column(1).toString();
    t.attributes = int(row.column(2).toLongLong());
    t.connect = row.column(3).toString();
    t.sourceTableName = row.column(4).toString();
    // Every built-in setting of the table, its fields and indexes, read together.
    QHash<QPair<QString, QString>, QVariant> builtins;
    {
        Statement all(m_db, QStringLiteral("SELECT Item, Name, Value FROM MSysKxProperties WHERE ObjectId = ? AND Builtin = 1"),
                      {id});
        while (all.step())
            builtins.insert({foldedName(all.column(0).toString()), foldedName(all.column(1).toString())}, all.column(2));
    }
    const auto setting = [&builtins](const QString& item, const char* name) {
        return builtins.value({foldedName(item), foldedName(QString::fromLatin1(name))});
    };
    t.validationRule = setting({}, "ValidationRule").toString();
    t.validationText = setting({}, "ValidationText").toString();
    if (t.attributes & int(0x80000000)) {
        // A system table: its fields are its SQLite columns, all read as text or numbers.
        Statement cols(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {t.name});
        while (cols.step()) {
            FieldDef f;
            f.name = cols.column(0).toString();
            const QString type = cols.column(1).toString();
            f.type = type == QLatin1String("INTEGER") ? 4 : type == QLatin1String("BLOB") ? 11 : 12;
            f.size = FieldValue::defaultSize(f.type);
            t.fields << f;
        }
        return t;
    }
    Statement fields(m_db,
                     QStringLiteral("SELECT substr(Item, 7) FROM MSysKxProperties WHERE ObjectId = ? AND Builtin = 1"
                                    " AND Item LIKE 'field:%' AND Name = 'OrdinalPosition' ORDER BY Value"),
                     {id});
    while (fields.step()) {
        FieldDef f;
        f.name = fields.column(0).toString();
        const QString item = fieldItem(f.name);
        f.type = setting(item, "Type").toInt();
        f.size = setting(item, "Size").toInt();
        f.attributes = setting(item, "Attributes").toInt();
        f.required = setting(item, "Required").toInt() != 0;
        f.allowZeroLength = setting(item, "AllowZeroLength").toInt() != 0;
        f.defaultValue = setting(item, "DefaultValue").toString();
        f.validationRule = setting(item, "ValidationRule").toString();
        f.validationText = setting(item, "ValidationText").toString();
        if (f.type == 20) {
            const QVariant precision = setting(item, "Precision");
            if (precision.isValid()) f.precision = precision.toInt();
            f.scale = setting(item, "Scale").toInt();
        }
        t.fields << f;
    }
    Statement indexes(m_db,
                      QStringLiteral("SELECT substr(Item, 7), Value FROM MSysKxProperties WHERE ObjectId = ?"
                                     " AND Builtin = 1 AND Item LIKE 'index:%' AND Name = 'Fields' ORDER BY Seq, rowid"),
                      {id});
    while (indexes.step()) {
        IndexDef x;
        x.name = indexes.column(0).toString();
        for (const QString& part : indexes.column(1).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            x.descending << part.startsWith(QLatin1Char('-'));
            x.fields << part.mid(1);
        }
        const QString item = indexItem(x.name);
        x.primary = setting(item, "Primary").toInt() != 0;
        x.unique = setting(item, "Unique").toInt() != 0;
        x.required = setting(item, "Required").toInt() != 0;
        x.ignoreNulls = setting(item, "IgnoreNulls").toInt() != 0;
        x.foreign = setting(item, "Foreign").toInt() != 0;
        x.clustered = setting(item, "Clustered").toInt() != 0;
        t.indexes << x;
    }
    return t;
}

void JetFile::appendTable(const TableDef& given)
{
    checkNewObjectName(given.name);
    if (given.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
        && Statement::single(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {given.name})
               .isValid())
        throw JetError(3010, given.name);
    // A link takes its definition from where it points (a Jet back-end is
    // read now; other kinds are stored unverified, without fields).
    const bool linked = !given.connect.isEmpty();
    const TableDef t = linked ? linkedDefinition(given) : given;
    QStringList seen;
    for (const FieldDef& f : t.fields) {
        if (!validName(f.name)) throw JetError(3125, f.name);
        if (seen.contains(f.name, Qt::CaseInsensitive)) throw JetError(3367, f.name);
        seen << f.name;
        if (!FieldValue::validType(f.type, m_format != Format::Jet3)) throw JetError(3259);
        if ((f.attributes & 0x10) && f.type != 4) throw JetError(3259);
        if (f.type == 10 && (f.size < 0 || f.size > 255)) throw JetError(3001);
    }
    QStringList indexNames;
    for (const IndexDef& x : t.indexes) {
        checkIndex(x, t.fields);
        if (indexNames.contains(x.name, Qt::CaseInsensitive)) throw JetError(3367, x.name);
        indexNames << x.name;
    }
    change([&] {
        int type = 1;
        QVariant database;
        if (linked) {
            const bool odbc = t.connect.trimmed().startsWith(QLatin1String("ODBC"), Qt::CaseInsensitive);
            type = odbc ? 4 : 6;
            if (t.connect.startsWith(QLatin1Char(';')))
                database = ConnectText::parse(t.connect, {QStringLiteral("DATABASE"), QStringLiteral("PWD")})
                               .value(QStringLiteral("DATABASE"));
        }
        const qint64 id = insertObject(QStringLiteral("Tables"), t.name, type, t.attributes,
                                       t.connect.isEmpty() ? QVariant() : QVariant(t.connect), database,
                                       t.sourceTableName.isEmpty() ? QVariant() : QVariant(t.sourceTableName));
        putBuiltin(id, {}, QStringLiteral("ValidationRule"), 10, t.validationRule);
        putBuiltin(id, {}, QStringLiteral("ValidationText"), 10, t.validationText);
        writeFields(id, t.fields);
        if (linked) return;
        QStringList columns;
        for (const FieldDef& f : t.fields)
            columns << Statement::quoteName(f.name) + QLatin1Char(' ') + FieldValue::storageType(f.type);
        if (columns.isEmpty()) columns << QStringLiteral("\"\" INTEGER");  // SQLite needs one column
        Statement::run(m_db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Statement::quoteName(t.name), columns.join(u", ")));
        for (const IndexDef& x : t.indexes) writeIndex(id, t.name, x);
    });
}

void JetFile::writeFields(qint64 id, const QList<FieldDef>& fields)
{
    int position = 0;
    for (const FieldDef& f : fields) {
        const QString item = fieldItem(f.name);
        const int size = f.size > 0 ? f.size : FieldValue::defaultSize(f.type);
        putBuiltin(id, item, QStringLiteral("OrdinalPosition"), 3, position++);
        putBuiltin(id, item, QStringLiteral("Type"), 3, f.type);
        putBuiltin(id, item, QStringLiteral("Size"), 4, size);
        putBuiltin(id, item, QStringLiteral("Attributes"), 4, f.attributes);
        putBuiltin(id, item, QStringLiteral("Required"), 1, f.required ? -1 : 0);
        putBuiltin(id, item, QStringLiteral("AllowZeroLength"), 1, f.allowZeroLength ? -1 : 0);
        putBuiltin(id, item, QStringLiteral("DefaultValue"), 10, f.defaultValue);
        putBuiltin(id, item, QStringLiteral("ValidationRule"), 10, f.validationRule);
        putBuiltin(id, item, QStringLiteral("ValidationText"), 10, f.validationText);
        if (f.type == 20) {
            putBuiltin(id, item, QStringLiteral("Precision"), 2, f.precision);
            putBuiltin(id, item, QStringLiteral("Scale"), 2, f.scale);
        }
    }
}

void JetFile::checkNewObjectName(const QString& name) const
{
    if (!validName(name)) throw JetError(3125, name);
    if (hasTable(name)) throw JetError(3010, name);
    if (hasQuery(name)) throw JetError(3012, name);
}

qint64 JetFile::insertObject(const QString& container, const QString& name, int type, int flags,
                             const QVariant& connect, const QVariant& database, const QVariant& foreignName)
{
    const QString now = stampNow();
    Statement::run(m_db,
                   QStringLiteral("INSERT INTO MSysObjects (ParentId, Name, Type, Flags, DateCreate, DateUpdate, Connect,"
                                  " Database, ForeignName, Owner) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {containerId(container), name, type, flags, now, now, connect, database, foreignName, m_user});
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    grantDefaults(id);
    return id;
}

void JetFile::checkIndex(const IndexDef& x, const QList<FieldDef>& fields) const
{
    if (!validName(x.name)) throw JetError(3125, x.name);
    if (x.fields.isEmpty()) throw JetError(3001);
    for (const QString& name : x.fields) {
        bool known = false;
        for (const FieldDef& f : fields) known = known || f.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!known) throw JetError(3265, name);
    }
}

void JetFile::appendIndex(const QString& tableName, const IndexDef& x)
{
    const TableDef t = table(tableName);
    if (t.attributes & int(0x80000000)) throw JetError(3027);
    checkIndex(x, t.fields);
    for (const IndexDef& other : t.indexes)
        if (other.name.compare(x.name, Qt::CaseInsensitive) == 0) throw JetError(3367, x.name);
    change([&] {
        const qint64 id = objectId(t.name);
        try {
            writeIndex(id, t.name, x);
        } catch (const JetError&) {
            // A unique index the stored rows break.
            if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT) throw JetError(3022, t.name);
            throw;
        }
        touch(id);
    });
}

void JetFile::writeIndex(qint64 id, const QString& tableName, const IndexDef& x)
{
    const int seq = Statement::single(m_db,
                              QStringLiteral("SELECT count(*) FROM MSysKxProperties WHERE ObjectId = ?"
                                             " AND Item LIKE 'index:%' AND Name = 'Fields'"),
                              {id})
                .toInt();
    QStringList parts;
    for (qsizetype i = 0; i < x.fields.size(); ++i)
        parts << (x.descending.value(i, false) ? QStringLiteral("-") : QStringLiteral("+")) + x.fields[i];
    const QString item = indexItem(x.name);
    Statement::run(m_db,
                   QStringLiteral("INSERT INTO MSysKxProperties (ObjectId, Item, Name, Type, Value, Builtin, Seq)"
                                  " VALUES (?, ?, 'Fields', 10, ?, 1, ?)"),
                   {id, item, parts.join(QLatin1Char(';')), seq});
    putBuiltin(id, item, QStringLiteral("Primary"), 1, x.primary ? -1 : 0);
    putBuiltin(id, item, QStringLiteral("Unique"), 1, (x.unique || x.primary) ? -1 : 0);
    putBuiltin(id, item, QStringLiteral("Required"), 1, (x.required || x.primary) ? -1 : 0);
    putBuiltin(id, item, QStringLiteral("IgnoreNulls"), 1, x.ignoreNulls ? -1 : 0);
    putBuiltin(id, item, QStringLiteral("Foreign"), 1, x.foreign ? -1 : 0);
    putBuiltin(id, item, QStringLiteral("Clustered"), 1, x.clustered ? -1 : 0);
    createSqliteIndex(id, tableName, x);
}

void JetFile::createSqliteIndex(qint64 id, const QString& tableName, const IndexDef& x)
{
    QStringList keys;
    for (qsizetype i = 0; i < x.fields.size(); ++i)
        keys << Statement::quoteName(x.fields[i]) + (x.descending.value(i, false) ? QStringLiteral(" DESC") : QString());
    Statement::run(m_db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg((x.unique || x.primary) ? QStringLiteral("UNIQUE ") : QString(),
                                  Statement::quoteName(QString::number(id) + QLatin1Char('|') + x.name),
                                  Statement::quoteName(tableName), keys.join(u", ")));
}

void JetFile::deleteTable(const QString& name)
{
    const TableDef t = table(name);
    if (t.attributes & int(0x80000000)) throw JetError(3027);
    change([&] {
        const qint64 id = objectId(t.name);
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysKxProperties WHERE ObjectId = ?"), {id});
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysACEs WHERE ObjectId = ?"), {id});
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysObjects WHERE Id = ?"), {id});
        Statement::run(m_db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Statement::quoteName(t.name)));
    });
}

QList<Property> JetFile::properties(qint64 id, const QString& item) const
{
    Reads& kept = reads();
    const qint64 generation = kept.generation;
    auto it = kept.properties.constFind(id);
    if (it == kept.properties.constEnd()) {
        // The user-defined properties of the object and of all its fields
        // and indexes, read together: a caller reading one field's reads
        // the others' next.
        QHash<QString, QList<Property>> byItem;
        Statement s(m_db,
                    QStringLiteral("SELECT Item, Name, Type, Value FROM MSysKxProperties WHERE ObjectId = ?"
                                   " AND Builtin = 0 ORDER BY Seq"),
                    {id});
        while (s.step())
            byItem[foldedName(s.column(0).toString())]
                << Property{s.column(1).toString(), s.column(2).toInt(), s.column(3)};
        if (kept.generation != generation) return byItem.value(foldedName(item));
        it = kept.properties.insert(id, byItem);
    }
    return it->value(foldedName(item));
}

QString JetFile::replicaMark(const QString& name) const
{
    return builtin(objectId(QStringLiteral("MSysDb")), QString(), name).toString();
}

void JetFile::markReplica(const QString& replicaId, const QString& designMasterId)
{
    const qint64 id = objectId(QStringLiteral("MSysDb"));
    change([&] {
        putBuiltin(id, QString(), QStringLiteral("ReplicaID"), 15, replicaId);
        putBuiltin(id, QString(), QStringLiteral("DesignMasterID"), 15, designMasterId);
        touch(id);
    });
}

void JetFile::appendProperty(qint64 id, const QString& item, const Property& p)
{
    if (!validName(p.name)) throw JetError(3125, p.name);
    const QVariant taken = Statement::single(
        m_db, QStringLiteral("SELECT 1 FROM MSysKxProperties WHERE ObjectId = ? AND Item = ? AND Name = ?"),
        {id, item, p.name});
    if (taken.isValid()) throw JetError(3367, p.name);
    change([&] {
        const QVariant seq = Statement::single(
            m_db, QStringLiteral("SELECT coalesce(max(Seq), 0) + 1 FROM MSysKxProperties WHERE ObjectId = ? AND Item = ?"),
            {id, item});
        Statement::run(m_db,
                       QStringLiteral("INSERT INTO MSysKxProperties (ObjectId, Item, Name, Type, Value, Builtin, Seq)"
                                      " VALUES (?, ?, ?, ?, ?, 0, ?)"),
                       {id, item, p.name, p.type, p.value, seq});
        touch(id);
    });
}

void JetFile::setProperty(qint64 id, const QString& item, const QString& name, const QVariant& value)
{
    const QVariant known = Statement::single(
        m_db, QStringLiteral("SELECT 1 FROM MSysKxProperties WHERE ObjectId = ? AND Item = ? AND Name = ?"),
        {id, item, name});
    if (!known.isValid()) throw JetError(3270, name);
    change([&] {
        Statement::run(m_db,
                       QStringLiteral("UPDATE MSysKxProperties SET Value = ? WHERE ObjectId = ? AND Item = ? AND Name = ?"),
                       {value, id, item, name});
        touch(id);
    });
}

void JetFile::deleteProperty(qint64 id, const QString& item, const QString& name)
{
    const QVariant known = Statement::single(
        m_db, QStringLiteral("SELECT 1 FROM MSysKxProperties WHERE ObjectId = ? AND Item = ? AND Name = ? AND Builtin = 0"),
        {id, item, name});
    if (!known.isValid()) throw JetError(3265, name);
    change([&] {
        Statement::run(m_db, QStringLiteral("DELETE FROM MSysKxProperties WHERE ObjectId = ? AND Item = ? AND Name = ?"),
                       {id, item, name});
        touch(id);
    });
}

void JetFile::insertRow(const QString& tableName, const QVariantMap& values)
{
    const TableDef t = table(tableName);
    // System tables and links (whose rows live elsewhere) take no rows here.
    if (t.attributes & int(0x80000000 | 0x40000000 | 0x20000000)) throw JetError(3027);
    requireWritable();
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool known = false;
        for (const FieldDef& f : t.fields) known = known || f.name.compare(it.key(), Qt::CaseInsensitive) == 0;
        if (!known) throw JetError(3265, it.key());
    }
    QStringList names, marks;
    QVariantList binds;
    for (const FieldDef& f : t.fields) {
        QVariant given;
        for (auto it = values.begin(); it != values.end(); ++it)
            if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0) given = it.value();
        if (f.attributes & 0x10) {
            if (given.isValid() && !given.isNull()) throw JetError(3027);  // numbered by the engine
            given = Statement::single(m_db, QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2")
                                                .arg(Statement::quoteName(f.name), Statement::quoteName(t.name)));
        }
        names << Statement::quoteName(f.name);
        marks << QStringLiteral("?");
        binds << FieldValue::normalize(f, given);  // throws before anything is written
    }
    change([&] {
        Statement s(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(Statement::quoteName(t.name), names.join(u", "), marks.join(u", ")),
                    binds);
        const int rc = [&] {
            try {
                s.step();
                return SQLITE_OK;
            } catch (const JetError&) {
                return sqlite3_extended_errcode(m_db);
            }
        }();
        if ((rc & 0xff) == SQLITE_CONSTRAINT) throw JetError(3022, t.name);
        if (rc != SQLITE_OK) throw JetError(JetError::numberOfStorageFailure(rc), m_path);
    });
}

qint64 JetFile::rowCount(const QString& tableName) const
{
    const TableDef t = table(tableName);
    if (t.attributes & (0x40000000 | 0x20000000)) throw JetError(3251);  // a link: no rows of its own here
    return Statement::single(m_db, QStringLiteral("SELECT count(*) FROM %1").arg(Statement::quoteName(t.name))).toLongLong();
}

QList<QVariantMap> JetFile::rows(const QString& tableName) const
{
    const TableDef t = table(tableName);
    if (t.attributes & (0x40000000 | 0x20000000)) throw JetError(3251);  // a link: no rows of its own here
    QStringList names;
    for (const FieldDef& f : t.fields) names << Statement::quoteName(f.name);
    QList<QVariantMap> list;
    Statement s(m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u", "), Statement::quoteName(t.name)));
    while (s.step()) {
        QVariantMap row;
        for (qsizetype i = 0; i < t.fields.size(); ++i) row.insert(t.fields[i].name, s.column(int(i)));
        list << row;
    }
    return list;
}

}  // namespace jet
