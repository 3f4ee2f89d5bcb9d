#include "HiveStore.h"

#include "FaultInjection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace reg::detail {
namespace {

constexpr int kApplicationId = 0x4B585247;  // "KXRG"
constexpr int kSchemaVersion = 1;
const char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                               'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

const char* const kSchema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, fold TEXT NOT NULL);"
    "CREATE UNIQUE INDEX keys_by_name ON keys(parent, fold);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL,"
    " fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE UNIQUE INDEX vals_by_name ON vals(key, fold);";

const char* const kStatements[] = {
    "SELECT id FROM keys WHERE parent=?1 AND fold=?2",
    "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)",
    "SELECT name FROM keys WHERE parent=?1 ORDER BY id",
    "SELECT name, type, data FROM vals WHERE key=?1 AND fold=?2",
    "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data",
    "DELETE FROM vals WHERE key=?1 AND fold=?2",
    "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY id",
    "WITH RECURSIVE sub(id) AS (VALUES(?1) UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent=sub.id)"
    " DELETE FROM vals WHERE key IN sub",
    "WITH RECURSIVE sub(id) AS (VALUES(?1) UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent=sub.id)"
    " DELETE FROM keys WHERE id IN sub",
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "SAVEPOINT op",
    "RELEASE op",
    "ROLLBACK",
    "ROLLBACK TO op",
};

// The process generation: raised in every child created by fork(), so
// that a connection can tell it was inherited without a system call.
std::atomic<unsigned> g_forks{0};
void noteFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

unsigned processGeneration() {
    static const bool registered = [] { return ::pthread_atfork(nullptr, nullptr, noteFork) == 0; }();
    (void)registered;
    return g_forks.load(std::memory_order_relaxed);
}

quint32 readBigEndian(const char* p) {
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) |
           (quint32(quint8(p[2])) << 8) | quint32(quint8(p[3]));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameState(const struct stat& a, const struct stat& b) {
    return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QByteArray folded(const QString& name) { return name.toCaseFolded().toUtf8(); }

// Binds text that lives at least as long as the statement's step.
void bindText(sqlite3_stmt* s, int i, const QByteArray& text) {
    sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
}

QByteArray columnBlob(sqlite3_stmt* s, int i) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
    const int n = sqlite3_column_bytes(s, i);
    return n ? QByteArray(p, n) : QByteArray();
}

// Steps a statement; throws on an error. The Reset guard returns it to
// its start whatever happens.
bool step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DbError{sqlite3_reset(s) & 0xFF};
}

struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void check(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw DbError{rc & 0xFF};
}

// Opens a connection with the settings every hive connection uses.
sqlite3* connect(const QString& file, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags,
                        countingVfsName()) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA cell_size_check=ON;", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// One integer from a pragma.
int pragmaInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        const int rc = sqlite3_errcode(db);
        sqlite3_finalize(s);
        throw DbError{rc & 0xFF};
    }
    const int rc = sqlite3_step(s);
    const int n = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) throw DbError{rc & 0xFF};
    return n;
}

bool removeIfPresent(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0) return true;
    writeStep();
    return ::unlink(p.constData()) == 0 || errno == ENOENT;
}

bool syncPath(const QString& path, bool directory) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    writeStep();
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void insertKey(sqlite3* db, sqlite3_stmt* addKey, sqlite3_stmt* setValue, HiveStore::Id parent,
               const TextKey& key) {
    for (const TextValue& v : key.values) {
        Reset r{setValue};
        sqlite3_bind_int64(setValue, 1, parent);
        bindText(setValue, 2, v.name.toUtf8());
        bindText(setValue, 3, folded(v.name));
        sqlite3_bind_int64(setValue, 4, v.type);
        sqlite3_bind_blob(setValue, 5, v.data.isEmpty() ? "" : v.data.constData(),
                          int(v.data.size()), SQLITE_TRANSIENT);
        step(setValue);
    }
    for (const auto& kid : key.kids) {
        HiveStore::Id id;
        {
            Reset r{addKey};
            sqlite3_bind_int64(addKey, 1, parent);
            bindText(addKey, 2, kid->name.toUtf8());
            bindText(addKey, 3, folded(kid->name));
            step(addKey);
            id = sqlite3_last_insert_rowid(db);
        }
        insertKey(db, addKey, setValue, id, *kid);
    }
}

}  // namespace

HiveStore::HiveStore(const QString& file) : file_(file) {}

HiveStore::~HiveStore() { close(false); }

void HiveStore::close(bool damaged) noexcept {
    if (!db_) return;
    if (generation_ == processGeneration()) {
        // A connection to a file that changed under it must write nothing
        // on its way out (no checkpoint into the file).
        if (damaged) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        for (sqlite3_stmt*& s : statements_) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        sqlite3_close(db_);
    }
    // else: inherited through fork(); its locks and files belong to the
    // parent, so it is dropped without a call into it.
    for (sqlite3_stmt*& s : statements_) s = nullptr;
    db_ = nullptr;
    inTransaction_ = false;
    marks_.clear();
    ++localChanges_;
    names_.reset();
    values_.reset();
}

LONG HiveStore::markDamaged(const struct stat& st, const QString& why) {
    close(true);
    if (!damaged_ || !sameState(st, damagedStat_))
        std::fprintf(stderr, "kestrix registry: damaged hive file %s (%s); it is left untouched\n",
                     QFile::encodeName(file_).constData(), qPrintable(why));
    damaged_ = true;
    damagedStat_ = st;
    return ERROR_BADDB;
}

void HiveStore::noteDamaged(const char* why) {
    struct stat st {};
    ::stat(QFile::encodeName(file_).constData(), &st);
    markDamaged(st, QString::fromLatin1(why));
}

LONG HiveStore::sync(bool create, bool lockHeld) {
    if (db_ && generation_ != processGeneration()) close(false);
    const QByteArray path = QFile::encodeName(file_);
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            std::fprintf(stderr, "kestrix registry: cannot read hive file %s: %s\n",
                         path.constData(), std::strerror(errno));
            return ERROR_BADDB;
        }
        close(false);
        damaged_ = false;
        if (!create) return ERROR_SUCCESS;
        if (!lockHeld) return kNeedsLock;
        return createFrom(nullptr);
    }
    if (db_ && sameState(st, seen_)) return ERROR_SUCCESS;
    if (db_ && inTransaction_) return ERROR_SUCCESS;  // our own batch is writing it
    if (damaged_ && sameState(st, damagedStat_)) return ERROR_BADDB;
    // First sight of this file (full check), or the same file changed
    // outside this connection: by another process folding its log into it,
    // or by something else; the header is checked and the connection
    // opened anew, so that no page kept in memory hides a damage.
    const bool fullCheck = !(db_ && sameFile(st, seen_));
    close(db_ != nullptr);
    damaged_ = false;
    char head[100];
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ssize_t n = fd < 0 ? -1 : ::pread(fd, head, sizeof head, 0);
    if (fd >= 0) ::close(fd);
    if (n >= 100 && std::memcmp(head, kSqliteMagic, 16) == 0) {
        // The file alone need not be whole: a fold of the log into it that
        // was cut short leaves it shorter than its header says, with the log
        // that completes it beside it. The database engine reads the two
        // together (replaying the log) and is the judge of damage.
        const quint32 app = readBigEndian(head + 68);
        if (app != quint32(kApplicationId))
            return markDamaged(st, QStringLiteral("not a hive database"));
        return open(fullCheck);
    }
    if (n >= kTextHiveMagic.size() && QByteArray(head, int(n)).startsWith(kTextHiveMagic)) {
        // A hive in the text form of earlier versions: migrated once, under
        // the lock.
        if (!lockHeld) return kNeedsLock;
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly)) return ERROR_BADDB;
        const QByteArray text = f.readAll();
        TextKey root;
        QString why;
        if (!parseTextHive(text, &root, &why)) return markDamaged(st, why);
        return createFrom(&root);
    }
    return markDamaged(st, n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                 : QStringLiteral("unknown file format"));
}

LONG HiveStore::open(bool fullCheck) {
    const QByteArray path = QFile::encodeName(file_);
    struct stat st;
    if (::stat(path.constData(), &st) != 0) return ERROR_BADDB;
    db_ = connect(file_, false);
    if (!db_) {
        std::fprintf(stderr, "kestrix registry: cannot open hive file %s\n", path.constData());
        return ERROR_BADDB;
    }
    generation_ = processGeneration();
    try {
        if (pragmaInt(db_, "PRAGMA application_id") != kApplicationId ||
            pragmaInt(db_, "PRAGMA user_version") != kSchemaVersion)
            return markDamaged(st, QStringLiteral("not a hive database"));
        if (fullCheck) {
            // The structure of every page and every index against its
            // table (a name index that misses a row hides that key from
            // lookups and lists), once per file and process: a damage found
            // later by a query is reported then.
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &s, nullptr);
            const bool ok = s && sqlite3_step(s) == SQLITE_ROW &&
                            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                        "ok") == 0;
            sqlite3_finalize(s);
            if (!ok) return markDamaged(st, QStringLiteral("integrity check failed"));
        }
        for (int i = 0; i < kStatementCount; ++i)
            if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT,
                                   &statements_[i], nullptr) != SQLITE_OK)
                return markDamaged(st, QStringLiteral("tables missing"));
    } catch (const DbError& e) {
        if (e.code == SQLITE_CORRUPT || e.code == SQLITE_NOTADB)
            return markDamaged(st, QString::fromLatin1(sqlite3_errstr(e.code)));
        // Not the file's fault (no access, no room...): tried again next time.
        std::fprintf(stderr, "kestrix registry: cannot read hive file %s: %s\n",
                     path.constData(), sqlite3_errstr(e.code));
        close(true);
        return ERROR_BADDB;
    }
    // The check may have replayed the log into the file: note the file as
    // it is now.
    ::stat(path.constData(), &seen_);
    return ERROR_SUCCESS;
}

// Builds a complete hive (empty, or holding `content`) in "<file>.new" and
// renames it into place. The caller holds the hive's lock, so companions
// and temporary copies of killed writers found beside the file are dead:
// they are removed.
LONG HiveStore::createFrom(const TextKey* content) {
    const QString tmp = file_ + QStringLiteral(".new");
    const QFileInfo info(file_);
    // Temporary copies of the text form's writers: "<file>.XXXXXX".
    const QRegularExpression stray(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (stray.match(name).hasMatch()) removeIfPresent(info.dir().filePath(name));
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        if (!removeIfPresent(tmp + QLatin1String(suffix))) return ERROR_CANTWRITE;
    // A log left beside a file that is no database (missing, or text) has
    // no database to belong to; it must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"})
        if (!removeIfPresent(file_ + QLatin1String(suffix))) return ERROR_CANTWRITE;

    sqlite3* db = connect(tmp, true);
    if (!db) return ERROR_CANTWRITE;
    bool ok = true;
    try {
        check(db, "BEGIN");
        check(db, kSchema);
        check(db, ("PRAGMA application_id=" + QByteArray::number(kApplicationId)).constData());
        check(db, ("PRAGMA user_version=" + QByteArray::number(kSchemaVersion)).constData());
        if (content) {
            sqlite3_stmt* addKey = nullptr;
            sqlite3_stmt* setValue = nullptr;
            sqlite3_prepare_v2(db, kStatements[kAddKey], -1, &addKey, nullptr);
            sqlite3_prepare_v2(db, kStatements[kSetValue], -1, &setValue, nullptr);
            try {
                insertKey(db, addKey, setValue, kRoot, *content);
            } catch (...) {
                sqlite3_finalize(addKey);
                sqlite3_finalize(setValue);
                throw;
            }
            sqlite3_finalize(addKey);
            sqlite3_finalize(setValue);
        }
        check(db, "COMMIT");
        check(db, "PRAGMA journal_mode=WAL");
    } catch (const DbError&) {
        ok = false;
    }
    ok = sqlite3_close(db) == SQLITE_OK && ok;  // the last connection: the log is folded in
    ok = ok && syncPath(tmp, false);
    if (ok && content) {
        // The text form stays beside the database as its backup; the path
        // holds the whole text hive until the rename.
        const QString backup = file_ + QStringLiteral(".txt");
        ok = removeIfPresent(backup);
        if (ok) {
            writeStep();
            ok = ::link(QFile::encodeName(file_).constData(),
                        QFile::encodeName(backup).constData()) == 0;
        }
    }
    if (ok) {
        writeStep();
        ok = ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(file_).constData()) ==
             0;
    }
    if (!ok) {
        removeIfPresent(tmp);
        return ERROR_CANTWRITE;
    }
    syncPath(info.absolutePath(), true);
    return open(true);
}

sqlite3_stmt* HiveStore::stmt(Statement which) { return statements_[which]; }

void HiveStore::run(Statement which) {
    sqlite3_stmt* s = stmt(which);
    Reset r{s};
    step(s);
}

bool HiveStore::runQuietly(Statement which) noexcept {
    sqlite3_stmt* s = stmt(which);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

void HiveStore::begin(bool write) {
    if (!db_) return;
    run(write ? kBeginWrite : kBeginRead);
    inTransaction_ = true;
    marks_.assign(1, localChanges_);
}

void HiveStore::commit() {
    if (!db_ || !inTransaction_) return;
    run(kCommit);
    inTransaction_ = false;
    marks_.clear();
    // A commit may fold the log into the file: that change is ours.
    ::stat(QFile::encodeName(file_).constData(), &seen_);
}

// A rollback that undid changes of this connection makes the lists kept
// from inside the transaction stale; one that undid nothing keeps them.
void HiveStore::rollback() noexcept {
    if (!db_ || !inTransaction_) return;
    runQuietly(kRollback);  // fails only when the engine rolled back already
    inTransaction_ = false;
    if (!marks_.empty() && marks_.front() != localChanges_) ++localChanges_;
    marks_.clear();
}

void HiveStore::savepoint() {
    if (!db_) return;
    run(kSavepoint);
    marks_.push_back(localChanges_);
}

void HiveStore::release() {
    if (!db_ || marks_.size() < 2) return;
    run(kRelease);
    marks_.pop_back();
}

void HiveStore::rollbackToSavepoint() noexcept {
    if (!db_ || marks_.size() < 2) return;
    runQuietly(kRollbackToSavepoint);
    runQuietly(kRelease);
    if (marks_.back() != localChanges_) ++localChanges_;
    marks_.pop_back();
}

quint64 HiveStore::version() {
    unsigned int v = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return (quint64(v) << 32) ^ localChanges_;
}

HiveStore::Id HiveStore::child(Id parent, const QString& name) {
    if (!db_) return kMissing;
    sqlite3_stmt* s = stmt(kFindKey);
    Reset r{s};
    sqlite3_bind_int64(s, 1, parent);
    bindText(s, 2, folded(name));
    return step(s) ? sqlite3_column_int64(s, 0) : kMissing;
}

HiveStore::Id HiveStore::addChild(Id parent, const QString& name) {
    sqlite3_stmt* s = stmt(kAddKey);
    Reset r{s};
    sqlite3_bind_int64(s, 1, parent);
    bindText(s, 2, name.toUtf8());
    bindText(s, 3, folded(name));
    step(s);
    ++localChanges_;
    return sqlite3_last_insert_rowid(db_);
}

HiveStore::Id HiveStore::resolve(const QStringList& path) {
    Id id = kRoot;
    for (const QString& name : path)
        if ((id = child(id, name)) == kMissing) break;
    return id;
}

bool HiveStore::value(Id key, const QString& name, Value* out) {
    if (!db_) return false;
    sqlite3_stmt* s = stmt(kGetValue);
    Reset r{s};
    sqlite3_bind_int64(s, 1, key);
    bindText(s, 2, folded(name));
    if (!step(s)) return false;
    out->name = columnText(s, 0);
    out->type = DWORD(sqlite3_column_int64(s, 1));
    out->data = columnBlob(s, 2);
    return true;
}

void HiveStore::setValue(Id key, const QString& name, DWORD type, const QByteArray& data) {
    sqlite3_stmt* s = stmt(kSetValue);
    Reset r{s};
    sqlite3_bind_int64(s, 1, key);
    bindText(s, 2, name.toUtf8());
    bindText(s, 3, folded(name));
    sqlite3_bind_int64(s, 4, type);
    sqlite3_bind_blob(s, 5, data.isEmpty() ? "" : data.constData(), int(data.size()),
                      SQLITE_TRANSIENT);
    step(s);
    ++localChanges_;
}

bool HiveStore::deleteValue(Id key, const QString& name) {
    if (!db_) return false;
    sqlite3_stmt* s = stmt(kDeleteValue);
    Reset r{s};
    sqlite3_bind_int64(s, 1, key);
    bindText(s, 2, folded(name));
    step(s);
    ++localChanges_;
    return sqlite3_changes(db_) > 0;
}

void HiveStore::deleteTree(Id key) {
    for (Statement which : {kDeleteTreeValues, kDeleteTreeKeys}) {
        sqlite3_stmt* s = stmt(which);
        Reset r{s};
        sqlite3_bind_int64(s, 1, key);
        step(s);
    }
    ++localChanges_;
}

std::shared_ptr<const QStringList> HiveStore::childNames(Id key) {
    if (!db_) return std::make_shared<QStringList>();
    const quint64 v = version();
    if (names_ && namesKey_ == key && namesVersion_ == v) return names_;
    auto names = std::make_shared<QStringList>();
    sqlite3_stmt* s = stmt(kListKeys);
    Reset r{s};
    sqlite3_bind_int64(s, 1, key);
    while (step(s)) names->append(columnText(s, 0));
    names_ = names;
    namesKey_ = key;
    namesVersion_ = v;
    return names_;
}

std::shared_ptr<const std::vector<HiveStore::Value>> HiveStore::values(Id key) {
    if (!db_) return std::make_shared<std::vector<Value>>();
    const quint64 v = version();
    if (values_ && valuesKey_ == key && valuesVersion_ == v) return values_;
    auto list = std::make_shared<std::vector<Value>>();
    sqlite3_stmt* s = stmt(kListValues);
    Reset r{s};
    sqlite3_bind_int64(s, 1, key);
    while (step(s))
        list->push_back(Value{columnText(s, 0), DWORD(sqlite3_column_int64(s, 1)),
                              columnBlob(s, 2)});
    values_ = list;
    valuesKey_ = key;
    valuesVersion_ = v;
    return values_;
}

void HiveStore::load(TextKey* root) {
    if (!db_) return;
    using Finalize = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    auto prepare = [this](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            throw DbError{sqlite3_errcode(db_) & 0xFF};
        }
        return Finalize(s, sqlite3_finalize);
    };
    std::map<Id, TextKey*> byId{{kRoot, root}};
    const Finalize keys = prepare("SELECT id, parent, name FROM keys ORDER BY id");
    while (step(keys.get())) {
        auto it = byId.find(sqlite3_column_int64(keys.get(), 1));
        if (it == byId.end()) continue;  // below a key that is gone
        it->second->kids.push_back(std::make_unique<TextKey>());
        TextKey* k = it->second->kids.back().get();
        k->name = columnText(keys.get(), 2);
        byId[sqlite3_column_int64(keys.get(), 0)] = k;
    }
    const Finalize vals = prepare("SELECT key, name, type, data FROM vals ORDER BY id");
    while (step(vals.get())) {
        auto it = byId.find(sqlite3_column_int64(vals.get(), 0));
        if (it == byId.end()) continue;
        it->second->values.push_back(TextValue{columnText(vals.get(), 1),
                                               DWORD(sqlite3_column_int64(vals.get(), 2)),
                                               columnBlob(vals.get(), 3)});
    }
}

}  // namespace reg::detail
