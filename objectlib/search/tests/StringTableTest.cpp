// The string table of the stored files: its order is the one of sorting by
// the library's case-sensitive key comparison, over a table of awkward
// texts and seeded random walks large enough to take every path of the
// chunked sort; Write writes each distinct text once in that order and
// places every id at its text.
#include <projects/StringTable.h>

#include <support/File.h>
#include "WrittenFiles.h"
#include <testsupport/Raised.h>
#include <support/KeyTree.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Entry = kxlib::StringTable::Entry;

QStringList sortedByComparison(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return zkcom::compareKeys(a, b, false) < 0; });
    return texts;
}

QStringList sortedByTable(const QStringList& texts, unsigned threads = 0,
                          const kxlib::StringTable::StartThread& start = {})
{
    std::vector<Entry> entries;
    for (qsizetype i = 0; i < texts.size(); ++i)
        entries.push_back(Entry{QStringView(texts[i]).utf16(), texts[i].size(), int32_t(i)});
    kxlib::StringTable::Sort(entries, threads, start);
    QStringList out;
    for (const Entry& e : entries) {
        EXPECT_EQ(e.units, QStringView(texts[e.id]).utf16()) << "an entry lost its id";
        out.push_back(texts[e.id]);
    }
    return out;
}

QString units(std::initializer_list<char16_t> codes) { return QString(reinterpret_cast<const QChar*>(codes.begin()), qsizetype(codes.size())); }

// Texts from a few code units chosen to sit on the edges: NUL, capitals
// and small letters, the top of Latin-1, above it, both halves of a
// surrogate pair and the highest unit.
QString randomText(std::mt19937& random, const QString& prefix, int maxLength)
{
    static const char16_t alphabet[] = {0, u'A', u'B', u'a', u'b', 0xFF, 0x100, 0x4E2D, 0xD83D, 0xDE00, 0xFFFF};
    QString text = prefix;
    const int length = int(random() % unsigned(maxLength + 1));
    for (int i = 0; i < length; ++i) text += QChar(alphabet[random() % std::size(alphabet)]);
    return text;
}

// A seeded walk: how many texts, what they begin with, how many units they
// have after that at most.
struct Walk {
    int count;
    QString prefix;
    int maxLength;
};

// Seeded texts after `prefix`; some more than once, some a prefix of another.
QStringList randomWalk(int count, const QString& prefix, int maxLength)
{
    std::mt19937 random(unsigned(count) * 31u + unsigned(maxLength));
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        if (!texts.isEmpty() && random() % 8 == 0) texts.push_back(texts[random() % texts.size()]);
        else if (!texts.isEmpty() && random() % 8 == 0) texts.push_back(texts[random() % texts.size()].left(int(random() % 14)));
        else texts.push_back(randomText(random, prefix, maxLength));
    }
    return texts;
}

TEST(StringTableTest, SortsAsTheKeyComparisonOverEdgeCases)
{
    const QStringList texts = {
        QString(), u""_s, u"a"_s, u"A"_s, u"B"_s, u"b"_s, u"Ab"_s, u"aB"_s,
        // Equal in their first four and first eight code units.
        u"abcd"_s, u"abcdA"_s, u"abcda"_s, u"abcdefgh"_s, u"abcdefghA"_s, u"abcdefgha"_s, u"abcdefgh"_s,
        u"abc"_s, u"abcde"_s,
        // A NUL where a shorter text ends, inside a text and at its end.
        units({u'a', u'b', 0}), units({u'a', u'b', 0, 0}), units({u'a', u'b', 0, 0, 0}), units({u'a', u'b', 0, 0, 0, u'x'}),
        units({u'a', u'b', 0, u'c'}), units({0}), units({0, 0, 0, 0, 0}),
        // Above Latin-1 and surrogates (ordered as code units, not code points).
        units({0xFF}), units({0x100}), units({0xD83D, 0xDE00}), units({0xFFFF}), units({0xE000}),
        units({u'a', u'b', u'c', u'd', 0xFFFF}), units({u'a', u'b', u'c', u'd', 0x100, u'a'}),
    };
    // Alone (compared text by text), and repeated into ranges large enough
    // for the sort of keys and for the radix sort.
    for (int copies : {1, 3, 70}) {
        QStringList repeated;
        for (int i = 0; i < copies; ++i) repeated += texts;
        EXPECT_EQ(sortedByTable(repeated), sortedByComparison(repeated)) << copies;
    }
}

TEST(StringTableTest, SortsAsTheKeyComparisonOverRandomWalks)
{
    // Sizes below and above the ranges sorted by comparison, by the sort of
    // keys and by the radix sort; shared prefixes make long runs of ties,
    // one longer than the chunked depth.
    const QString deep = QString(1030, u'q');
    const Walk walks[] = {
        {2, u""_s, 3},          {33, u""_s, 6},        {200, u"abc"_s, 9},      {3000, u""_s, 12},
        {5000, u"same prefix "_s, 10}, {6000, u""_s, 2}, {80, deep, 3},        {3000, deep, 6},
    };
    for (const auto& walk : walks) {
        const QStringList texts = randomWalk(walk.count, walk.prefix, walk.maxLength);
        EXPECT_EQ(sortedByTable(texts), sortedByComparison(texts)) << walk.count << " texts, prefix " << walk.prefix.size();
    }
}

TEST(StringTableTest, SortsTheSameOnAnyNumberOfThreads)
{
    // Tables large enough to be shared out: spread over many first keys;
    // all in one tie (sorted by all threads again, one level down); tied
    // beyond the chunked depth; and exactly at the size that is shared out.
    const Walk walks[] = {
        {40000, u""_s, 12}, {40000, u"same prefix "_s, 10}, {20000, QString(1030, u'q'), 4}, {16384, u""_s, 6},
    };
    for (const auto& walk : walks) {
        const QStringList texts = randomWalk(walk.count, walk.prefix, walk.maxLength);
        const QStringList expected = sortedByComparison(texts);
        for (unsigned threads : {0u, 1u, 2u, 3u, 4u, 8u})
            EXPECT_EQ(sortedByTable(texts, threads), expected)
                << walk.count << " texts, prefix " << walk.prefix.size() << ", " << threads << " threads";
    }
}

TEST(StringTableTest, SortsTheSameWhenItsRoomTakesSeveralBlocks)
{
    // Tables whose keys fill more than one block of the threads' room
    // (65,536 places): many small ties; one tie of all the texts, twice
    // over, sorted again by all threads in a room of its own; and eight
    // ties of some 19,000 texts each (one thread each), most of which cross
    // from one block into the next and are sorted in a room of their own.
    const Walk walks[] = {{150000, u""_s, 12}, {140000, u"same prefix "_s, 6}};
    std::vector<QStringList> tables;
    for (const auto& walk : walks) tables.push_back(randomWalk(walk.count, walk.prefix, walk.maxLength));
    std::mt19937 random(11);
    const QString heads[] = {u"Form"_s, u"Item"_s, u"Line"_s, u"Name"_s, u"Part"_s, u"Rows"_s, u"Text"_s, u"Unit"_s};
    QStringList eight;
    for (int i = 0; i < 150000; ++i) eight.push_back(randomText(random, heads[i % 8], 12));
    tables.push_back(eight);
    for (size_t t = 0; t < tables.size(); ++t) {
        const QStringList expected = sortedByComparison(tables[t]);
        for (unsigned threads : {2u, 4u})
            EXPECT_EQ(sortedByTable(tables[t], threads), expected) << "table " << t << ", " << threads << " threads";
    }
}

TEST(StringTableTest, AThreadThatCannotStartLeavesItsShareToTheOthers)
{
    const QStringList texts = randomWalk(40000, u"same prefix "_s, 10);
    const QStringList expected = sortedByComparison(texts);
    // No thread starts; only the first of each step starts; every one does.
    const struct {
        const char* name;
        int starts;
    } cases[] = {{"none", 0}, {"the first", 1}, {"all", 1000}};
    for (const auto& c : cases) {
        int asked = 0;
        int started = 0;
        const auto start = [&](std::function<void()> work) {
            ++asked;
            if (started == c.starts) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        EXPECT_EQ(sortedByTable(texts, 4, start), expected) << c.name;
        EXPECT_GT(asked, 0) << c.name;
    }
}

TEST(StringTableTest, AThreadTheSystemStartsLateHasEndedWhenTheSortReturns)
{
    const QStringList texts = randomWalk(40000, u""_s, 12);
    const QStringList expected = sortedByComparison(texts);
    // Every thread started waits a while before it asks for work, as one
    // the system starts late: the caller does the work meanwhile, and the
    // thread, finding none left, must still have ended when Sort returns.
    const auto ended = std::make_shared<std::atomic<int>>(0);
    int startedThreads = 0;
    const auto start = [&](std::function<void()> work) {
        ++startedThreads;
        return std::thread([work = std::move(work), ended] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            work();
            ended->fetch_add(1);
        });
    };
    EXPECT_EQ(sortedByTable(texts, 4, start), expected);
    EXPECT_GT(startedThreads, 0);
    EXPECT_EQ(ended->load(), startedThreads) << "a thread of the sort outlived it";
}

class StringTableWriteTest : public ::testing::Test {
protected:
    com::ComPtr<zkcom::File> openFile(const QString& name)
    {
        EXPECT_TRUE(folder.isValid());
        return kxtest::openForWrite(folder.path() + u'/' + name);
    }
    QByteArray close(zkcom::File* file) { return kxtest::commitAndRead(file); }
    QTemporaryDir folder;
};

TEST_F(StringTableWriteTest, WritesEachDistinctTextOnceAndPlacesEveryIdAtItsText)
{
    // A table sorted by one thread, and one large enough to be shared out.
    for (int added : {4000, 30000}) {
        std::mt19937 random(7);
        QStringList texts = {u""_s, u"Caption"_s, u"caption"_s, u"Caption"_s, units({u'C', 0}), u"\u4E2D\u6587"_s};
        for (int i = 0; i < added; ++i) texts.push_back(randomText(random, u"Field "_s, 7));

        QStringList distinct = sortedByComparison(texts);
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        auto expectedFile = openFile(u"expected%1.bin"_s.arg(added));
        int32_t count = int32_t(distinct.size());
        expectedFile->PutPackedLong(count);
        for (QString text : distinct) expectedFile->PutString(text);

        kxlib::StringTable table;
        for (qsizetype i = 0; i < texts.size(); ++i) table.Add(texts[i], int32_t(i) + 100);
        auto file = openFile(u"table%1.bin"_s.arg(added));
        std::map<int32_t, int32_t> places;
        zkcom::RecordWriter out(file.get());
        table.Write(out, [&](int32_t id, int32_t place) { EXPECT_TRUE(places.emplace(id, place).second) << id; });
        out.Flush();

        EXPECT_EQ(close(file.get()), close(expectedFile.get())) << added;
        ASSERT_EQ(places.size(), size_t(texts.size())) << added;
        for (qsizetype i = 0; i < texts.size(); ++i) EXPECT_EQ(distinct[places[int32_t(i) + 100]], texts[i]) << i;
    }
}

// A table large enough for its texts to be encoded by threads writes the
// same bytes on any number of threads as each distinct text put on its own,
// with texts that sit on the edges of the encoding and of the threads'
// slices: runs of one text longer than a slice, empty texts, a NUL, units
// above Latin-1 at the first and the last place, the lengths where the
// header grows, texts long enough to be left to the caller (one of them
// longer than a piece of the writer), and runs of texts in the two-byte
// form.
TEST_F(StringTableWriteTest, ATableEncodedByThreadsWritesWhatEachTextPutAloneWrites)
{
    std::mt19937 random(31);
    QStringList texts;
    const auto odd = [](QString text, qsizetype at, char16_t unit) {
        text[at] = QChar(unit);
        return text;
    };
    for (int length : {1, 8, 16, 31, 32, 33, 63, 64, 4095, 4096, 4097, 70000}) {
        const QString plain(length, QChar(u'm'));
        texts << plain << odd(plain, 0, 0x4E2D) << odd(plain, length - 1, 0x100) << odd(plain, length - 1, 0)
              << odd(plain, 0, 0xFF);
    }
    // Texts of the two-byte form side by side, more than the room a slice
    // keeps for them: some are left to the caller.
    for (int i = 0; i < 300; ++i) texts.push_back(QString(100 + i, QChar(0x4E2D)) + QString::number(i));
    for (int i = 0; i < 2500; ++i) texts.push_back(u"repeated"_s);
    for (int i = 0; i < 40; ++i) texts.push_back(QString());
    while (texts.size() < 24000) texts.push_back(randomText(random, u"Name "_s, 9));

    QStringList distinct = sortedByComparison(texts);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    auto expectedFile = openFile(u"expected.bin"_s);
    int32_t count = int32_t(distinct.size());
    expectedFile->PutPackedLong(count);
    for (QString text : distinct) expectedFile->PutString(text);
    const QByteArray expected = close(expectedFile.get());

    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        kxlib::StringTable table;
        for (qsizetype i = 0; i < texts.size(); ++i) table.Add(texts[i], int32_t(i));
        auto file = openFile(u"table%1.bin"_s.arg(threads));
        std::vector<int32_t> places(size_t(texts.size()), -1);
        zkcom::RecordWriter out(file.get());
        table.Write(out, [&](int32_t id, int32_t place) { places[size_t(id)] = place; }, threads);
        out.Flush();
        EXPECT_EQ(close(file.get()), expected) << threads << " threads";
        for (qsizetype i = 0; i < texts.size(); ++i) {
            ASSERT_GE(places[size_t(i)], 0) << i;
            ASSERT_EQ(distinct[places[size_t(i)]], texts[i]) << i << ", " << threads << " threads";
        }
    }
}

// A file that fails when the first full piece reaches it fails the write
// the same way on any number of threads, and no id is placed.
TEST_F(StringTableWriteTest, AFileThatFailsInTheMiddleFailsTheWriteOnAnyNumberOfThreads)
{
    std::mt19937 random(5);
    QStringList texts;
    while (texts.size() < 20000) texts.push_back(randomText(random, u"Caption "_s, 12));
    for (unsigned threads : {1u, 4u}) {
        kxlib::StringTable table;
        for (qsizetype i = 0; i < texts.size(); ++i) table.Add(texts[i], int32_t(i));
        auto file = com::make<zkcom::File>();
        file->putPath(folder.path() + u"/never-opened.bin"_s);  // no stream: every write fails
        zkcom::RecordWriter out(file.get());
        bool placed = false;
        int32_t seven = 7;
        const com::HRESULT direct = kxtest::errorOf([&] { file->PutLong(seven); });
        ASSERT_NE(direct, 0);
        EXPECT_EQ(kxtest::errorOf([&] { table.Write(out, [&](int32_t, int32_t) { placed = true; }, threads); }), direct)
            << threads << " threads";
        EXPECT_FALSE(placed) << threads << " threads";
    }
}

TEST_F(StringTableWriteTest, AnEmptyTableWritesACountOfZero)
{
    kxlib::StringTable table;
    auto file = openFile(u"empty.bin"_s);
    bool called = false;
    zkcom::RecordWriter out(file.get());
    table.Write(out, [&](int32_t, int32_t) { called = true; });
    out.Flush();
    EXPECT_EQ(close(file.get()), QByteArray(1, '\0'));
    EXPECT_FALSE(called);
}

}  // namespace
