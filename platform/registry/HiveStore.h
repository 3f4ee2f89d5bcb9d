#pragma once
// One hive kept in an SQLite database file ("<ROOT NAME>.hive" in the
// registry's root folder), in WAL mode with full synchronisation: every
// committed transaction is durable and atomic, survives a kill at any
// instant, and several processes may read and write the file at once.
//
// Layout: table keys(id, parent, name, fold) with a unique index on
// (parent, fold) and table vals(id, key, name, fold, type, data) with a
// unique index on (key, fold). `fold` is the name folded to one case, so
// names compare without regard to case while keeping their own; the root
// key is id 0 and has no row. Ids grow with creation (a parent is always
// older than its children), so ordering by id is the order of creation.
//
// Opening. A file is checked when first seen: its header must be ours, and
// the database engine's full integrity check (every page, and every index
// against its table) must pass over the file read together with its log;
// a file left shorter than its header says by a fold of the log cut short
// opens whole through the log. When it changes outside this connection
// (another size or time: another process folded its log into it, or
// something else wrote it), the header is checked again and the connection
// opened anew; a damage that only a query finds is reported by that query.
// The full check costs about three times the structural one alone, once per
// file and process. A damaged file gives ERROR_BADDB for every call, is
// never written, and one line on stderr names it. A missing file is an
// empty hive; it is created on the first write, complete in a companion
// "<file>.new" renamed into place. A text hive of earlier versions
// (TextHive.h) is migrated once the same way; the text file stays beside it
// as "<file>.txt".
//
// Errors of the database layer are thrown as DbError. Not thread safe: the
// registry serialises all use under its process mutex. A connection
// inherited through fork() is abandoned, never used or closed, in the child,
// which opens its own. (The database engine's per-process table of file
// locks is inherited as it is, so a child that is not replaced by exec()
// should not use a hive longer than its parent keeps using it; the product
// starts its processes with exec(), the tests' children are short-lived.)

#include "Registry.h"
#include "TextHive.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace reg::detail {

// An SQLite result code from a failed statement.
struct DbError {
    int code;
};

class HiveStore {
public:
    using Id = qint64;
    static constexpr Id kRoot = 0;
    static constexpr Id kMissing = -1;
    // sync(): the file must be created or migrated; call again holding the
    // hive's cross-process lock.
    static constexpr LONG kNeedsLock = -1;

    struct Value {
        QString name;
        DWORD type = REG_NONE;
        QByteArray data;
    };

    explicit HiveStore(const QString& file);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    // Brings the connection up to date with the file before a call.
    // `create`: a missing file is created (needs the lock). Gives
    // ERROR_SUCCESS, ERROR_BADDB, ERROR_CANTWRITE or kNeedsLock.
    LONG sync(bool create, bool lockHeld);
    // False while the file does not exist: the hive is empty.
    bool isOpen() const { return db_ != nullptr; }
    // Takes the file as damaged after the database layer reported it so:
    // the connection is closed without writing anything.
    void noteDamaged(const char* why);

    // Transactions. begin() starts a read or (IMMEDIATE) write transaction;
    // inside one, savepoints nest the operations of a batch.
    void begin(bool write);
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return inTransaction_; }
    void savepoint();
    void release();
    void rollbackToSavepoint() noexcept;

    Id child(Id parent, const QString& name);
    Id addChild(Id parent, const QString& name);
    Id resolve(const QStringList& path);
    bool value(Id key, const QString& name, Value* out);
    void setValue(Id key, const QString& name, DWORD type, const QByteArray& data);
    bool deleteValue(Id key, const QString& name);
    void deleteTree(Id key);
    // Subkey names and values in the order of creation (kept between calls
    // while the file does not change).
    std::shared_ptr<const QStringList> childNames(Id key);
    std::shared_ptr<const std::vector<Value>> values(Id key);
    // The whole hive in memory, for the text export.
    void load(TextKey* root);

private:
    enum Statement {
        kFindKey, kAddKey, kListKeys, kGetValue, kSetValue, kDeleteValue, kListValues,
        kDeleteTreeValues, kDeleteTreeKeys, kBeginRead, kBeginWrite, kCommit, kSavepoint,
        kRelease, kRollback, kRollbackToSavepoint, kStatementCount
    };
    sqlite3_stmt* stmt(Statement which);
    void run(Statement which);
    bool runQuietly(Statement which) noexcept;
    void close(bool damaged) noexcept;
    LONG open(bool fullCheck);
    LONG createFrom(const TextKey* content);
    LONG markDamaged(const struct stat& st, const QString& why);
    quint64 version();

    QString file_;
    sqlite3* db_ = nullptr;
    unsigned generation_ = 0;  // the process generation that opened db_
    struct stat seen_ {};
    bool damaged_ = false;
    struct stat damagedStat_ {};
    bool inTransaction_ = false;
    // localChanges_ at the start of the transaction and of each savepoint.
    std::vector<quint64> marks_;
    // Raised by every change of this connection.
    quint64 localChanges_ = 0;
    sqlite3_stmt* statements_[kStatementCount] = {};

    // The last enumeration, kept while the data version is unchanged.
    Id namesKey_ = kMissing, valuesKey_ = kMissing;
    quint64 namesVersion_ = 0, valuesVersion_ = 0;
    std::shared_ptr<const QStringList> names_;
    std::shared_ptr<const std::vector<Value>> values_;
};

}  // namespace reg::detail
