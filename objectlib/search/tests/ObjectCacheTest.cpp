// The scanned-value cache: how values and components are coded into the
// item stream, and its two stored forms (the project file's object record
// and the scan buffer), including stored forms that lie about their counts.
#include <projects/tests/BridgeFixture.h>
#include "PlainDictionary.h"

#include <basics/WorkspaceServices.h>
#include <projects/ItemStream.h>
#include <projects/ObjectCache.h>

#include <support/Dictionary.h>
#include <support/File.h>
#include <support/GlobalUtility.h>
#include <support/ScanBuffer.h>
#include <documents/Singletons.h>

#include <QFile>

#include <random>

using namespace Qt::StringLiterals;

namespace {

class ObjectCacheTest : public kxtest::BridgeTest {
protected:
    void TearDown() override
    {
        cache.Clear();
        BridgeTest::TearDown();
    }
    void add(com::Variant value, bool updatable = false, int16_t index = -1)
    {
        cache.AddValue(u"P"_s, index, value, updatable);
    }
    // Writes the cache as an object record (stamp "v1") into a file of its
    // own; `strings` receives the string table in its order.
    com::ComPtr<zkcom::File> saveRecord(QStringList& strings)
    {
        auto table = kxlib::make<zkcom::Dictionary>();
        table->putIgnoreCase(false);
        cache.AddToNameSpace(table.get(), u"v1"_s);
        auto file = kxlib::make<zkcom::File>();
        file->putPath(folder.path() + u"/record.bin"_s);
        file->putMode(zkcom::zkFileModeWrite);
        cache.Save(file.get(), table.get(), u"v1"_s);
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        for (int32_t i = 0; i < table->ItemCount(); ++i) strings << table->Item(table->Find(com::Variant(i)));
        return file;
    }

    kxlib::ObjectCache cache;
};

struct Coded {
    const char* what;
    com::Variant value;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> integers;
    std::vector<int32_t> longs;
    size_t strings;  // the property name included
};

TEST_F(ObjectCacheTest, ValuesTakeTheNarrowestForm)
{
    const std::vector<Coded> cases = {
        {"Boolean True", com::Variant(true), {0x01}, {}, {}, 1},
        {"Boolean False", com::Variant(false), {0x00}, {}, {}, 1},
        {"Long 1", com::Variant::i4(1), {0x19}, {}, {}, 1},
        {"Long 0", com::Variant::i4(0), {0x18}, {}, {}, 1},
        {"Long 200", com::Variant::i4(200), {0x1C, 200}, {}, {}, 1},
        {"Long -5", com::Variant::i4(-5), {0x20}, {-5}, {}, 1},
        {"Long 40000", com::Variant::i4(40000), {0x24}, {}, {40000}, 1},
        {"Integer 1", com::Variant::i2(1), {0x0D}, {}, {}, 1},
        {"Integer 255", com::Variant::i2(255), {0x10, 255}, {}, {}, 1},
        {"Integer 256", com::Variant::i2(256), {0x14}, {256}, {}, 1},
        {"Byte 1", com::Variant(static_cast<unsigned char>(1)), {0x05}, {}, {}, 1},
        {"Byte 7", com::Variant(static_cast<unsigned char>(7)), {0x08, 7}, {}, {}, 1},
        {"empty text", com::Variant(u""_s), {0x28}, {}, {}, 1},
        {"null", com::Variant::null(), {0x28}, {}, {}, 1},
        {"text", com::Variant(u"Hello"_s), {0x2C}, {}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        add(c.value);
        EXPECT_EQ(cache.Bytes, c.bytes);
        EXPECT_EQ(cache.Integers, c.integers);
        EXPECT_EQ(cache.Longs, c.longs);
        EXPECT_EQ(cache.StringIDs.size(), c.strings);
    }
}

TEST_F(ObjectCacheTest, UpdatableAndIndexedValuesMarkTheirTag)
{
    add(com::Variant(true), true);
    EXPECT_EQ(cache.Bytes, std::vector<uint8_t>({0x03}));
    EXPECT_EQ(cache.StringAt(0), u"P"_s);
    add(com::Variant(2.5), false, 3);
    EXPECT_EQ(cache.Bytes.back(), 0x40 | 0x34);
    EXPECT_EQ(cache.Integers, std::vector<int16_t>({3}));
    EXPECT_EQ(cache.Doubles, std::vector<double>({2.5}));
}

TEST_F(ObjectCacheTest, AnUnsupportedTypeLeavesNoItemBehind)
{
    add(com::Variant(true));
    for (auto [value, number] : {std::pair{com::Variant::currency(10000), 6}, std::pair{com::Variant(), 0}}) {
        try {
            add(value, true);
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), -32735);
            EXPECT_EQ(e.description(), u"Unsupported Variant Type (%1)"_s.arg(number));
        }
    }
    EXPECT_EQ(cache.Bytes, std::vector<uint8_t>({0x01}));
    EXPECT_EQ(cache.StringIDs.size(), 1u);
}

TEST_F(ObjectCacheTest, IntegerKindsAreConvertedInPlace)
{
    com::Variant value = com::Variant::integer(com::VT_UI4, 70000);
    cache.AddValue(u"P"_s, -1, value, false);
    EXPECT_EQ(value.vt(), com::VT_I4);
    EXPECT_EQ(cache.Longs, std::vector<int32_t>({70000}));
}

TEST_F(ObjectCacheTest, ComponentsCarryDepthKindAndTheirNames)
{
    cache.AddNamedComponent(u"Test"_s, u"TestObject"_s, u"Tables"_s, 1, u"Orders"_s);
    cache.AddIndexedComponent(u"Test"_s, u"Field"_s, u"Fields"_s, 2, 4);
    cache.AddUnindexedComponent(u"Other"_s, u"Font"_s, u"Font"_s, 15);
    EXPECT_EQ(cache.Bytes, std::vector<uint8_t>({0x91, 0xC2, 0x8F}));
    EXPECT_EQ(cache.Integers, std::vector<int16_t>({4}));
    QStringList texts;
    for (size_t i = 0; i < cache.StringIDs.size(); ++i) texts << cache.StringAt(i);
    EXPECT_EQ(texts, QStringList({u"Test"_s, u"TestObject"_s, u"Tables"_s, u"Orders"_s, u"Test"_s, u"Field"_s,
                                  u"Fields"_s, u"Other"_s, u"Font"_s, u"Font"_s}));
    EXPECT_EQ(cache.Interfaces.size(), 2u);
    EXPECT_THROW(cache.AddUnindexedComponent(u"Test"_s, u"X"_s, u"X"_s, 16), com::Error);
    EXPECT_EQ(cache.Bytes.size(), 3u);
}

TEST_F(ObjectCacheTest, InterfacesAreRecordedOnceComparedExactly)
{
    root().get<kxlib::ProjectHost::ServicesSlot>().interfaceChecksum = [](const QString& name) { return std::optional<int32_t>(name.size()); };
    cache.AddInterface(u"Test"_s);
    cache.AddInterface(u"Test"_s);
    cache.AddInterface(u"TEST"_s);
    ASSERT_EQ(cache.Interfaces.size(), 2u);
    EXPECT_EQ(cache.Interfaces[1].name, u"TEST"_s);
    EXPECT_EQ(cache.Interfaces[0].checksum, 4);
}

// Without a checksum hook, the checksum comes from the workspace's
// interfaces: an interface of another class than the library's documents
// (the fixture's) sums to 0, and so does one the workspace does not have.
TEST_F(ObjectCacheTest, InterfacesWithoutADocumentOfTheLibrarySumToZero)
{
    ASSERT_EQ(kxlib::ProjectHost::InterfaceChecksum(u"test"_s), std::optional<int32_t>(0));
    ASSERT_EQ(kxlib::ProjectHost::InterfaceChecksum(u"Nowhere"_s), std::nullopt);
    cache.AddInterface(u"Test"_s);
    cache.AddInterface(u"Nowhere"_s);
    ASSERT_EQ(cache.Interfaces.size(), 2u);
    EXPECT_EQ(cache.Interfaces[0].checksum, 0);
    EXPECT_EQ(cache.Interfaces[1].checksum, 0);
}

TEST_F(ObjectCacheTest, ClearingGivesBackEveryStringReference)
{
    auto dictionary = kxlib::ValueDictionary();
    const int32_t before = dictionary->ItemCount();
    add(com::Variant(u"Hello"_s));
    add(com::Variant(u"Hello"_s));
    const int32_t hello = dictionary->Find(com::Variant(u"Hello"_s));
    EXPECT_EQ(dictionary->ReferenceCount(hello), 2);
    cache.Clear();
    EXPECT_EQ(dictionary->ItemCount(), before);
    EXPECT_TRUE(cache.Bytes.empty());
    EXPECT_EQ(cache.Bytes.capacity(), 0u);
}

namespace {
using kxtest::PlainDictionary;

// What a cache holds after a seeded walk of scan calls, with the texts and
// reference counts of its strings in the value dictionary.
struct Built {
    std::vector<uint8_t> bytes;
    std::vector<int16_t> integers;
    std::vector<int32_t> stringIds;
    std::vector<QString> texts;
    std::vector<int32_t> counts;
    int32_t itemCount = 0;
};

Built buildWalk(uint32_t seed)
{
    const QString pool[] = {QString(), u""_s, u"Name"_s, u"name"_s, u"NAME"_s, u"x"_s,
                            u"a\u00C9b"_s, u"\u0141\u8041"_s, QString(QChar(u'\0')) + u"z"_s,
                            u"\U0001F600"_s, u"Orders"_s, u"orders and more"_s};
    std::mt19937 rng(seed);
    const auto text = [&] { return pool[rng() % std::size(pool)]; };
    kxlib::ObjectCache cache;
    for (int step = 0; step < 3000; ++step) {
        const auto depth = uint8_t(rng() % 4);
        switch (rng() % 5) {
        case 0: cache.AddNamedComponent(text(), text(), text(), depth, text()); break;
        case 1: cache.AddIndexedComponent(text(), text(), text(), depth, int16_t(rng() % 9)); break;
        case 2: cache.AddUnindexedComponent(text(), text(), text(), depth); break;
        default: {
            com::Variant value = rng() % 4 ? com::Variant(text()) : com::Variant::i4(int(rng() % 300));
            cache.AddValue(text(), rng() % 2 ? int16_t(rng() % 5) : int16_t(-1), value, rng() % 2);
        }
        }
    }
    Built built{cache.Bytes, cache.Integers, cache.StringIDs, {}, {}, 0};
    const auto dictionary = kxlib::ValueDictionary();
    for (int32_t id : cache.StringIDs) {
        built.texts.push_back(dictionary->Item(id));
        built.counts.push_back(dictionary->ReferenceCount(id));
    }
    built.itemCount = dictionary->ItemCount();
    cache.Clear();
    EXPECT_EQ(dictionary->ItemCount(), 0) << "every reference is given back";
    return built;
}
}  // namespace

// The library's own dictionary takes a value's or a component's texts in
// one call: the cache comes out exactly as adding them one by one through
// the interface makes it (items, ItemIDs, texts with their null or empty
// form, reference counts).
TEST_F(ObjectCacheTest, TextsAddedTogetherMatchTextsAddedOneByOne)
{
    // A text value: its property name, then the text; the index apart.
    com::Variant hello(u"Hello"_s);
    cache.AddValue(u"P"_s, 2, hello, false);
    EXPECT_EQ(cache.StringAt(0), u"P"_s);
    EXPECT_EQ(cache.StringAt(1), u"Hello"_s);
    EXPECT_EQ(cache.Integers, std::vector<int16_t>({2}));
    cache.Clear();

    using kxlib::Utility::Singleton;
    for (const uint32_t seed : {11u, 12u, 13u}) {
        kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        Built plain;
        {
            kxlib::Utility::OverrideSingleton swap(Singleton::ValueDictionary, [] {
                auto dictionary = com::make<PlainDictionary>();
                dictionary->putIgnoreCase(false);  // as the value dictionary is made
                return com::ComPtr<com::IDispatch>(static_cast<zkcom::IDictionary*>(dictionary.get()));
            });
            kxlib::Utility::CreateSingleton(Singleton::ValueDictionary);
            ASSERT_FALSE(dynamic_cast<zkcom::Dictionary*>(kxlib::ValueDictionary().get()));
            plain = buildWalk(seed);
            kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        }
        ASSERT_TRUE(dynamic_cast<zkcom::Dictionary*>(kxlib::ValueDictionary().get()));
        const Built own = buildWalk(seed);
        EXPECT_EQ(own.bytes, plain.bytes);
        EXPECT_EQ(own.integers, plain.integers);
        EXPECT_EQ(own.stringIds, plain.stringIds);
        EXPECT_EQ(own.counts, plain.counts);
        EXPECT_EQ(own.itemCount, plain.itemCount);
        ASSERT_EQ(own.texts.size(), plain.texts.size());
        for (size_t i = 0; i < own.texts.size(); ++i) {
            ASSERT_EQ(own.texts[i], plain.texts[i]) << i;
            ASSERT_EQ(own.texts[i].isNull(), plain.texts[i].isNull()) << i;
        }
    }
}

namespace {
// Objects built one after another, as a search builds them, with the names
// their definitions hand out: a literal, a name over memory of the caller's
// whose units change under it (same place, same length), a name made anew
// in a block of its own for each object, null and empty names, a NUL and
// units above Latin-1. Between objects, older caches are cleared (entries
// go and their ItemIDs come back for other texts) and now and then the
// value dictionary is replaced. With `batched`, each object is built in a
// string batch, settled now and then part-way. Gives each object's ItemIDs,
// texts and counts as they stand right after it was built.
std::vector<Built> buildObjects(uint32_t seed, bool batched = false)
{
    char16_t units[] = u"Name";
    const QString over = QString::fromRawData(reinterpret_cast<const QChar*>(units), 4);
    const QString literal = u"Caption"_s;
    const QString others[] = {QString(), u""_s, u"a\u00C9b"_s, QString(QChar(u'\0')) + u"z"_s, u"NAME"_s};
    const char16_t spellings[][5] = {u"Name", u"name", u"Nome", u"Fame"};
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<kxlib::ObjectCache>> caches;
    std::vector<Built> built;
    for (int object = 0; object < 300; ++object) {
        std::copy_n(spellings[rng() % std::size(spellings)], 4, units);
        const QString own = u"Own%1"_s.arg(rng() % 3);
        const auto name = [&]() -> const QString& {
            switch (rng() % 4) {
            case 0: return over;
            case 1: return literal;
            case 2: return own;
            default: return others[rng() % std::size(others)];
            }
        };
        auto& cache = *caches.emplace_back(std::make_unique<kxlib::ObjectCache>());
        std::optional<kxlib::ObjectCache::StringBatch> batch;
        if (batched) batch.emplace(cache);
        cache.AddNamedComponent(name(), name(), name(), 1, u"Object%1"_s.arg(object % 7));
        // Up to about 70 texts per object: batches longer than the
        // dictionary's window of look-ups ahead.
        const int values = int(rng() % 25);
        for (int value = 0; value < values; ++value) {
            // A value's text lives only as long as its Variant.
            com::Variant v = rng() % 3 ? com::Variant(name() + u"!"_s) : com::Variant::i4(int(rng() % 300));
            cache.AddValue(name(), rng() % 2 ? int16_t(rng() % 5) : int16_t(-1), v, false);
            if (rng() % 4 == 0) cache.AddIndexedComponent(name(), name(), name(), 2, int16_t(value));
            const bool settleNow = rng() % 8 == 0;  // drawn either way: the same walk
            if (batch && settleNow) batch->Settle();
        }
        batch.reset();
        Built b{cache.Bytes, cache.Integers, cache.StringIDs, {}, {}, 0};
        const auto dictionary = kxlib::ValueDictionary();
        for (int32_t id : cache.StringIDs) {
            b.texts.push_back(dictionary->Item(id));
            b.counts.push_back(dictionary->ReferenceCount(id));
        }
        b.itemCount = dictionary->ItemCount();
        built.push_back(std::move(b));
        for (auto& older : caches)
            if (rng() % 3 == 0) older->Clear();
        if (rng() % 50 == 0) {
            for (auto& older : caches) older->Clear();
            using kxlib::Utility::Singleton;
            kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
            kxlib::Utility::CreateSingleton(Singleton::ValueDictionary);
        }
    }
    for (auto& cache : caches) cache->Clear();
    return built;
}
}  // namespace

// Names met again in later objects take the entries they led to before
// only while those hold the very same units: every object's ItemIDs, texts
// and counts are those that adding its texts one by one through the
// interface gives.
TEST_F(ObjectCacheTest, NamesMetAgainInLaterObjectsMatchTextsAddedOneByOne)
{
    using kxlib::Utility::Singleton;
    for (const uint32_t seed : {21u, 22u}) {
        kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        std::vector<Built> plain;
        {
            kxlib::Utility::OverrideSingleton swap(Singleton::ValueDictionary, [] {
                auto dictionary = com::make<PlainDictionary>();
                dictionary->putIgnoreCase(false);  // as the value dictionary is made
                return com::ComPtr<com::IDispatch>(static_cast<zkcom::IDictionary*>(dictionary.get()));
            });
            kxlib::Utility::CreateSingleton(Singleton::ValueDictionary);
            plain = buildObjects(seed);
            kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        }
        ASSERT_TRUE(dynamic_cast<zkcom::Dictionary*>(kxlib::ValueDictionary().get()));
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(batched ? "in string batches" : "added at once");
            kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);  // a fresh one, as the model's
            const std::vector<Built> own = buildObjects(seed, batched);
            ASSERT_EQ(own.size(), plain.size());
            for (size_t i = 0; i < own.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(own[i].bytes, plain[i].bytes);
                ASSERT_EQ(own[i].stringIds, plain[i].stringIds);
                ASSERT_EQ(own[i].counts, plain[i].counts);
                ASSERT_EQ(own[i].itemCount, plain[i].itemCount);
                ASSERT_EQ(own[i].texts, plain[i].texts);
                for (size_t k = 0; k < own[i].texts.size(); ++k)
                    ASSERT_EQ(own[i].texts[k].isNull(), plain[i].texts[k].isNull()) << k;
            }
        }
    }
}

// Caches of other sizes built one after another: each trimmed cache holds
// what it was given, every array cut to its count, whether it came out
// smaller, larger or as large as the one before, or empty.
TEST_F(ObjectCacheTest, TrimmedCachesHoldTheirCountsWhateverCameBefore)
{
    for (const int values : {5, 5, 3000, 3000, 4, 0, 7, 1, 1100}) {
        SCOPED_TRACE(values);
        kxlib::ObjectCache built;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> longs;
        std::vector<double> doubles;
        for (int i = 0; i < values; ++i) {
            com::Variant v = i % 3 == 0 ? com::Variant::i4(100000 + i) : i % 3 == 1 ? com::Variant(i + 0.5)
                                                                                     : com::Variant(u"T"_s);
            built.AddValue(u"P"_s, -1, v, false);
            bytes.push_back(i % 3 == 0 ? 0x24 : i % 3 == 1 ? 0x34 : 0x2C);
            if (i % 3 == 0) longs.push_back(100000 + i);
            if (i % 3 == 1) doubles.push_back(i + 0.5);
        }
        built.Trim();
        EXPECT_EQ(built.Bytes, bytes);
        EXPECT_EQ(built.Longs, longs);
        EXPECT_EQ(built.Doubles, doubles);
        EXPECT_EQ(built.StringIDs.size(), size_t(values + values / 3));
        EXPECT_EQ(built.Bytes.capacity(), built.Bytes.size());
        EXPECT_EQ(built.Longs.capacity(), built.Longs.size());
        EXPECT_EQ(built.Doubles.capacity(), built.Doubles.size());
        EXPECT_EQ(built.StringIDs.capacity(), built.StringIDs.size());
        built.Clear();
    }
}

// A cache with every kind of array filled, complete.
void fillAll(kxlib::ObjectCache& cache)
{
    cache.AddNamedComponent(u"Test"_s, u"TestObject"_s, u"Tables"_s, 1, u"Orders"_s);
    for (com::Variant v : {com::Variant(true), com::Variant::i4(200), com::Variant::i4(-5), com::Variant::i4(40000),
                           com::Variant(1.5f), com::Variant(2.25), com::Variant(com::Date(45000.5)),
                           com::Variant(u"Text"_s), com::Variant(u"text"_s)})
        cache.AddValue(u"P"_s, -1, v, true);
    cache.SearchEngineVersion = u"S1"_s;
    cache.ScriptEngineVersion = u"V1"_s;
    cache.IsCached = true;
    cache.Trim();
}

QStringList textsOf(const kxlib::ObjectCache& cache)
{
    QStringList texts;
    for (size_t i = 0; i < cache.StringIDs.size(); ++i) texts << cache.StringAt(i);
    return texts;
}

void expectSameArrays(const kxlib::ObjectCache& a, const kxlib::ObjectCache& b)
{
    EXPECT_EQ(a.Bytes, b.Bytes);
    EXPECT_EQ(a.Integers, b.Integers);
    EXPECT_EQ(a.Longs, b.Longs);
    EXPECT_EQ(a.Singles, b.Singles);
    EXPECT_EQ(a.Doubles, b.Doubles);
    EXPECT_EQ(textsOf(a), textsOf(b));
    EXPECT_EQ(a.Interfaces, b.Interfaces);
}

TEST_F(ObjectCacheTest, TheFileRecordComesBackUnchanged)
{
    fillAll(cache);
    QStringList strings;
    auto file = saveRecord(strings);
    EXPECT_EQ(strings.size(), 7);  // "Text" and "text" are two entries

    kxlib::ObjectCache loaded;
    file->putMode(zkcom::zkFileModeRead);
    loaded.Load(file.get(), strings);
    file->putMode(zkcom::zkFileModeIdle);
    EXPECT_TRUE(loaded.IsCached);
    EXPECT_EQ(loaded.SearchEngineVersion, u"S1"_s);
    EXPECT_EQ(loaded.ScriptEngineVersion, u"V1"_s);
    expectSameArrays(cache, loaded);
    loaded.Clear();
}

// What the search's walk reads back is what the sinks wrote: every type
// code, with and without an index, updatable or not, between components of
// each kind. A reader that takes a payload from the wrong array, or reads
// one the writer left out, shifts every item after it.
TEST_F(ObjectCacheTest, TheStreamReaderGivesBackWhatTheSinksWrote)
{
    const com::Variant values[] = {
        com::Variant(true), com::Variant(false), com::Variant(static_cast<unsigned char>(1)),
        com::Variant(static_cast<unsigned char>(7)), com::Variant::i2(1), com::Variant::i2(200),
        com::Variant::i2(-300), com::Variant::i4(0), com::Variant::i4(99), com::Variant::i4(-5),
        com::Variant::i4(70000), com::Variant(1.5f), com::Variant(2.25), com::Variant::date(45000.5),
        com::Variant(u"Hello"_s), com::Variant(u""_s), com::Variant::null()};
    // What the reader gives for each: the stream keeps the kind, an empty
    // text for Null.
    const auto expected = [](const com::Variant& v) { return v.isNull() ? com::Variant(QString()) : v; };
    int n = 0;
    for (const com::Variant& v : values) {
        const auto depth = uint8_t(n % 3);
        switch (n % 3) {
        case 0: cache.AddNamedComponent(u"I"_s, u"C"_s, u"Forms"_s, depth, u"Form"_s + QString::number(n)); break;
        case 1: cache.AddIndexedComponent(u"I"_s, u"C"_s, u"Parts"_s, depth, int16_t(n)); break;
        default: cache.AddUnindexedComponent(u"I"_s, u"C"_s, u"Font"_s, depth); break;
        }
        com::Variant value = v;
        cache.AddValue(u"P"_s + QString::number(n), n % 2 ? int16_t(n) : int16_t(-1), value, n % 4 < 2);
        ++n;
    }

    const auto dictionary = kxlib::ValueDictionary();
    kxlib::items::ItemReader reader(cache, dictionary.get());
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        ASSERT_FALSE(reader.atEnd());
        const kxlib::items::Tag component = reader.tag();
        ASSERT_TRUE(component.isComponent());
        const auto c = reader.component(component);
        EXPECT_EQ(c.depth, k % 3);
        EXPECT_EQ(dictionary->Item(c.propertyName), k % 3 == 0 ? u"Forms"_s : k % 3 == 1 ? u"Parts"_s : u"Font"_s);
        if (k % 3 == 0) {
            EXPECT_EQ(dictionary->Item(c.objectName), u"Form"_s + QString::number(k));
        } else if (k % 3 == 1) {
            EXPECT_EQ(c.objectName, k);
        }

        const kxlib::items::Tag tag = reader.tag();
        ASSERT_FALSE(tag.isComponent());
        EXPECT_EQ(tag.isUpdatable(), k % 4 < 2);
        const auto site = reader.valueSite(tag);
        EXPECT_EQ(dictionary->Item(site.propertyName), u"P"_s + QString::number(k));
        EXPECT_EQ(site.hasIndex, k % 2 == 1);
        if (site.hasIndex) {
            EXPECT_EQ(site.index, k);
        }
        const com::Variant read = reader.payload(tag, true);
        EXPECT_EQ(read.vt(), expected(values[k]).vt());
        EXPECT_EQ(read, expected(values[k]));
    }
    EXPECT_TRUE(reader.atEnd());
}

// A string table that is no dictionary of the library's gets the same
// record: the table's many-text members work through its plain members.
TEST_F(ObjectCacheTest, ARecordWrittenThroughAPlainTableIsTheSame)
{
    fillAll(cache);
    const auto write = [&](zkcom::IDictionary* table, const QString& name) {
        table->putIgnoreCase(false);
        cache.AddToNameSpace(table, u"v1"_s);
        auto file = kxlib::make<zkcom::File>();
        file->putPath(folder.path() + u"/"_s + name);
        file->putMode(zkcom::zkFileModeWrite);
        cache.Save(file.get(), table, u"v1"_s);
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        QFile f(folder.path() + u"/"_s + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const auto own = kxlib::make<zkcom::Dictionary>();
    const auto plain = com::make<PlainDictionary>();
    const QByteArray ownRecord = write(own.get(), u"own.bin"_s);
    EXPECT_FALSE(ownRecord.isEmpty());
    EXPECT_EQ(write(plain.get(), u"plain.bin"_s), ownRecord);
    EXPECT_EQ(plain->ItemCount(), own->ItemCount());
    for (int32_t i = 0; i < own->ItemCount(); ++i)
        EXPECT_EQ(plain->Item(plain->Find(com::Variant(i))), own->Item(own->Find(com::Variant(i))));
}

TEST_F(ObjectCacheTest, OnlyAStampedCompleteCacheIsSaved)
{
    fillAll(cache);
    EXPECT_TRUE(cache.IsSavable(u"v1"_s));
    EXPECT_FALSE(cache.IsSavable(QString()));
    cache.HasScanningError = true;
    EXPECT_FALSE(cache.IsSavable(u"v1"_s));
    auto table = kxlib::make<zkcom::Dictionary>();
    cache.AddToNameSpace(table.get(), u"v1"_s);
    EXPECT_EQ(table->ItemCount(), 0);
}

TEST_F(ObjectCacheTest, TheScanBufferCarriesTheCacheAcrossARealSharedRegion)
{
    fillAll(cache);
    cache.HasScanningError = true;
    cache.ScanRefreshLevel = 5;
    const QString name = kxlib::make<zkcom::GlobalUtility>()->CreateGUID();
    auto writer = kxlib::make<zkcom::ScanBuffer>();
    writer->Initialize(name, kxdrv::kScanBufferSize);
    cache.SaveScanBuffer(writer.get());

    auto reader = kxlib::make<zkcom::ScanBuffer>();
    reader->Initialize(name, 1);
    kxlib::ObjectCache loaded;
    loaded.LoadScanBuffer(reader.get(), int64_t(reader->regionSize()));
    EXPECT_TRUE(loaded.HasScanningError);
    EXPECT_EQ(loaded.ScanRefreshLevel, 5);
    expectSameArrays(cache, loaded);
    loaded.Clear();
}

TEST_F(ObjectCacheTest, AScanLargerThanTheBufferFailsToWrite)
{
    const QString big(600000, u'x');
    for (int i = 0; i < 8; ++i) add(com::Variant(big + QString::number(i)));
    auto writer = kxlib::make<zkcom::ScanBuffer>();
    writer->Initialize(kxlib::make<zkcom::GlobalUtility>()->CreateGUID(), kxdrv::kScanBufferSize);
    EXPECT_THROW(cache.SaveScanBuffer(writer.get()), com::Error);
}

TEST_F(ObjectCacheTest, ABufferThatLiesAboutACountFailsWithError9)
{
    const QString name = kxlib::make<zkcom::GlobalUtility>()->CreateGUID();
    auto writer = kxlib::make<zkcom::ScanBuffer>();
    writer->Initialize(name, 4096);
    bool error = false;
    int32_t level = 0, interfaces = 0, bytes = 1 << 28;
    writer->PutBoolean(error);
    writer->PutLong(level);
    writer->PutPackedLong(interfaces);
    writer->PutPackedLong(bytes);
    kxlib::ObjectCache loaded;
    try {
        loaded.LoadScanBuffer(writer.get(), int64_t(writer->regionSize()));
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(9));
    }
    EXPECT_TRUE(loaded.Bytes.empty());
    EXPECT_EQ(loaded.Bytes.capacity(), 0u);
}

TEST_F(ObjectCacheTest, ARecordPointingPastTheStringTableFailsWithError9)
{
    fillAll(cache);
    QStringList strings;
    auto file = saveRecord(strings);
    const QStringList tooShort = {u"Test"_s};
    kxlib::ObjectCache loaded;
    file->putMode(zkcom::zkFileModeRead);
    try {
        loaded.Load(file.get(), tooShort);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(9));
    }
    file->putMode(zkcom::zkFileModeIdle);
    EXPECT_FALSE(loaded.IsCached);
    EXPECT_TRUE(loaded.StringIDs.empty());
}

}  // namespace
