// The registry's storage: migration of text hives, limits, atomic updates
// across processes, waiting for other processes' locks, the text export,
// and kills at every write step of one operation.

#include "registry/FaultInjection.h"
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace reg;

namespace {

class HiveStorageTest : public ::testing::Test {
public:
    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("KESTRIX_REGISTRY"); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

// "ok" from the database's full integrity check of a hive file.
QString integrity(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    sqlite3_stmt* s = nullptr;
    QString result = QStringLiteral("no answer");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

int waitChild(pid_t pid);

// Runs `fn` in a child process: 0 when it returned true, 1 when false.
int inChild(const std::function<bool()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) _exit(fn() ? 0 : 1);
    return pid < 0 ? -1 : waitChild(pid);
}

int waitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const QByteArray kLegacyHive =
    "KESTRIX-REGISTRY-HIVE 1 7\n"
    "K @\n"
    "V Root 1 s:top%00\n"
    "K Software\n"
    "K Software\\Dravonix\n"
    "V Count 4 d:41\n"
    "V @ 1 s:default%20text%00\n"
    "V Bytes 3 x:00ff10\n"
    "K Software\\Dravonix\\Zeta\n"
    "K Software\\Dravonix\\alpha\n"
    "END\n";

}  // namespace

TEST_F(HiveStorageTest, TextHiveIsMigratedOnceAndKeptAsBackup) {
    const QString file = path("HKEY_CURRENT_USER.hive");
    writeFile(file, kLegacyHive);
    // A temporary copy left by a killed writer of the text form.
    writeFile(path("HKEY_CURRENT_USER.hive.a1B2c3"), "KESTRIX-REGISTRY-HIVE 1 6\n");

    DWORD n = 0;
    ASSERT_TRUE(readDword("HKEY_CURRENT_USER\\software\\DRAVONIX", "count", &n));
    EXPECT_EQ(n, 41u);
    QString text;
    ASSERT_TRUE(readString("HKEY_CURRENT_USER\\Software\\Dravonix", "", &text));
    EXPECT_EQ(text, "default text");
    ASSERT_TRUE(readString("HKEY_CURRENT_USER", "Root", &text));
    EXPECT_EQ(text, "top");
    EXPECT_EQ(subKeys("HKEY_CURRENT_USER\\Software\\Dravonix"), (QStringList{"Zeta", "alpha"}));

    EXPECT_TRUE(readFile(file).startsWith("SQLite format 3"));
    EXPECT_EQ(readFile(file + ".txt"), kLegacyHive);
    EXPECT_FALSE(QFile::exists(path("HKEY_CURRENT_USER.hive.a1B2c3")));
    EXPECT_FALSE(QFile::exists(file + ".new"));
    EXPECT_EQ(integrity(file), "ok");

    // Once migrated, the database is the hive: the backup is not read again.
    writeFile(file + ".txt", "changed");
    ASSERT_EQ(writeDword("HKEY_CURRENT_USER\\Software\\Dravonix", "Count", 42), ERROR_SUCCESS);
    EXPECT_EQ(inChild([] {
                  DWORD v = 0;
                  return readDword("HKEY_CURRENT_USER\\Software\\Dravonix", "Count", &v) && v == 42;
              }),
              0);
}

TEST_F(HiveStorageTest, DamagedTextHiveIsRefusedAndNotMigrated) {
    const QString file = path("HKEY_LOCAL_MACHINE.hive");
    const QByteArray damaged = QByteArray(kLegacyHive).replace("d:41", "d:4x1");
    writeFile(file, damaged);
    EXPECT_FALSE(keyExists("HKEY_LOCAL_MACHINE\\Software"));
    EXPECT_EQ(writeDword("HKEY_LOCAL_MACHINE\\X", "N", 1), ERROR_BADDB);
    EXPECT_EQ(readFile(file), damaged);
    EXPECT_FALSE(QFile::exists(file + ".txt"));
    EXPECT_FALSE(QFile::exists(file + ".new"));
}

TEST_F(HiveStorageTest, NewKeysKeepThePlatformsLimitsAndOldHivesStillLoad) {
    const QString name255(255, QLatin1Char('a')), name256(256, QLatin1Char('b'));
    QStringList deep;
    for (int i = 0; i < 512; ++i) deep << QStringLiteral("L%1").arg(i);
    const QString deepPath = "HKEY_CURRENT_USER\\" + deep.join('\\');

    const struct {
        QString key;
        LONG rc;
    } cases[] = {
        {"HKEY_CURRENT_USER\\" + name255, ERROR_SUCCESS},
        {"HKEY_CURRENT_USER\\" + name256, ERROR_INVALID_PARAMETER},
        {"HKEY_CURRENT_USER\\ok\\" + name256 + "\\below", ERROR_INVALID_PARAMETER},
        {deepPath, ERROR_SUCCESS},
        {deepPath + "\\L512", ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeDword(c.key, "N", 1), c.rc) << c.key.left(60).toStdString();
        EXPECT_EQ(keyExists(c.key), c.rc == ERROR_SUCCESS) << c.key.left(60).toStdString();
    }
    EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\ok"));  // nothing of a refused path stays
    // Relative to an open handle the depth counts from the root too.
    HKEY h = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, deep.join('\\'), 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    HKEY below = 0;
    EXPECT_EQ(RegCreateKeyEx(h, "L512", 0, QString(), 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
              ERROR_FILENAME_EXCED_RANGE);
    RegCloseKey(h);

    // A text hive that holds a longer name and a deeper key still loads,
    // and both can be opened, read and written.
    QByteArray deepLine = "K ";
    for (int i = 0; i < 600; ++i) deepLine += (i ? "\\d" : "d") + QByteArray::number(i);
    const QByteArray legacy = "KESTRIX-REGISTRY-HIVE 1 2\nK @\nK " + name256.toLatin1() +
                              "\nV N 4 d:5\n" + deepLine + "\nV N 4 d:6\nEND\n";
    writeFile(path("HKEY_USERS.hive"), legacy);
    DWORD n = 0;
    EXPECT_TRUE(readDword("HKEY_USERS\\" + name256, "N", &n));
    EXPECT_EQ(n, 5u);
    const QString oldDeep = "HKEY_USERS\\" + QString::fromLatin1(deepLine.mid(2));
    EXPECT_TRUE(readDword(oldDeep, "N", &n));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(writeDword(oldDeep, "N", 7), ERROR_SUCCESS);
    EXPECT_EQ(writeDword(oldDeep + "\\more", "N", 7), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(HiveStorageTest, CountersIncrementedByTwoProcessesLoseNoStep) {
    const QString key = "HKEY_LOCAL_MACHINE\\Software\\Counter";
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < 300; ++i)
                if (updateDword(key, "Level", [](bool, DWORD old) { return old + 1; }) !=
                    ERROR_SUCCESS)
                    ++failures;
            _exit(failures ? 1 : 0);
        }
    }
    for (pid_t child : children) EXPECT_EQ(waitChild(child), 0);
    DWORD n = 0;
    ASSERT_TRUE(readDword(key, "Level", &n));
    EXPECT_EQ(n, 600u);

    // The change sees whether the value was there.
    DWORD result = 0;
    EXPECT_EQ(updateDword(key, "Fresh", [](bool found, DWORD old) { return found ? old + 1 : 100; },
                          &result),
              ERROR_SUCCESS);
    EXPECT_EQ(result, 100u);
    EXPECT_EQ(updateDword("NO_SUCH_ROOT\\x", "v", [](bool, DWORD) { return 1u; }),
              ERROR_INVALID_PARAMETER);
}

TEST_F(HiveStorageTest, WaitingForAnotherProcessesLockStallsNoOtherThread) {
    ASSERT_EQ(writeDword("HKEY_CURRENT_USER\\Busy", "N", 1), ERROR_SUCCESS);
    // Another process holds the hive's lock for a while.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(QFile::encodeName(path("HKEY_CURRENT_USER.lock")).constData(),
                              O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
        if (::write(ready[1], "x", 1) != 1) _exit(1);
        ::usleep(1500 * 1000);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        EXPECT_EQ(writeDword("HKEY_CURRENT_USER\\Busy", "N", 2), ERROR_SUCCESS);
        writerDone = true;
    });
    ::usleep(100 * 1000);  // the writer now waits for the lock
    const auto t0 = std::chrono::steady_clock::now();
    DWORD n = 0;
    EXPECT_TRUE(readDword("HKEY_CURRENT_USER\\Busy", "N", &n));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(writeDword("HKEY_LOCAL_MACHINE\\Other", "N", 3), ERROR_SUCCESS);
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(waited, std::chrono::milliseconds(700));
    EXPECT_FALSE(writerDone.load());
    writer.join();
    EXPECT_EQ(waitChild(holder), 0);
    ASSERT_TRUE(readDword("HKEY_CURRENT_USER\\Busy", "N", &n));
    EXPECT_EQ(n, 2u);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(HiveStorageTest, EnumerationSeesEveryChangeWhoeverMadeIt) {
    const QString key = "HKEY_CURRENT_USER\\List";
    ASSERT_EQ(writeDword(key + "\\A", "N", 1), ERROR_SUCCESS);
    ASSERT_EQ(writeDword(key, "V1", 1), ERROR_SUCCESS);
    auto values = [&] {
        QStringList names;
        HKEY h = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "List", 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
        for (DWORD i = 0;; ++i) {
            QString name;
            DWORD size = 256;
            if (RegEnumValue(h, i, &name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names << name;
        }
        RegCloseKey(h);
        return names;
    };
    EXPECT_EQ(subKeys(key), QStringList{"A"});
    EXPECT_EQ(values(), QStringList{"V1"});

    // Another process.
    EXPECT_EQ(inChild([&] {
                  return writeDword(key + "\\B", "N", 1) == ERROR_SUCCESS &&
                         writeDword(key, "V2", 2) == ERROR_SUCCESS;
              }),
              0);
    EXPECT_EQ(subKeys(key), (QStringList{"A", "B"}));
    EXPECT_EQ(values(), (QStringList{"V1", "V2"}));

    // This process, inside a batch, with a write that fails and is undone.
    {
        WriteBatch batch;
        ASSERT_EQ(deleteKeyTree(key + "\\A"), ERROR_SUCCESS);
        EXPECT_EQ(subKeys(key), QStringList{"B"});
        EXPECT_EQ(writeDword(key + "\\C\\" + QString(256, 'x'), "N", 1), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(subKeys(key), QStringList{"B"});
        HKEY h = 0;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "List", 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValue(h, "v1"), ERROR_SUCCESS);
        RegCloseKey(h);
        EXPECT_EQ(values(), QStringList{"V2"});
        ASSERT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(subKeys(key), QStringList{"B"});
    EXPECT_EQ(values(), QStringList{"V2"});
}

TEST_F(HiveStorageTest, ExportGivesTheTextFormThatMigratesBackToTheSameHive) {
    ASSERT_EQ(writeString("HKEY_CLASSES_ROOT\\A\\B", "Name", "x y%z"), ERROR_SUCCESS);
    ASSERT_EQ(writeDword("HKEY_CLASSES_ROOT\\A", "", 7), ERROR_SUCCESS);
    ASSERT_EQ(writeString("HKEY_CLASSES_ROOT\\C", "M", "one", REG_MULTI_SZ), ERROR_SUCCESS);
    QByteArray text;
    ASSERT_EQ(exportHive(HKEY_CLASSES_ROOT, &text), ERROR_SUCCESS);
    EXPECT_EQ(text,
              "KESTRIX-REGISTRY-HIVE 1 1\n"
              "K @\n"
              "K A\n"
              "V @ 4 d:7\n"
              "K A\\B\n"
              "V Name 1 s:x%20y%25z%00\n"
              "K C\n"
              "V M 7 s:one%00%00\n"
              "END\n");

    // The export read in as an old hive gives the same hive.
    QTemporaryDir other;
    QFile f(other.path() + "/HKEY_CLASSES_ROOT.hive");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    qputenv("KESTRIX_REGISTRY", other.path().toLocal8Bit());
    QByteArray again;
    ASSERT_EQ(exportHive(HKEY_CLASSES_ROOT, &again), ERROR_SUCCESS);
    EXPECT_EQ(again, text);

    // A hive without a file exports empty; a key that is no root is refused.
    ASSERT_EQ(exportHive(HKEY_USERS, &text), ERROR_SUCCESS);
    EXPECT_EQ(text, "KESTRIX-REGISTRY-HIVE 1 1\nK @\nEND\n");
    HKEY h = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "A", 0, KEY_READ, &h), ERROR_SUCCESS);
    EXPECT_EQ(exportHive(h, &text), ERROR_INVALID_PARAMETER);
    RegCloseKey(h);
}

// A child process runs `operation` and is ended before its n-th write step,
// for n = 1, 2, ... until it completes. After every kill the hive file is
// whole, passes the integrity check and holds the state before or after the
// operation, and the next process can write to it.
namespace {

struct Scenario {
    const char* what;
    std::function<void()> prepare;    // the state before, in a fresh root
    std::function<bool()> operation;  // true when it succeeded
    std::function<int()> state;       // 0 before, 1 after, else damaged
    bool checkpoints = false;         // the operation folds the log into the file
};

// The bytes the header of a database file gives, or -1 when it is no
// database file whose header gives a valid size.
qint64 headerSize(const QByteArray& head) {
    if (head.size() < 100 || !head.startsWith("SQLite format 3")) return -1;
    auto be32 = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
               (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    if (be32(24) != be32(92)) return -1;
    const quint32 page = (quint32(quint8(head[16])) << 8) | quint32(quint8(head[17]));
    return qint64(page == 1 ? 65536 : page) * be32(28);
}

// The frames in a write-ahead log file.
qint64 logFrames(const QString& log) {
    const QByteArray bytes = HiveStorageTest::readFile(log);
    if (bytes.size() < 32) return 0;
    const qint64 page = (qint64(quint8(bytes[8])) << 24) | (qint64(quint8(bytes[9])) << 16) |
                        (qint64(quint8(bytes[10])) << 8) | qint64(quint8(bytes[11]));
    return (bytes.size() - 32) / (page + 24);
}

// A hive whose log holds one frame less than the engine lets a log grow to
// before it folds the log into the file after a commit (1000 pages): key
// Software\App with N = 1 and, grown in the log only, 60 keys of 1000
// characters each. Built once by a process that ends without closing, so
// that the log stays beside the file; copied into each fresh root.
void prepareFullLog() {
    static QTemporaryDir made;
    static const bool built = [] {
        const QString root = made.path();
        const pid_t pid = fork();
        if (pid == 0) {
            qputenv("KESTRIX_REGISTRY", root.toLocal8Bit());
            const QString key = "HKEY_CURRENT_USER\\Software\\App";
            if (writeDword(key, "N", 1) != ERROR_SUCCESS) _exit(1);
            for (int i = 0; i < 60; ++i)
                if (writeString(key + QStringLiteral("\\K%1").arg(i), "S", QString(1000, 'v')) !=
                    ERROR_SUCCESS)
                    _exit(1);
            // Commits of one page each fill the log to its last frame.
            const QString file = root + "/HKEY_CURRENT_USER.hive";
            sqlite3* db = nullptr;
            if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) _exit(1);
            sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA wal_autocheckpoint=0", nullptr,
                         nullptr, nullptr);
            while (logFrames(file + "-wal") < 999)
                if (sqlite3_exec(db, "PRAGMA user_version=1", nullptr, nullptr, nullptr) !=
                    SQLITE_OK)
                    _exit(1);
            _exit(logFrames(file + "-wal") == 999 ? 0 : 1);
        }
        return pid > 0 && waitChild(pid) == 0;
    }();
    ASSERT_TRUE(built);
    for (const char* suffix : {"", "-wal"})
        HiveStorageTest::writeFile(rootFolder() + "/HKEY_CURRENT_USER.hive" + suffix,
                                   HiveStorageTest::readFile(made.path() +
                                                             "/HKEY_CURRENT_USER.hive" + suffix));
}

std::vector<Scenario> killScenarios() {
    const QString key = "HKEY_CURRENT_USER\\Software\\App";
    auto count = [key]() -> int {
        DWORD n = 0;
        if (!readDword(key, "N", &n)) return keyExists("HKEY_CURRENT_USER") ? 0 : -1;
        return n == 1 ? 0 : n == 2 ? 1 : -1;
    };
    const Scenario scenarios[] = {
        {"one write into an existing hive",
         [key] { ASSERT_EQ(writeDword(key, "N", 1), ERROR_SUCCESS); },
         [key] { return writeDword(key, "N", 2) == ERROR_SUCCESS; }, count},
        {"the first write creates the hive", [] {},
         [key] { return writeDword(key, "N", 2) == ERROR_SUCCESS; },
         [key]() -> int {
             DWORD n = 0;
             if (!readDword(key, "N", &n)) return keyExists(key) ? -1 : 0;
             return n == 2 ? 1 : -1;
         }},
        {"a batch of writes",
         [key] { ASSERT_EQ(writeDword(key, "N", 1), ERROR_SUCCESS); },
         [key] {
             WriteBatch batch;
             for (int i = 0; i < 40; ++i)
                 writeString(key + QStringLiteral("\\K%1").arg(i), "S", QString(200, 'v'));
             writeDword(key, "N", 2);
             return batch.commit() == ERROR_SUCCESS;
         },
         [key, count]() -> int {
             const int c = count();
             const bool all = keyExists(key + "\\K39") && keyExists(key + "\\K0");
             const bool none = !keyExists(key + "\\K0");
             return c == 1 && all ? 1 : c == 0 && none ? 0 : -1;
         }},
        {"migration of a text hive",
         [] {
             HiveStorageTest::writeFile(rootFolder() + "/HKEY_CURRENT_USER.hive",
                       "KESTRIX-REGISTRY-HIVE 1 4\nK @\nK Software\nK Software\\App\n"
                       "V N 4 d:1\nEND\n");
         },
         [] { return keyExists("HKEY_CURRENT_USER\\Software\\App"); },
         [count]() -> int {
             const bool text = HiveStorageTest::readFile(rootFolder() + "/HKEY_CURRENT_USER.hive")
                                   .startsWith("KESTRIX");
             return count() == 0 ? (text ? 0 : 1) : -1;
         }},
        {"a write that folds the log into the file", prepareFullLog,
         [key] { return writeDword(key, "N", 2) == ERROR_SUCCESS; },
         [key, count]() -> int {
             for (int i = 0; i < 60; ++i) {
                 QString text;
                 if (!readString(key + QStringLiteral("\\K%1").arg(i), "S", &text) ||
                     text != QString(1000, 'v'))
                     return -1;
             }
             return count();
         },
         true},
    };
    return {std::begin(scenarios), std::end(scenarios)};
}

class KillTest : public HiveStorageTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(KillTest, AKillAtAnyWriteStepLeavesTheHiveBeforeOrAfter) {
    const std::vector<Scenario> scenarios = killScenarios();
    const Scenario& sc = scenarios.at(size_t(GetParam()));
    long steps = 0, shortFiles = 0;
    bool completed = false;
    for (long n = 1; !completed && n < 500; ++n) {
        QTemporaryDir root;
        qputenv("KESTRIX_REGISTRY", root.path().toLocal8Bit());
        sc.prepare();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            crashBeforeWriteStep(n);
            _exit(sc.operation() ? 0 : 1);
        }
        const int status = waitChild(child);
        ASSERT_TRUE(status == 0 || status == kFaultExitCode)
            << sc.what << " step " << n << " status " << status;
        completed = status == 0;
        const QString file = root.path() + "/HKEY_CURRENT_USER.hive";
        // A kill inside the fold can leave the file shorter than its
        // header says, with the log that completes it beside it.
        const QByteArray bytes = readFile(file);
        if (headerSize(bytes) > bytes.size()) ++shortFiles;
        // Once the operation is done, the fold has put the grown pages in.
        if (completed && sc.checkpoints) {
            EXPECT_GE(bytes.size(), 60 * 1000) << sc.what;
        }
        if (QFile::exists(file) && !readFile(file).startsWith("KESTRIX")) {
            EXPECT_EQ(integrity(file), "ok") << sc.what << " step " << n;
        }
        // Judged by a process of its own, as the next user would.
        const int state = inChild([&] {
            const int st = sc.state();
            return completed ? st == 1 : st == 0 || st == 1;
        });
        EXPECT_EQ(state, 0) << sc.what << " after a kill before step " << n;
        EXPECT_EQ(inChild([] { return writeDword("HKEY_CURRENT_USER\\Next", "N", 1) ==
                                      ERROR_SUCCESS; }),
                  0)
            << sc.what << " step " << n;
        // The next writer left no companion of a killed one behind.
        EXPECT_FALSE(QFile::exists(file + ".new")) << sc.what << " step " << n;
        steps = n;
    }
    EXPECT_TRUE(completed) << sc.what;
    std::printf("%s: killed before each of %ld write steps\n", sc.what, steps - 1);
    EXPECT_GT(steps, 1) << sc.what;  // the operation wrote in several steps
    if (sc.checkpoints) {
        // Kills met the file part-written by the fold.
        EXPECT_GT(shortFiles, 0) << sc.what;
    }
    qputenv("KESTRIX_REGISTRY", dir.path().toLocal8Bit());
}

std::string operationName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"OneWrite", "FirstWrite", "Batch", "Migration",
                                        "Checkpoint"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Operations, KillTest, ::testing::Values(0, 1, 2, 3, 4),
                         operationName);
