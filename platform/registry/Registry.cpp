/*
 * Serves Win32-style registry calls from SQLite hive files in the folder that rootFolder() names,
 * one file for each root key that has one. The calls that touch stored keys go through withKey,
 * which looks up the handle, checks its rights, takes the locks, opens a transaction or savepoint
 * and runs a small lambda that does the real work. One process-wide State, guarded by its mutex,
 * keeps the open handles, the hive connections and the write batch of at most one thread. A writer
 * takes the hive's file lock before its transaction, and a batch keeps both until its outermost
 * commit. The functions that take whole key paths, such as readString and updateDword, are built
 * on the same route.
 */
#include "Registry.h"

#include "HiveStore.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reg {
namespace {

using detail::DbError;
using detail::HiveStore;

constexpr int kHiveCount = 7;
// The order matters: an index here is the root handle's offset from HKEY_CLASSES_ROOT, which
// rootIndex and parseRoot rely on. Each name is also the stem of the hive's file names, so index 1
// gives HKEY_CURRENT_USER.hive and HKEY_CURRENT_USER.lock.
const char* const kRootNames[kHiveCount] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// The platform's limits: a key name has at most 255 characters and a key
// lies at most 512 levels below its root.
constexpr qsizetype kMaxKeyName = 255;
constexpr qsizetype kMaxDepth = 512;

// Indexes 4 and 6 are HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA. For these withKey gives reads of
// the root a store without a file path and refuses writes.
bool hasFile(int hive) { return hive != 4 && hive != 6; }

// What an open handle stands for. It keeps the key's path, not its id in the store, so each call
// resolves the key afresh and returns ERROR_KEY_DELETED once the key is gone.
struct HandleInfo {
    int hive = 0;
    QStringList path;
    // The rights asked for when the handle was opened; withKey compares them with what each call
    // needs.
    REGSAM sam = 0;
};

// Exclusive lock on a hive across processes (and across the threads of
// this process: each lock is a file description of its own), held while
// it lives. Writers of a hive take it before the database's own write lock,
// so they wait here, never while holding the process mutex.
class HiveLock {
public:
    // Blocks until the lock is granted. The caller must test ok() afterwards, since a file that
    // cannot be opened or locked is reported only there.
    explicit HiveLock(int hive) {
        const QString folder = rootFolder();
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') +
                                                  QLatin1String(kRootNames[hive]) +
                                                  QLatin1String(".lock"));
        // O_CLOEXEC matters because an flock lock lasts as long as a descriptor of the same open
        // file does: a program started by exec would otherwise inherit it and keep the hive locked
        // after this object is gone.
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno == ENOENT && QDir().mkpath(folder))  // the first write of a root
            fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            // A signal can interrupt the wait with EINTR, and then it starts again. Any other
            // error closes the file, so that ok() returns false.
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    ::close(fd_);
                    fd_ = -1;
                    break;
                }
            }
        }
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Shared by all threads. The code touches these fields only with `mutex` held, and the member
// functions expect the caller to hold it.
struct State {
    std::mutex mutex;
    std::map<HKEY, HandleInfo> handles;
    HKEY next = 0x1000;
    std::map<QString, std::unique_ptr<HiveStore>> stores;  // by hive file path
    // The write batch of one thread: its depth, the hive locks it holds and
    // the hives whose transaction it keeps open (by hive file path).
    // Signalled when it ends.
    std::condition_variable batchEnded;
    std::thread::id batchOwner;
    // Counts nested batches of the owner thread. Only the step back to 0 commits and lets other
    // threads in.
    int batchDepth = 0;
    std::map<QString, std::unique_ptr<HiveLock>> batchLocks;
    std::set<QString> batchStores;
    // Remembers that a call inside the batch met a damaged hive, so the outermost commit still
    // returns ERROR_BADDB if the caller ignored that call's result.
    LONG batchFailure = ERROR_SUCCESS;

    // The owner of the batch is never blocked by it, so its own calls can join the open
    // transactions.
    bool blockedByBatch() const {
        return batchDepth > 0 && batchOwner != std::this_thread::get_id();
    }
    bool inBatch() const {
        return batchDepth > 0 && batchOwner == std::this_thread::get_id();
    }
    // The connection to a hive file. When the root folder changes (tests
    // give each case a folder of its own and remove it afterwards), the
    // connections to hive files that are gone are closed, unless a batch
    // keeps them.
    HiveStore& store(const QString& file) {
        const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
        // The scan runs only when the folder differs from that of the last call, so the usual call
        // costs a map lookup and no stat calls.
        if (folder != currentFolder) {
            currentFolder = folder;
            for (auto it = stores.begin(); it != stores.end();) {
                struct stat st;
                const bool gone = ::stat(QFile::encodeName(it->first).constData(), &st) != 0;
                if (gone && !it->second->inTransaction())
                    it = stores.erase(it);
                else
                    ++it;
            }
        }
        // The first use of a file makes an empty slot and fills it. Map entries do not move, so
        // the reference stays good until the scan above erases the entry.
        std::unique_ptr<HiveStore>& s = stores[file];
        if (!s) s = std::make_unique<HiveStore>(file);
        return *s;
    }
    QString currentFolder;
};

// C++ makes the first initialisation of a local static thread-safe, so calling state() needs no
// lock; using the fields does.
State& state() {
    static State* s = new State;  // never destroyed: handles may be closed late
    return *s;
}

QString hiveFile(int hive) {
    return rootFolder() + QLatin1Char('/') + QLatin1String(kRootNames[hive]) +
           QLatin1String(".hive");
}

// A hive the user may read but not change, as for a user without
// administrator rights: "<ROOT NAME>.readonly" lies in the root folder, or
// the hive file exists and this process may not write it.
bool hiveReadOnly(int hive) {
    const QString base = rootFolder() + QLatin1Char('/') + QLatin1String(kRootNames[hive]);
    if (QFile::exists(base + QLatin1String(".readonly"))) return true;
    const QByteArray file = QFile::encodeName(base + QLatin1String(".hive"));
    // A hive file that does not exist yet does not count as read-only, so that the first write can
    // create it.
    return ::access(file.constData(), F_OK) == 0 && ::access(file.constData(), W_OK) != 0;
}

// The rights of a handle that change the key or its values.
constexpr REGSAM kChangeRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x00010000u /* DELETE */;

// Gives 0 to 6 for the predefined roots, for example 2 for HKEY_LOCAL_MACHINE, and -1 for any
// other handle. parseRoot goes the other way by adding the index to HKEY_CLASSES_ROOT.
int rootIndex(HKEY h) {
    if (h >= HKEY_CLASSES_ROOT && h <= HKEY_DYN_DATA) return int(h - HKEY_CLASSES_ROOT);
    return -1;
}

// The caller must hold the state's mutex. Roots are answered without the handle table and with
// full rights, so they need no opening; for an unknown handle `out` is left as it was.
LONG lookupHandle(HKEY h, HandleInfo* out) {
    const int root = rootIndex(h);
    if (root >= 0) {
        out->hive = root;
        out->path.clear();
        out->sam = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto it = state().handles.find(h);
    if (it == state().handles.end()) return ERROR_INVALID_HANDLE;
    *out = it->second;
    return ERROR_SUCCESS;
}

LONG splitSubKey(const QString& subKey, QStringList* out) {
    out->clear();
    if (subKey.isEmpty()) return ERROR_SUCCESS;
    QStringList parts = subKey.split(QLatin1Char('\\'));
    if (parts.last().isEmpty()) parts.removeLast();  // one trailing backslash
    for (const QString& p : parts)
        if (p.isEmpty()) return ERROR_BAD_PATHNAME;
    *out = parts;
    return ERROR_SUCCESS;
}

// What one call does with the key its handle names: `fn(store, id, info,
// changed)` returns a Win32 code and sets `changed` when it wrote.
using KeyFn = std::function<LONG(HiveStore&, HiveStore::Id, const HandleInfo&, bool&)>;

enum class Access { Read, Write };

// Runs `fn` on the key a handle names, after the access check, inside one
// transaction of the key's hive: a read transaction, or for a write one
// that holds the hive's lock and commits when `fn` succeeds and reports a
// change (everything else is rolled back). Inside a write batch of this
// thread, writes join the batch's transaction (each in a savepoint, so a
// failed call leaves the batch as it was) and commit at its end.
LONG withKey(HKEY h, REGSAM need, Access access, const KeyFn& fn) {
    // `fn` runs with this state's mutex held, and std::mutex is not recursive: a lambda that
    // called withKey, or a function built on it, would deadlock. It must work through the store it
    // is given.
    State& s = state();
    const bool write = access == Access::Write;
    std::unique_ptr<HiveLock> lock;  // the lock of a single write
    // A lock won while the mutex was free, carried into the next pass of the loop, which hands it
    // to `lock` or to the batch.
    std::unique_ptr<HiveLock> taken;
    // Reads start without the hive lock and ask for it only when sync() demands it.
    bool lockWanted = write;
    // Each pass starts again from the handle lookup, because whatever was checked before the mutex
    // was released may have changed: the handle may be closed, or another thread may have begun a
    // batch. A single write normally takes two passes, one that finds the lock missing and fetches
    // it and one that does the work.
    for (;;) {
        std::unique_lock<std::mutex> guard(s.mutex);
        if (s.blockedByBatch()) {
            // Another thread's batch holds the hives: wait for its end, and
            // hold no hive lock meanwhile (the batch may want it).
            lock.reset();
            taken.reset();
            s.batchEnded.wait(guard, [&] { return !s.blockedByBatch(); });
        }
        HandleInfo info;
        if (LONG rc = lookupHandle(h, &info)) return rc;
        // Every bit of `need` must be present in the handle's rights. A `need` of 0 passes for any
        // valid handle, which is how sub keys are opened without a right on the parent.
        if ((info.sam & need) != need) return ERROR_ACCESS_DENIED;
        // Without a file there is nothing to lock, sync or commit, so `fn` runs directly on a
        // temporary store. Only the root itself can be read; a handle with a path below it reports
        // ERROR_KEY_DELETED.
        if (!hasFile(info.hive)) {
            if (write) return ERROR_ACCESS_DENIED;
            if (!info.path.isEmpty()) return ERROR_KEY_DELETED;
            HiveStore none{QString()};
            bool changed = false;
            return fn(none, HiveStore::kRoot, info, changed);
        }
        if (write && hiveReadOnly(info.hive)) return ERROR_ACCESS_DENIED;
        const QString file = hiveFile(info.hive);
        const bool batched = write && s.inBatch();
        // In a batched write the batch keeps the lock until its outermost commit; otherwise `lock`
        // holds it and it ends with this call.
        if (taken) {
            if (batched)
                s.batchLocks[file] = std::move(taken);
            else
                lock = std::move(taken);
        }
        // A batch that already holds this hive's lock must not ask again: each HiveLock opens the
        // file anew, and flock makes a second open file wait even within the same thread, so the
        // thread would wait for itself.
        const bool locked = lock || (s.inBatch() && s.batchLocks.count(file));
        if (lockWanted && !locked) {
            // Wait for the other processes without holding the mutex.
            guard.unlock();
            taken = std::make_unique<HiveLock>(info.hive);
            if (!taken->ok()) return ERROR_CANTWRITE;
            continue;
        }
        HiveStore& store = s.store(file);
        const LONG synced = store.sync(write, locked);
        // This can turn a read into a lock holder: the next pass fetches the hive lock and then
        // calls sync() again with `locked` set.
        if (synced == HiveStore::kNeedsLock) {
            lockWanted = true;  // the file is to be created or migrated
            continue;
        }
        if (synced != ERROR_SUCCESS) return synced;

        // A read inside this thread's batch runs in the hive's open transaction, so it sees what
        // the batch has written but not yet committed.
        const bool joined = s.inBatch() && store.inTransaction();
        try {
            // The batch's first write to this hive opens the transaction that the outermost commit
            // will end. The savepoint that follows covers this one call only.
            if (batched && !store.inTransaction()) {
                store.begin(true);
                s.batchStores.insert(file);
            }
            if (store.inTransaction())
                store.savepoint();
            else
                store.begin(write);
        } catch (const DbError& e) {
            // Damage to the file is noted on the store and reported as ERROR_BADDB for reads and
            // writes alike. Other database errors depend on the access: ERROR_CANTWRITE for a
            // write, ERROR_BADDB for a read.
            if (e.code == SQLITE_CORRUPT || e.code == SQLITE_NOTADB) {
                store.noteDamaged(sqlite3_errstr(e.code));
                return ERROR_BADDB;
            }
            return write ? ERROR_CANTWRITE : ERROR_BADDB;
        }
        // Must match what was opened above: a batched write has a savepoint by now, and so has a
        // read that joined. Any other call owns its whole transaction and has to end it.
        const bool inSavepoint = batched || joined;
        LONG rc = ERROR_SUCCESS;
        try {
            // The path is resolved inside the transaction, so the key that `fn` works on comes
            // from the same state of the hive as the rest of the call.
            const HiveStore::Id id = store.resolve(info.path);
            bool changed = false;
            rc = id == HiveStore::kMissing ? ERROR_KEY_DELETED : fn(store, id, info, changed);
            // A failed call is undone even if it reported a change, so keys made on the way to an
            // error do not stay behind.
            const bool keep = write && changed && rc == ERROR_SUCCESS;
            if (inSavepoint) {
                if (keep)
                    store.release();
                else
                    store.rollbackToSavepoint();
            } else if (keep) {
                store.commit();
            } else {
                store.rollback();
            }
        } catch (const DbError& e) {
            if (inSavepoint)
                store.rollbackToSavepoint();
            else
                store.rollback();
            if (e.code == SQLITE_CORRUPT || e.code == SQLITE_NOTADB) {
                store.noteDamaged(sqlite3_errstr(e.code));
                if (s.inBatch() && s.batchFailure == ERROR_SUCCESS) s.batchFailure = ERROR_BADDB;
                return ERROR_BADDB;
            }
            return write ? ERROR_CANTWRITE : ERROR_BADDB;
        }
        return rc;
    }
}

// Finds or creates the keys of `parts` below `id`; sets `created` when it
// made one. New keys must keep the platform's limits.
LONG createPath(HiveStore& store, HiveStore::Id* id, const HandleInfo& info,
                const QStringList& parts, bool* created) {
    // `id` moves down one level with each name and ends on the last key, where the caller goes on
    // working. With no names it stays on the starting key.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const HiveStore::Id next = store.child(*id, parts[i]);
        if (next != HiveStore::kMissing) {
            *id = next;
            continue;
        }
        // Keys that exist already may break the limits (a hive written by
        // an earlier version); new ones may not.
        if (info.path.size() + parts.size() > kMaxDepth) return ERROR_FILENAME_EXCED_RANGE;
        // All remaining names are checked before the first missing key is added, so a name that is
        // too long at the end of the path stops the call before it creates anything.
        for (qsizetype k = i; k < parts.size(); ++k)
            if (parts[k].size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
        *id = store.addChild(*id, parts[i]);
        *created = true;
    }
    return ERROR_SUCCESS;
}

// The caller must hold the state's mutex. Numbers rise by 4 (0x1000, 0x1004, 0x1008) and closed
// ones are not collected for reuse, so a stale handle is not taken for a newer one.
HKEY issueHandle(const HandleInfo& info) {
    State& s = state();
    HKEY h = s.next;
    s.next += 4;
    s.handles[h] = info;
    return h;
}

// Copies `bytes` into a caller's buffer with Win32's size rules.
LONG copyOut(const QByteArray& bytes, uint8_t* data, DWORD* size) {
    // Take 10 stored bytes: without a buffer, *size becomes 10 and the call succeeds; a buffer of
    // 4 gets no bytes, *size 10 and ERROR_MORE_DATA; a buffer of 16 gets the bytes and *size 10.
    // With neither pointer the call merely succeeds.
    const DWORD need = DWORD(bytes.size());
    if (data && !size) return ERROR_INVALID_PARAMETER;
    if (!size) return ERROR_SUCCESS;
    if (!data) {
        *size = need;
        return ERROR_SUCCESS;
    }
    if (*size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    if (need) std::memcpy(data, bytes.constData(), need);
    *size = need;
    return ERROR_SUCCESS;
}

bool isTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// One read of a value's type and data under the key path: a single query,
// so that type and data always belong to the same state of the hive.
bool readRaw(const QString& keyPath, const QString& valueName, DWORD* type, QByteArray* data) {
    HKEY root;
    QString sub;
    QStringList parts;
    if (!splitKeyPath(keyPath, &root, &sub) || splitSubKey(sub, &parts) != ERROR_SUCCESS)
        return false;
    const LONG rc = withKey(root, KEY_QUERY_VALUE, Access::Read,
                            [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                                // Steps down from the root with `id` as the cursor and stops at
                                // the first missing name. A missing key and a missing value then
                                // end the same way, and the outputs stay untouched.
                                const HiveStore::Id key = parts.isEmpty() ? id : [&] {
                                    for (const QString& p : parts)
                                        if ((id = store.child(id, p)) == HiveStore::kMissing)
                                            break;
                                    return id;
                                }();
                                HiveStore::Value v;
                                if (key == HiveStore::kMissing || !store.value(key, valueName, &v))
                                    return ERROR_FILE_NOT_FOUND;
                                *type = v.type;
                                *data = v.data;
                                return ERROR_SUCCESS;
                            });
    return rc == ERROR_SUCCESS;
}

// Creates the key if need be and sets the value, in one transaction.
LONG writeRaw(const QString& keyPath, const QString& valueName, DWORD type,
              const QByteArray& data) {
    HKEY root;
    QString sub;
    QStringList parts;
    if (!splitKeyPath(keyPath, &root, &sub)) return ERROR_INVALID_PARAMETER;
    if (LONG rc = splitSubKey(sub, &parts)) return rc;
    // Starts from the root handle, which carries full rights, so no handle's rights can refuse
    // this write; a read-only hive or one without a file still does.
    return withKey(root, KEY_SET_VALUE, Access::Write,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo& info,
                       bool& changed) {
                       bool created = false;
                       // Moves `id` to the target key, making missing ones on the way, so setValue
                       // below writes to that key and not to the root.
                       const LONG rc = createPath(store, &id, info, parts, &created);
                       changed = created;
                       if (rc != ERROR_SUCCESS) return rc;
                       store.setValue(id, valueName, type, data);
                       changed = true;
                       return ERROR_SUCCESS;
                   });
}

}  // namespace

// ---------------------------------------------------------------------------
// Win32 functions.

QString rootFolder() {
    // Read afresh on each call, so changing the variable sends later calls to another folder.
    // State::store notices the new folder and drops connections to files that are gone.
    const QString env = qEnvironmentVariable("KESTRIX_REGISTRY");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QLatin1String("/.config/kestrix/registry");
}

// Looks the sub key up in a read transaction and only then issues a handle, carrying the rights in
// `sam`. The rights of `hKey` are not consulted, and `result` is written only on success.
LONG RegOpenKeyEx(HKEY hKey, const QString& subKey, DWORD, REGSAM sam, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    QStringList parts;
    if (LONG rc = splitSubKey(subKey, &parts)) return rc;
    HandleInfo target;
    LONG rc = withKey(hKey, 0, Access::Read,
                      [&](HiveStore& store, HiveStore::Id id, const HandleInfo& info, bool&) {
                          for (const QString& p : parts)
                              if ((id = store.child(id, p)) == HiveStore::kMissing)
                                  return ERROR_FILE_NOT_FOUND;
                          target.hive = info.hive;
                          target.path = info.path + parts;
                          target.sam = sam;
                          return ERROR_SUCCESS;
                      });
    if (rc != ERROR_SUCCESS) return rc;
    // Asking for a right to change a read-only hive fails here, at opening. withKey checks again
    // at each write, because the hive may become read-only while the handle is open.
    if ((sam & kChangeRights) && hasFile(target.hive) && hiveReadOnly(target.hive))
        return ERROR_ACCESS_DENIED;
    // The mutex is taken only now, since withKey locks it itself and would deadlock if it were
    // already held.
    std::lock_guard<std::mutex> guard(state().mutex);
    *result = issueHandle(target);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, const QString& subKey, DWORD, const QString&, DWORD, REGSAM sam,
                    const void*, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    QStringList parts;
    if (LONG rc = splitSubKey(subKey, &parts)) return rc;
    HandleInfo target;
    bool created = false;
    // First try to open: an existing key needs no right on the parent and
    // no lock.
    LONG rc = withKey(hKey, 0, Access::Read,
                      [&](HiveStore& store, HiveStore::Id id, const HandleInfo& info, bool&) {
                          // Filled in before the search, so that `target` is complete even when
                          // the key is missing and the second step has to create it.
                          target.hive = info.hive;
                          target.path = info.path + parts;
                          target.sam = sam;
                          for (const QString& p : parts)
                              if ((id = store.child(id, p)) == HiveStore::kMissing)
                                  return ERROR_FILE_NOT_FOUND;
                          return ERROR_SUCCESS;
                      });
    if (rc == ERROR_SUCCESS && (sam & kChangeRights) && hasFile(target.hive) && hiveReadOnly(target.hive))
        return ERROR_ACCESS_DENIED;
    // The two steps are separate transactions, so another process may make the key in between.
    // createPath then finds it, `created` stays false and the disposition says the key was opened.
    if (rc == ERROR_FILE_NOT_FOUND) {
        rc = withKey(hKey, KEY_CREATE_SUB_KEY, Access::Write,
                     [&](HiveStore& store, HiveStore::Id id, const HandleInfo& info,
                         bool& changed) {
                         const LONG made = createPath(store, &id, info, parts, &created);
                         changed = created;
                         return made;
                     });
    }
    if (rc != ERROR_SUCCESS) return rc;
    std::lock_guard<std::mutex> guard(state().mutex);
    *result = issueHandle(target);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// Closing a root succeeds and does nothing. Closing another handle twice gives
// ERROR_INVALID_HANDLE the second time, as its entry is gone.
LONG RegCloseKey(HKEY hKey) {
    if (rootIndex(hKey) >= 0) return ERROR_SUCCESS;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.handles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, const QString& valueName, DWORD*, DWORD* type, uint8_t* data,
                     DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_QUERY_VALUE, Access::Read,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                       HiveStore::Value v;
                       if (!store.value(id, valueName, &v)) return ERROR_FILE_NOT_FOUND;
                       // Set before the data is copied, so the caller learns the type even when
                       // the buffer is too small or only the size was asked for.
                       if (type) *type = v.type;
                       return copyOut(v.data, data, size);
                   });
}

LONG RegSetValueEx(HKEY hKey, const QString& valueName, DWORD, DWORD type, const uint8_t* data,
                   DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    // The bytes are passed on as given: no terminator is added to text and the size is not checked
    // against the type. A size of 0 stores an empty value, whatever `data` is.
    const QByteArray bytes = size ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                                  : QByteArray();
    return withKey(hKey, KEY_SET_VALUE, Access::Write,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool& changed) {
                       store.setValue(id, valueName, type, bytes);
                       changed = true;
                       return ERROR_SUCCESS;
                   });
}

// Goes straight to a write, so it takes the hive lock even when the value is missing; in that case
// nothing is marked as changed and the call is rolled back.
LONG RegDeleteValue(HKEY hKey, const QString& valueName) {
    return withKey(hKey, KEY_SET_VALUE, Access::Write,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool& changed) {
                       if (!store.deleteValue(id, valueName)) return ERROR_FILE_NOT_FOUND;
                       changed = true;
                       return ERROR_SUCCESS;
                   });
}

// Removes the key together with everything below it. It asks for no right on `hKey`, but a
// read-only hive still refuses the write.
LONG RegDeleteKey(HKEY hKey, const QString& subKey) {
    QStringList parts;
    if (LONG rc = splitSubKey(subKey, &parts)) return rc;
    // An empty name would mean the key itself: never delete a root this way.
    if (parts.isEmpty()) return ERROR_INVALID_PARAMETER;
    auto find = [&](HiveStore& store, HiveStore::Id id) {
        for (const QString& p : parts)
            if ((id = store.child(id, p)) == HiveStore::kMissing) break;
        return id;
    };
    // Look first without the lock, so that deleting a missing key writes
    // nothing (and a missing hive file is not created).
    LONG rc = withKey(hKey, 0, Access::Read,
                      [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                          return find(store, id) == HiveStore::kMissing ? ERROR_FILE_NOT_FOUND
                                                                        : ERROR_SUCCESS;
                      });
    if (rc != ERROR_SUCCESS) return rc;
    return withKey(hKey, 0, Access::Write,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool& changed) {
                       // Searched again because the first look was a transaction of its own: the
                       // key may have been deleted since then.
                       const HiveStore::Id target = find(store, id);
                       if (target == HiveStore::kMissing) return ERROR_FILE_NOT_FOUND;
                       store.deleteTree(target);
                       changed = true;
                       return ERROR_SUCCESS;
                   });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, QString* name, DWORD* nameSize, DWORD*,
                  QString* keyClass, DWORD* classSize, void*) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_ENUMERATE_SUB_KEYS, Access::Read,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                       // The names are requested anew for each index, so a key added or deleted
                       // between two calls can shift the rest and make the caller skip or repeat
                       // one.
                       const auto names = store.childNames(id);
                       if (index >= DWORD(names->size())) return ERROR_NO_MORE_ITEMS;
                       const QString& n = names->at(qsizetype(index));
                       // The size passed in counts room for a terminator, the size handed back
                       // does not: a name of 5 characters needs at least 6 and returns 5. If it
                       // does not fit, nothing is written.
                       if (DWORD(n.size()) >= *nameSize) return ERROR_MORE_DATA;
                       *name = n;
                       *nameSize = DWORD(n.size());
                       if (keyClass) keyClass->clear();
                       if (classSize) *classSize = 0;
                       return ERROR_SUCCESS;
                   });
}

LONG RegEnumValue(HKEY hKey, DWORD index, QString* valueName, DWORD* valueNameSize, DWORD*,
                  DWORD* type, uint8_t* data, DWORD* dataSize) {
    if (!valueName || !valueNameSize) return ERROR_INVALID_PARAMETER;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_QUERY_VALUE, Access::Read,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                       const auto values = store.values(id);
                       if (index >= values->size()) return ERROR_NO_MORE_ITEMS;
                       const HiveStore::Value& v = (*values)[index];
                       if (DWORD(v.name.size()) >= *valueNameSize) return ERROR_MORE_DATA;
                       *valueName = v.name;
                       *valueNameSize = DWORD(v.name.size());
                       if (type) *type = v.type;
                       // Name and type are already set if this returns ERROR_MORE_DATA. Before
                       // trying again the caller must restore *valueNameSize: for a name of 5
                       // characters it now holds 5, and the check above needs at least 6.
                       return copyOut(v.data, data, dataSize);
                   });
}

LONG RegQueryInfoKey(HKEY hKey, QString* keyClass, DWORD* classSize, DWORD*, DWORD* subKeys,
                     DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values,
                     DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityDescriptor,
                     void*) {
    return withKey(hKey, KEY_QUERY_VALUE, Access::Read,
                   [&](HiveStore& store, HiveStore::Id id, const HandleInfo&, bool&) {
                       const auto names = store.childNames(id);
                       const auto vals = store.values(id);
                       // Name lengths are in characters without a terminator, data lengths in
                       // bytes. A longest sub key name of 9 therefore means a size of 10 for
                       // RegEnumKeyEx. With no sub keys or values the lengths stay 0.
                       DWORD longestKey = 0, longestName = 0, longestData = 0;
                       for (const QString& n : *names)
                           longestKey = std::max(longestKey, DWORD(n.size()));
                       for (const auto& v : *vals) {
                           longestName = std::max(longestName, DWORD(v.name.size()));
                           longestData = std::max(longestData, DWORD(v.data.size()));
                       }
                       if (keyClass) keyClass->clear();
                       if (classSize) *classSize = 0;
                       if (subKeys) *subKeys = DWORD(names->size());
                       if (maxSubKeyLen) *maxSubKeyLen = longestKey;
                       if (maxClassLen) *maxClassLen = 0;
                       if (values) *values = DWORD(vals->size());
                       if (maxValueNameLen) *maxValueNameLen = longestName;
                       if (maxValueLen) *maxValueLen = longestData;
                       if (securityDescriptor) *securityDescriptor = 0;
                       return ERROR_SUCCESS;
                   });
}

// Waits until no other thread has a batch, then makes this thread the owner; a nested batch passes
// at once and adds to the depth. No hive is locked yet: that happens at the first write to each
// one.
WriteBatch::WriteBatch() {
    State& s = state();
    std::unique_lock<std::mutex> guard(s.mutex);
    s.batchEnded.wait(guard, [&] { return !s.blockedByBatch(); });
    s.batchOwner = std::this_thread::get_id();
    ++s.batchDepth;
}

WriteBatch::~WriteBatch() {
    // Leaving the scope without commit() still writes the batch, but its result is lost. A caller
    // that needs the code must call commit() itself, after which this does nothing.
    commit();
}

LONG WriteBatch::commit() {
    // Each batch object may lower the depth only once. Without this flag the destructor would
    // count down again after an explicit commit().
    if (m_done) return ERROR_SUCCESS;
    m_done = true;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (--s.batchDepth > 0) return ERROR_SUCCESS;  // the outermost batch writes
    LONG first = s.batchFailure;
    // Each hive commits by itself. If one fails, the loop goes on and the others keep their
    // changes, so a batch is all or nothing for each hive but not across several; the first
    // failure is what the caller gets.
    for (const QString& file : s.batchStores) {
        HiveStore& store = s.store(file);
        // The batch opened a transaction on every hive in this set. If one is no longer open, its
        // writes cannot be committed here, and that counts as a failure.
        if (!store.inTransaction()) {
            if (first == ERROR_SUCCESS) first = ERROR_CANTWRITE;
            continue;
        }
        try {
            store.commit();
        } catch (const DbError&) {
            store.rollback();  // drop what could not be written
            if (first == ERROR_SUCCESS) first = ERROR_CANTWRITE;
        }
    }
    s.batchStores.clear();
    s.batchFailure = ERROR_SUCCESS;
    // Comes after all commits, so a process waiting for a hive's lock gets it only once that
    // hive's transaction has ended.
    s.batchLocks.clear();  // releases the hive locks
    s.batchOwner = std::thread::id();
    s.batchEnded.notify_all();
    return first;
}

// Because the lambda reports no change, only this call's savepoint is undone; the transaction and
// the hive lock stay with the batch. status() tells whether they were obtained.
Update::Update(HKEY root) {
    // A write that changes nothing: the batch takes the hive's lock and
    // opens its transaction now, so the reads that follow are protected.
    m_status = withKey(root, 0, Access::Write,
                       [](HiveStore&, HiveStore::Id, const HandleInfo&, bool&) {
                           return ERROR_SUCCESS;
                       });
}

// Reads, changes and writes as one step under the hive's lock, so no other writer that takes the
// lock gets in between. `change` runs inside the batch and must not wait for another thread that
// uses the registry, since that thread is blocked until the batch ends.
LONG updateDword(const QString& keyPath, const QString& valueName,
                 const std::function<DWORD(bool found, DWORD old)>& change, DWORD* result) {
    HKEY root;
    if (!splitKeyPath(keyPath, &root, nullptr)) return ERROR_INVALID_PARAMETER;
    Update update(root);
    if (update.status() != ERROR_SUCCESS) return update.status();
    DWORD old = 0;
    // A missing value, or one that is not a 4-byte REG_DWORD, gives `found` false and `old` 0. A
    // counter returning old + 1 then starts at 1, and a value of another type is overwritten.
    const bool found = readDword(keyPath, valueName, &old);
    const DWORD value = change(found, old);
    const LONG rc = writeDword(keyPath, valueName, value);
    // Runs even if the write failed, to end the batch; the write's own error is the one returned
    // first. *result is set only after a successful commit.
    const LONG committed = update.commit();
    if (rc != ERROR_SUCCESS) return rc;
    if (committed != ERROR_SUCCESS) return committed;
    if (result) *result = value;
    return ERROR_SUCCESS;
}

LONG exportHive(HKEY root, QByteArray* text) {
    if (!text) return ERROR_INVALID_PARAMETER;
    detail::TextKey top;
    const LONG rc = withKey(root, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, Access::Read,
                            [&](HiveStore& store, HiveStore::Id id, const HandleInfo& info,
                                bool&) {
                                // Only a whole hive can be exported. A handle opened with an empty
                                // sub key also has an empty path and is accepted like the root
                                // itself.
                                if (!info.path.isEmpty() || id != HiveStore::kRoot)
                                    return ERROR_INVALID_PARAMETER;
                                store.load(&top);
                                return ERROR_SUCCESS;
                            });
    // The text is built after withKey has returned, so the mutex and the transaction are not held
    // during the formatting.
    if (rc != ERROR_SUCCESS) return rc;
    *text = detail::writeTextHive(top);
    return ERROR_SUCCESS;
}

QString ExpandEnvironmentStrings(const QString& text) {
    QString out;
    qsizetype i = 0;
    // With DIR set to /tmp, %DIR%/x becomes /tmp/x. An unset name and %% stay as they are, and
    // inserted text is not searched again. A closing sign never opens the next name: in %A%B% with
    // A unset, %A% is copied and B% is left as plain text.
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) break;
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        const QByteArray key = name.toLocal8Bit();
        if (!name.isEmpty() && qEnvironmentVariableIsSet(key.constData()))
            out += qEnvironmentVariable(key.constData());
        else
            out += text.mid(open, close - open + 1);
        i = close + 1;
    }
    out += text.mid(i);
    return out;
}

// ---------------------------------------------------------------------------
// Convenience functions.

bool parseRoot(const QString& name, HKEY* root) {
    // Only the full names match, in upper or lower case; a short form such as HKLM is not known
    // here.
    for (int i = 0; i < kHiveCount; ++i) {
        if (name.compare(QLatin1String(kRootNames[i]), Qt::CaseInsensitive) == 0) {
            if (root) *root = HKEY_CLASSES_ROOT + HKEY(i);
            return true;
        }
    }
    return false;
}

// HKEY_CURRENT_USER\A\B gives that root and A\B; the root name alone gives an empty sub key,
// meaning the root itself. Either output may be null, and neither is written when the root name is
// unknown.
bool splitKeyPath(const QString& keyPath, HKEY* root, QString* subKey) {
    const qsizetype slash = keyPath.indexOf(QLatin1Char('\\'));
    HKEY found = 0;
    if (!parseRoot(slash < 0 ? keyPath : keyPath.left(slash), &found)) return false;
    if (root) *root = found;
    if (subKey) *subKey = slash < 0 ? QString() : keyPath.mid(slash + 1);
    return true;
}

bool readString(const QString& keyPath, const QString& valueName, QString* out) {
    return readString(keyPath, valueName, out, nullptr);
}

bool readString(const QString& keyPath, const QString& valueName, QString* out, DWORD* type) {
    DWORD stored = REG_NONE;
    QByteArray data;
    if (!readRaw(keyPath, valueName, &stored, &data) || !isTextType(stored)) return false;
    // Text ends at the first zero byte, or at the end of the data if there is none. For
    // REG_MULTI_SZ this returns just the first string of the list.
    const qsizetype zero = data.indexOf('\0');
    if (out) *out = QString::fromLatin1(zero < 0 ? data : data.left(zero));
    if (type) *type = stored;
    return true;
}

// Tells beforehand whether writeString would keep the text intact: é (0xE9) fits into one byte, €
// (0x20AC) does not and would be stored as a question mark.
bool fitsText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

LONG writeString(const QString& keyPath, const QString& valueName, const QString& value,
                 DWORD type) {
    QByteArray bytes = value.toLatin1();  // characters above 255 become '?'
    // The terminator is stored with the text, so abc takes 4 bytes. REG_MULTI_SZ gets a second
    // zero to end the list, making 5; for several strings the caller puts the zeros between them
    // into `value`.
    bytes += '\0';
    if (type == REG_MULTI_SZ) bytes += '\0';
    return writeRaw(keyPath, valueName, type, bytes);
}

bool readDword(const QString& keyPath, const QString& valueName, DWORD* out) {
    DWORD type = REG_NONE;
    QByteArray data;
    if (!readRaw(keyPath, valueName, &type, &data) || type != REG_DWORD || data.size() != 4)
        return false;
    // Copies the bytes in the machine's own order, the same way writeDword stores them.
    if (out) std::memcpy(out, data.constData(), 4);
    return true;
}

LONG writeDword(const QString& keyPath, const QString& valueName, DWORD value) {
    return writeRaw(keyPath, valueName, REG_DWORD,
                    QByteArray(reinterpret_cast<const char*>(&value), 4));
}

// Also false when the path is malformed or the hive cannot be read, so false does not prove that
// the key is missing.
bool keyExists(const QString& keyPath) {
    HKEY root;
    QString sub;
    if (!splitKeyPath(keyPath, &root, &sub)) return false;
    HKEY key;
    if (RegOpenKeyEx(root, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// A path that names only a root leaves `sub` empty, which RegDeleteKey refuses, so a whole hive
// cannot be deleted this way.
LONG deleteKeyTree(const QString& keyPath) {
    HKEY root;
    QString sub;
    if (!splitKeyPath(keyPath, &root, &sub)) return ERROR_INVALID_PARAMETER;
    return RegDeleteKey(root, sub);
}

QStringList subKeys(const QString& keyPath) {
    QStringList out;
    HKEY root;
    QString sub;
    if (!splitKeyPath(keyPath, &root, &sub)) return out;
    HKEY key;
    if (RegOpenKeyEx(root, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    // Any error ends the list, not only the end of the keys. Each index is a read of its own, so
    // the result is not a snapshot if someone writes meanwhile.
    for (DWORD i = 0;; ++i) {
        QString name;
        // Set anew in each round, because the call replaces it with the length of the name. Left
        // at 5 after a name of 5 characters, it would make the next name of 5 or more fail and cut
        // the list short.
        DWORD size = 0x7FFFFFFF;
        if (RegEnumKeyEx(key, i, &name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        out << name;
    }
    RegCloseKey(key);
    return out;
}

}  // namespace reg
