// The registry's SQLite store of a hive ("<ROOT NAME>.hive"), opened as the
// registry opens it. A file either opens or is refused as damaged
// (ERROR_BADDB, nothing written); a damage that only a query finds is
// reported by that query as a DbError, never by a crash. A hive that reads
// is written key by key and value by value into a new store, which reads
// back as the same keys and values (the same text export), and a second
// export of an unchanged hive gives the same bytes.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include <registry/HiveStore.h>
#include <registry/TextHive.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <set>

namespace {

using namespace reg;
using namespace reg::detail;

void removeStore(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".new", ".txt"}) QFile::remove(path + QLatin1StringView(suffix));
}

// Keys or values whose names differ only in case cannot live in one
// store (its unique indexes fold the case); such a file is read but not
// written back.
bool foldedNamesUnique(const TextKey& k)
{
    std::set<QString> kids, values;
    for (const auto& v : k.values)
        if (!values.insert(v.name.toCaseFolded()).second) return false;
    for (const auto& c : k.kids)
        if (!kids.insert(c->name.toCaseFolded()).second || !foldedNamesUnique(*c)) return false;
    return true;
}

void writeInto(HiveStore& store, HiveStore::Id id, const TextKey& k)
{
    for (const auto& v : k.values) store.setValue(id, v.name, v.type, v.data);
    for (const auto& c : k.kids) writeInto(store, store.addChild(id, c->name), *c);
}

// Reads the whole store at `path`; false when it is refused or a query
// finds it damaged.
bool readStore(const QString& path, TextKey* root, LONG* status = nullptr)
{
    HiveStore store(path);
    const LONG r = store.sync(false, true);
    if (status) *status = r;
    if (r != ERROR_SUCCESS) return false;
    try {
        store.begin(false);
        store.load(root);
        // The enumerations the registry answers from agree with the load.
        std::function<void(HiveStore::Id, const TextKey&)> walk = [&](HiveStore::Id id, const TextKey& k) {
            kxfuzz::expect(store.childNames(id)->size() == qsizetype(k.kids.size()) &&
                               store.values(id)->size() == k.values.size(),
                           "the enumeration of a key differs from the load");
        };
        if (store.isOpen()) walk(HiveStore::kRoot, *root);
        store.commit();
    } catch (const DbError&) {
        store.rollback();
        return false;
    }
    return true;
}

// A small hive of the registry's own making, for the first run's seeds.
void writeOwnSeed()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const QString path = kxfuzz::scratchFolder() + QStringLiteral("/seed.hive");
    removeStore(path);
    {
        HiveStore store(path);
        if (store.sync(true, true) != ERROR_SUCCESS) return;
        store.begin(true);
        const auto software = store.addChild(HiveStore::kRoot, QStringLiteral("Software"));
        const auto product = store.addChild(software, QStringLiteral("Kestrix"));
        store.setValue(product, QString(), REG_SZ, QByteArray("Kestrix\0", 8));
        store.setValue(product, QStringLiteral("Count"), REG_DWORD, QByteArray("\x07\0\0\0", 4));
        store.setValue(product, QStringLiteral("Blob"), REG_BINARY, QByteArray("\x01\x02\x03", 3));
        store.addChild(product, QStringLiteral("Recent Files"));
        store.commit();
    }
    kxfuzz::writeSeed(QStringLiteral("own.hive"), kxfuzz::readFile(path));
    removeStore(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    writeOwnSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kxfuzz::scratchFolder() + QStringLiteral("/input.hive");
    removeStore(path);
    kxfuzz::writeScratch(QStringLiteral("input.hive"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TextKey root;
    LONG status = ERROR_SUCCESS;
    if (!readStore(path, &root, &status)) {
        kxfuzz::expect(status == ERROR_SUCCESS || status == ERROR_BADDB, "a hive file gave another status than damaged");
        removeStore(path);
        return 0;
    }
    removeStore(path);
    const QByteArray text = writeTextHive(root);
    kxfuzz::expect(writeTextHive(root) == text, "an unchanged hive exports other bytes");
    if (!foldedNamesUnique(root)) return 0;

    // Written into a new store, the hive reads back as it is.
    const QString fresh = kxfuzz::scratchFolder() + QStringLiteral("/fresh.hive");
    removeStore(fresh);
    {
        HiveStore store(fresh);
        kxfuzz::expect(store.sync(true, true) == ERROR_SUCCESS, "a new hive file cannot be made");
        try {
            store.begin(true);
            writeInto(store, HiveStore::kRoot, root);
            store.commit();
        } catch (const DbError& e) {
            store.rollback();
            kxfuzz::broken("a hive that reads cannot be written", QString::number(e.code));
        }
    }
    TextKey again;
    kxfuzz::expect(readStore(fresh, &again), "a written hive does not read back");
    kxfuzz::expect(writeTextHive(again) == text, "a written hive reads back with other keys or values");
    removeStore(fresh);
    return 0;
}
