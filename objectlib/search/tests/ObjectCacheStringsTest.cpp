// The project file's string table made from the caches' ItemIDs: the data
// section it gives is byte for byte the one of the table built as a
// case-sensitive dictionary, and it reads and changes nothing it must not.
#include <projects/tests/BridgeFixture.h>

#include <projects/ObjectCache.h>
#include <projects/ObjectCacheStrings.h>

#include <support/File.h>
#include "PlainDictionary.h"
#include "WrittenFiles.h"

#include <QFile>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class ObjectCacheStringsTest : public kxtest::BridgeTest {
protected:
    void TearDown() override
    {
        for (auto& cache : caches) cache.Clear();
        BridgeTest::TearDown();
    }

    static void fill(kxlib::ObjectCache& cache, const QStringList& texts)
    {
        cache.AddNamedComponent(u"Test"_s, u"TestObject"_s, u"Tables"_s, 1, u"Orders"_s);
        for (const QString& text : texts) {
            com::Variant value(text);
            cache.AddValue(u"Caption"_s, -1, value, true);
        }
        com::Variant number = com::Variant::i4(40000);
        cache.AddValue(u"Width"_s, 2, number, false);
        cache.SearchEngineVersion = u"S1"_s;
        cache.ScriptEngineVersion = u"V1"_s;
        cache.IsCached = true;
    }

    com::ComPtr<zkcom::File> openFile(const QString& name)
    {
        return kxtest::openForWrite(folder.path() + u'/' + name);
    }
    QByteArray close(zkcom::File* file) { return kxtest::commitAndRead(file); }

    // The data section as written with a case-sensitive dictionary for the
    // table: the texts in its order, each string as its position there.
    QByteArray withDictionary()
    {
        auto table = kxlib::make<zkcom::Dictionary>();
        table->putIgnoreCase(false);
        for (size_t i = 0; i < caches.size(); ++i) caches[i].AddToNameSpace(table.get(), versions[i]);
        auto file = openFile(u"dictionary.bin"_s);
        int32_t count = table->ItemCount();
        file->PutPackedLong(count);
        for (int32_t i = 0; i < count; ++i) {
            QString text = table->Item(table->Find(com::Variant(i)));
            file->PutString(text);
        }
        for (size_t i = 0; i < caches.size(); ++i) caches[i].Save(file.get(), table.get(), versions[i]);
        return close(file.get());
    }
    // The table by ItemID; `plain`: read through a plain dictionary over
    // the value dictionary (its texts copied out, not viewed in place).
    QByteArray withItemIds(bool plain = false)
    {
        kxlib::ObjectCacheStrings table(plain ? com::make<kxtest::PlainDictionary>(kxlib::ValueDictionary())
                                                    .as<zkcom::IDictionary>()
                                              : kxlib::ValueDictionary());
        for (size_t i = 0; i < caches.size(); ++i) caches[i].AddToNameSpace(table, versions[i]);
        auto file = openFile(u"items.bin"_s);
        table.Write(file.get());
        for (size_t i = 0; i < caches.size(); ++i) caches[i].Save(file.get(), table, versions[i]);
        return close(file.get());
    }

    std::array<kxlib::ObjectCache, 5> caches;
    std::array<QString, 5> versions = {u"v1"_s, u"v2"_s, QString(), u"v1"_s, u"v1"_s};
};

TEST_F(ObjectCacheStringsTest, TheTableByItemIdWritesTheSameBytesAsTheDictionaryTable)
{
    const QString withNul = u"abc"_s + QChar(u'\0');
    const QString withNulInside = u"ab"_s + QChar(u'\0') + u"d"_s;
    // Capitals before small letters, the empty text, texts sharing their
    // first four code units, a NUL where a shorter text ends, code units
    // above the Latin range and a surrogate pair.
    fill(caches[0], {u"b"_s, u"B"_s, u"a"_s, u"A"_s, QString(), u"abc"_s, withNul, withNulInside, u"ab"_s,
                     u"abcd"_s, u"abcdefgh"_s, u"abcdefgH"_s, u"Zebra"_s, u"\u00e9t\u00e9"_s, u"\uffff"_s,
                     u"\U0001D11E clef"_s, u"ab"_s});
    // Texts shared with the first cache.
    fill(caches[1], {u"a"_s, u"B"_s, u"abc"_s, u"Shared only here"_s});
    // Complete but not stamped: its texts reach the table, its record
    // carries none.
    fill(caches[2], {u"Only in the table"_s});
    // A cache with a scanning error and one never completed: no texts.
    fill(caches[3], {u"Never written"_s});
    caches[3].HasScanningError = true;
    fill(caches[4], {u"Not cached"_s});
    caches[4].IsCached = false;

    const QByteArray expected = withDictionary();
    ASSERT_FALSE(expected.isEmpty());
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "through a plain dictionary" : "through the value dictionary");
        EXPECT_EQ(withItemIds(plain).toHex(' '), expected.toHex(' '));
    }
}

TEST_F(ObjectCacheStringsTest, NoCacheGivesAnEmptyTable)
{
    caches[0].IsCached = false;
    EXPECT_EQ(withItemIds(), withDictionary());
}

TEST_F(ObjectCacheStringsTest, TheValueDictionaryKeepsItsReferences)
{
    fill(caches[0], {u"Caption text"_s, u"caption text"_s});
    const auto dictionary = kxlib::ValueDictionary();
    std::vector<int32_t> counts;
    for (int32_t id : caches[0].StringIDs) counts.push_back(dictionary->ReferenceCount(id));
    const int32_t items = dictionary->ItemCount();
    withItemIds();
    EXPECT_EQ(dictionary->ItemCount(), items);
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(dictionary->ReferenceCount(caches[0].StringIDs[i]), counts[i]);
}

// The error a call raises, 0 when none.
int32_t errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

TEST_F(ObjectCacheStringsTest, MisuseRaisesTheInvalidArgumentError)
{
    fill(caches[0], {u"Text"_s});
    const int32_t noted = caches[0].StringIDs.front();
    kxlib::ObjectCacheStrings table(kxlib::ValueDictionary());
    EXPECT_EQ(errorOf([&] { table.Add(0); }), zkhandler::kErrInvalidArgument);
    table.Add(noted);
    EXPECT_EQ(errorOf([&] { table.Position(noted); }), zkhandler::kErrInvalidArgument);  // not written yet
    auto file = openFile(u"misuse.bin"_s);
    table.Write(file.get());
    close(file.get());
    EXPECT_EQ(table.Position(noted), 0);
    for (int32_t id : {0, -1, noted + 1, 1 << 20}) EXPECT_EQ(errorOf([&] { table.Position(id); }), zkhandler::kErrInvalidArgument) << id;
    EXPECT_EQ(errorOf([&] { table.Add(noted); }), zkhandler::kErrInvalidArgument);  // after the table went out
}

TEST_F(ObjectCacheStringsTest, ItemIdsBeyondTheFirstPlacesAreNotedAndPlaced)
{
    // A dictionary whose live ItemIDs lie above its count (the earlier
    // ones retired): the places are first made at the count and grow when
    // the first ItemID beyond them is noted; the others fall inside.
    auto dictionary = kxlib::make<zkcom::Dictionary>();
    dictionary->putIgnoreCase(false);
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(dictionary->AddReference(u"text %1"_s.arg(299 - i, 3, 10, QChar(u'0'))));
    for (int i = 0; i < 290; ++i) dictionary->RemoveReference(ids[size_t(i)]);
    const std::vector<int32_t> live(ids.begin() + 290, ids.end());
    ASSERT_GT(live.front(), dictionary->ItemCount() + 1);
    kxlib::ObjectCacheStrings table(com::ComPtr<zkcom::IDictionary>(dictionary.get()));
    for (auto it = live.rbegin(); it != live.rend(); ++it) table.Add(*it);
    table.Add(live[3]);  // noted again
    auto file = openFile(u"beyond.bin"_s);
    table.Write(file.get());
    close(file.get());
    // The texts count down as their ItemIDs count up.
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(table.Position(live[i]), int32_t(live.size() - 1 - i)) << i;
    EXPECT_EQ(errorOf([&] { table.Position(live.front() - 1); }), zkhandler::kErrInvalidArgument);
}

}  // namespace
