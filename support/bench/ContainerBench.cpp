// Collection and Dictionary against std::map with the same key comparison:
// n keys added in ascending order, as "Form_1", "Form_2"..., and in random
// order, then every key looked up; and a positional Find(i) after every Add
// (at most 100,000 of them).
//
// Usage: bench_containers [keys] [runs]

#include "BenchSupport.h"

#include <support/Collection.h>
#include <support/Dictionary.h>

#include <QString>
#include <QStringList>

#include <map>
#include <random>

using namespace zkcom;

namespace {

struct KeyLess {
    bool operator()(const QString& a, const QString& b) const { return compareKeys(a, b, true) < 0; }
};

QStringList keysOf(const std::string& order, long n)
{
    QStringList keys;
    keys.reserve(n);
    if (order == "ascending") {
        for (long i = 0; i < n; ++i) keys << QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0'));
    } else if (order == "Form_n") {
        for (long i = 1; i <= n; ++i) keys << QStringLiteral("Form_%1").arg(i);
    } else {
        std::mt19937_64 rng(12);
        for (long i = 0; i < n; ++i) keys << QStringLiteral("Obj%1_%2").arg(rng() % 1000000007ull).arg(i);
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv)
{
    const long n = zkbench::argument(argc, argv, 1, 1000000);
    const int runs = int(zkbench::argument(argc, argv, 2, 3));
    std::printf("containers: %ld keys, median of %d runs\n", n, runs);

    for (const std::string order : {"ascending", "Form_n", "random"}) {
        const QStringList keys = keysOf(order, n);
        long sink = 0;
        const double mine = zkbench::median(runs, [&] {
            auto c = com::make<Collection>();
            for (const QString& k : keys) c->Add(nullptr, k);
            for (const QString& k : keys) sink += c->Find(com::Variant(k));
        });
        const double peer = zkbench::median(runs, [&] {
            std::map<QString, int32_t, KeyLess> m;
            int32_t id = 0;
            for (const QString& k : keys) m.emplace(k, ++id);
            for (const QString& k : keys) sink += m.find(k)->second;
        });
        zkbench::report("Collection add+find, " + order, mine, "std::map", peer);

        const double dict = zkbench::median(runs, [&] {
            auto d = com::make<Dictionary>();
            for (const QString& k : keys) d->AddReference(k);
            for (const QString& k : keys) sink += d->Find(com::Variant(k));
        });
        zkbench::report("Dictionary add+find, " + order, dict, "std::map", peer);
        const double dictCpu = zkbench::median(runs, [&] {
            auto d = com::make<Dictionary>();
            for (const QString& k : keys) d->AddReference(k);
            for (const QString& k : keys) sink += d->Find(com::Variant(k));
        }, {}, true);
        const double collectionCpu = zkbench::median(runs, [&] {
            auto c = com::make<Collection>();
            for (const QString& k : keys) c->Add(nullptr, k);
            for (const QString& k : keys) sink += c->Find(com::Variant(k));
        }, {}, true);
        zkbench::report("  the same in processor time, " + order, dictCpu, "Collection", collectionCpu);
        if (sink == 42) std::printf(" ");
    }

    // Positional access right after every Add; the peer adds to std::map
    // and looks the key up.
    const long walk = std::min<long>(n, 100000);
    const QStringList keys = keysOf("random", walk);
    long sink = 0;
    const double mine = zkbench::median(runs, [&] {
        auto c = com::make<Collection>();
        for (long i = 0; i < walk; ++i) {
            c->Add(nullptr, keys[i]);
            sink += c->Find(com::Variant(int32_t(i / 2)));
        }
    });
    const double peer = zkbench::median(runs, [&] {
        std::map<QString, int32_t, KeyLess> m;
        for (long i = 0; i < walk; ++i) {
            m.emplace(keys[i], int32_t(i));
            sink += m.find(keys[i])->second;
        }
    });
    zkbench::report("Collection Find(i) after each Add, " + std::to_string(walk), mine, "std::map", peer);
    if (sink == 42) std::printf(" ");
    return 0;
}
