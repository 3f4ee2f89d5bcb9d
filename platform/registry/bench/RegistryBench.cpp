// Registry against raw SQLite doing the same durable work:
//   - one write (a value set in a key of its own) into a hive that already
//     holds 100,000 keys, each write committed and synced on its own;
//   - reads of a value among 10,000 sibling keys under one parent;
//   - reads of one value among the 10,000 values of one open key;
//   - enumerating the 10,000 siblings, one call per subkey (per subkey);
//   - the first read of a new process from the 100,000-key hive (opening
//     and checking the file included; the peer opens its database in this
//     process, with nothing of it cached).
// The peer keeps the same data in one SQLite table per kind of row (keys by
// parent and case-folded name, values by key and case-folded name) in WAL
// mode with full synchronisation, one transaction per write. Each figure is
// the median of several runs; the ratio is registry / peer.
//
// Usage: bench_registry [runs]   (default 5)

#include "registry/Registry.h"

#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHiveKeys = 100000;   // keys in the hive written to
constexpr int kFanOut = 1000;       // children per parent when filling it
constexpr int kWrites = 20;         // durable writes timed per run
constexpr int kSiblings = 10000;    // siblings read among
constexpr int kReads = 10000;       // reads timed per run

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds per operation of `op` called `n` times.
double perOp(int n, const std::function<void(int)>& op) {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) op(i);
    return std::chrono::duration<double>(Clock::now() - t0).count() / n;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_registry: %s failed\n", what);
        std::exit(1);
    }
}

// ---------------------------------------------------------------------------
// The peer: the same rows in plain SQLite.

class Peer {
public:
    explicit Peer(const QString& file) {
        check(sqlite3_open(file.toUtf8().constData(), &db_) == SQLITE_OK, "sqlite3_open");
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
             "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
             " name TEXT NOT NULL, fold TEXT NOT NULL);"
             "CREATE UNIQUE INDEX keys_name ON keys(parent, fold);"
             "CREATE TABLE vals(key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
             " type INTEGER NOT NULL, data BLOB);"
             "CREATE UNIQUE INDEX vals_name ON vals(key, fold);");
        insertKey_ = prepare("INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, lower(?2))");
        findKey_ = prepare("SELECT id FROM keys WHERE parent=?1 AND fold=lower(?2)");
        setValue_ = prepare(
            "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, lower(?2), 4, ?3)"
            " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
        getValue_ = prepare("SELECT type, data FROM vals WHERE key=?1 AND fold=lower(?2)");
        listKeys_ = prepare("SELECT name FROM keys WHERE parent=?1 ORDER BY id");
    }
    ~Peer() {
        for (sqlite3_stmt* s : {insertKey_, findKey_, setValue_, getValue_, listKeys_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
    }
    sqlite3_int64 addKey(sqlite3_int64 parent, const QByteArray& name) {
        sqlite3_bind_int64(insertKey_, 1, parent);
        sqlite3_bind_text(insertKey_, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        check(sqlite3_step(insertKey_) == SQLITE_DONE, "insert key");
        sqlite3_reset(insertKey_);
        return sqlite3_last_insert_rowid(db_);
    }
    sqlite3_int64 findKey(sqlite3_int64 parent, const QByteArray& name) {
        sqlite3_bind_int64(findKey_, 1, parent);
        sqlite3_bind_text(findKey_, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_int64 id = -1;
        if (sqlite3_step(findKey_) == SQLITE_ROW) id = sqlite3_column_int64(findKey_, 0);
        sqlite3_reset(findKey_);
        return id;
    }
    void setValue(sqlite3_int64 key, const QByteArray& name, uint32_t value) {
        sqlite3_bind_int64(setValue_, 1, key);
        sqlite3_bind_text(setValue_, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(setValue_, 3, &value, 4, SQLITE_STATIC);
        check(sqlite3_step(setValue_) == SQLITE_DONE, "set value");
        sqlite3_reset(setValue_);
    }
    bool getValue(sqlite3_int64 key, const QByteArray& name, uint32_t* value) {
        sqlite3_bind_int64(getValue_, 1, key);
        sqlite3_bind_text(getValue_, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        bool found = sqlite3_step(getValue_) == SQLITE_ROW;
        if (found) std::memcpy(value, sqlite3_column_blob(getValue_, 1), 4);
        sqlite3_reset(getValue_);
        return found;
    }
    // Reads the names of a key's children in the order of creation.
    int countChildren(sqlite3_int64 parent) {
        sqlite3_bind_int64(listKeys_, 1, parent);
        int n = 0;
        while (sqlite3_step(listKeys_) == SQLITE_ROW)
            if (sqlite3_column_bytes(listKeys_, 0) > 0) ++n;
        sqlite3_reset(listKeys_);
        return n;
    }
    // Opens the key at a path of names, as a registry call resolves its path.
    sqlite3_int64 resolve(const std::vector<QByteArray>& path) {
        sqlite3_int64 id = 0;
        for (const QByteArray& n : path)
            if ((id = findKey(id, n)) < 0) return -1;
        return id;
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) == SQLITE_OK,
              sql);
        return s;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertKey_ = nullptr;
    sqlite3_stmt* findKey_ = nullptr;
    sqlite3_stmt* setValue_ = nullptr;
    sqlite3_stmt* getValue_ = nullptr;
    sqlite3_stmt* listKeys_ = nullptr;
};

QString keyName(int i) { return QStringLiteral("Key%1").arg(i); }
QString groupName(int i) { return QStringLiteral("Group%1").arg(i); }

// ---------------------------------------------------------------------------
// Durable single writes into a hive of kHiveKeys keys.

void fillRegistry(const QString& root) {
    qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
    const QString base = QStringLiteral("HKEY_CURRENT_USER\\Bench\\");
    reg::WriteBatch batch;
    for (int i = 0; i < kHiveKeys; ++i)
        check(reg::writeDword(base + groupName(i / kFanOut) + QLatin1Char('\\') + keyName(i),
                              QStringLiteral("N"), reg::DWORD(i)) == reg::ERROR_SUCCESS,
              "fill hive");
    check(batch.commit() == reg::ERROR_SUCCESS, "commit fill");
}

void fillPeer(Peer& peer) {
    peer.exec("BEGIN");
    const sqlite3_int64 bench = peer.addKey(0, "Bench");
    sqlite3_int64 group = 0;
    for (int i = 0; i < kHiveKeys; ++i) {
        if (i % kFanOut == 0) group = peer.addKey(bench, groupName(i / kFanOut).toUtf8());
        peer.setValue(peer.addKey(group, keyName(i).toUtf8()), "N", uint32_t(i));
    }
    peer.exec("COMMIT");
}

// One durable write each: the value of a new key of its own.
void registryWrite(const QString& root, int run, int i) {
    qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Bench\\Fresh%1\\Key%2").arg(run).arg(i);
    check(reg::writeDword(key, QStringLiteral("N"), reg::DWORD(i)) == reg::ERROR_SUCCESS, "write");
}

// The same steps as the registry's write: find or create each key of the
// path, then set the value, in one durable transaction.
void peerWrite(Peer& peer, int run, int i) {
    peer.exec("BEGIN IMMEDIATE");
    const std::vector<QByteArray> path = {"Bench", QStringLiteral("Fresh%1").arg(run).toUtf8(),
                                          keyName(i).toUtf8()};
    sqlite3_int64 id = 0;
    for (const QByteArray& n : path) {
        const sqlite3_int64 found = peer.findKey(id, n);
        id = found >= 0 ? found : peer.addKey(id, n);
    }
    peer.setValue(id, "N", uint32_t(i));
    peer.exec("COMMIT");
}

// Seconds per write of each, the writes taking turns so that both meet the
// same state of the disk.
std::pair<double, double> writes(const QString& root, Peer& peer, int run) {
    if (run == 0) {
        fillRegistry(root);
        fillPeer(peer);
    }
    double registry = 0, sqlite = 0;
    for (int i = 0; i < kWrites; ++i) {
        registry += perOp(1, [&](int) { registryWrite(root, run, i); });
        sqlite += perOp(1, [&](int) { peerWrite(peer, run, i); });
    }
    return {registry / kWrites, sqlite / kWrites};
}

// ---------------------------------------------------------------------------
// Reads among kSiblings siblings.

double registryReads(const QString& root, int run) {
    qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
    const QString base = QStringLiteral("HKEY_CURRENT_USER\\Siblings\\");
    if (run == 0) {
        reg::WriteBatch batch;
        for (int i = 0; i < kSiblings; ++i)
            check(reg::writeDword(base + keyName(i), QStringLiteral("N"), reg::DWORD(i)) ==
                      reg::ERROR_SUCCESS,
                  "fill siblings");
        check(batch.commit() == reg::ERROR_SUCCESS, "commit siblings");
    }
    return perOp(kReads, [&](int i) {
        reg::DWORD n = 0;
        const int k = (i * 7919) % kSiblings;
        check(reg::readDword(base + keyName(k), QStringLiteral("n"), &n) && n == reg::DWORD(k),
              "read");
    });
}

double peerReads(Peer& peer, int run) {
    if (run == 0) {
        peer.exec("BEGIN");
        const sqlite3_int64 parent = peer.addKey(0, "Siblings");
        for (int i = 0; i < kSiblings; ++i)
            peer.setValue(peer.addKey(parent, keyName(i).toUtf8()), "N", uint32_t(i));
        peer.exec("COMMIT");
    }
    return perOp(kReads, [&](int i) {
        const int k = (i * 7919) % kSiblings;
        uint32_t n = 0;
        const sqlite3_int64 id = peer.resolve({"Siblings", keyName(k).toUtf8()});
        check(id >= 0 && peer.getValue(id, "n", &n) && n == uint32_t(k), "peer read");
    });
}

// The first read of a process of its own (started anew, so that nothing of
// this process is inherited): this program with --first-read, which
// prints the seconds the read took.
double registryFirstRead(const QString& self, const QString& root) {
    const QByteArray command = "KESTRIX_REGISTRY='" + root.toLocal8Bit() + "' '" +
                               self.toLocal8Bit() + "' --first-read";
    FILE* child = ::popen(command.constData(), "r");
    check(child != nullptr, "start a process");
    double seconds = -1;
    check(std::fscanf(child, "%lf", &seconds) == 1, "the process's figure");
    ::pclose(child);
    return seconds;
}

int firstRead() {
    const auto t0 = Clock::now();
    reg::DWORD n = 0;
    check(reg::readDword(QStringLiteral("HKEY_CURRENT_USER\\Bench\\Group7\\Key7007"),
                         QStringLiteral("N"), &n) && n == 7007,
          "first read");
    std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - t0).count());
    return 0;
}

// The same for the peer: opening the database and one query along the path.
double peerFirstRead(const QString& file) {
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK, "peer open");
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT v.data FROM keys a JOIN keys b ON b.parent=a.id"
                             " JOIN keys c ON c.parent=b.id JOIN vals v ON v.key=c.id"
                             " WHERE a.parent=0 AND a.fold='bench' AND b.fold='group7'"
                             " AND c.fold='key7007' AND v.fold='n'",
                             -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW,
          "peer first read");
    sqlite3_finalize(s);
    sqlite3_close(db);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double registryValueReads(const QString& root, int run) {
    qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
    if (run == 0) {
        reg::WriteBatch batch;
        for (int i = 0; i < kSiblings; ++i)
            check(reg::writeDword(QStringLiteral("HKEY_CURRENT_USER\\Values"), keyName(i),
                                  reg::DWORD(i)) == reg::ERROR_SUCCESS,
                  "fill values");
        check(batch.commit() == reg::ERROR_SUCCESS, "commit values");
    }
    reg::HKEY key = 0;
    check(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, QStringLiteral("Values"), 0, reg::KEY_READ,
                            &key) == reg::ERROR_SUCCESS,
          "open values");
    const double seconds = perOp(kReads, [&](int i) {
        const int k = (i * 7919) % kSiblings;
        reg::DWORD n = 0, size = 4;
        check(reg::RegQueryValueEx(key, keyName(k), nullptr, nullptr,
                                   reinterpret_cast<uint8_t*>(&n), &size) == reg::ERROR_SUCCESS &&
                  n == reg::DWORD(k),
              "read value");
    });
    reg::RegCloseKey(key);
    return seconds;
}

double peerValueReads(Peer& peer, int run) {
    if (run == 0) {
        peer.exec("BEGIN");
        const sqlite3_int64 parent = peer.addKey(0, "Values");
        for (int i = 0; i < kSiblings; ++i) peer.setValue(parent, keyName(i).toUtf8(), uint32_t(i));
        peer.exec("COMMIT");
    }
    return perOp(kReads, [&](int i) {
        const int k = (i * 7919) % kSiblings;
        uint32_t n = 0;
        const sqlite3_int64 id = peer.resolve({"Values"});
        check(id >= 0 && peer.getValue(id, keyName(k).toUtf8(), &n) && n == uint32_t(k),
              "peer value read");
    });
}

double registryEnumeration(const QString& root) {
    qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
    const double seconds = perOp(1, [](int) {
        check(reg::subKeys(QStringLiteral("HKEY_CURRENT_USER\\Siblings")).size() == kSiblings,
              "enumerate");
    });
    return seconds / kSiblings;
}

double peerEnumeration(Peer& peer) {
    const sqlite3_int64 parent = peer.resolve({"Siblings"});
    return perOp(1, [&](int) { check(peer.countChildren(parent) == kSiblings, "peer enumerate"); }) /
           kSiblings;
}

void report(const char* what, double figure, double peer, const char* unit, double scale) {
    std::printf("%-44s %10.2f %s   sqlite %10.2f %s   ratio %6.2f\n", what, figure * scale, unit,
                peer * scale, unit, figure / peer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first-read") == 0) return firstRead();
    const QString self = QString::fromLocal8Bit(argv[0]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    check(dir.isValid(), "temporary folder");
    const QString writeRoot = dir.path() + QStringLiteral("/writes");
    const QString readRoot = dir.path() + QStringLiteral("/reads");

    std::vector<double> regW, peerW, regR, peerR, regV, peerV, regE, peerE, regO, peerO;
    {
        Peer writePeer(dir.path() + QStringLiteral("/peer-writes.db"));
        Peer reads(dir.path() + QStringLiteral("/peer-reads.db"));
        for (int run = 0; run < runs; ++run) {
            const auto [registry, sqlite] = writes(writeRoot, writePeer, run);
            regW.push_back(registry);
            peerW.push_back(sqlite);
            regR.push_back(registryReads(readRoot, run));
            peerR.push_back(peerReads(reads, run));
            regV.push_back(registryValueReads(readRoot, run));
            peerV.push_back(peerValueReads(reads, run));
            regE.push_back(registryEnumeration(readRoot));
            peerE.push_back(peerEnumeration(reads));
            regO.push_back(registryFirstRead(self, writeRoot));
            peerO.push_back(peerFirstRead(dir.path() + QStringLiteral("/peer-writes.db")));
        }
    }
    std::printf("registry vs SQLite, median of %d runs\n", runs);
    report("one durable write into a 100,000-key hive", median(regW), median(peerW), "ms", 1e3);
    report("one read among 10,000 sibling keys", median(regR), median(peerR), "us", 1e6);
    report("one read among 10,000 values of a key", median(regV), median(peerV), "us", 1e6);
    report("enumerating 10,000 siblings, per subkey", median(regE), median(peerE), "us", 1e6);
    report("first read of a new process, 100,000 keys", median(regO), median(peerO), "ms", 1e3);
    return 0;
}
