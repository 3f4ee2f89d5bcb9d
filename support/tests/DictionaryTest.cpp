// Dictionary: reference counts, text order, Index and CaseBlindCompare.

#include "TestSupport.h"

#include <support/Dictionary.h>
#include <support/DictionaryKey.h>

#include <limits>
#include <map>
#include <random>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;
using namespace Qt::StringLiterals;

namespace {
class DictionaryTest : public ::testing::Test {
protected:
    com::ComPtr<Dictionary> d = com::make<Dictionary>();
};
}  // namespace

TEST_F(DictionaryTest, AddingATextTwiceCountsReferences)
{
    const int32_t id = d->AddReference(QStringLiteral("abc"));
    EXPECT_NE(id, 0);
    EXPECT_EQ(d->AddReference(QStringLiteral("abc")), id);
    EXPECT_EQ(d->ReferenceCount(id), 2);
    EXPECT_EQ(d->ItemCount(), 1);

    d->RemoveReference(id);
    EXPECT_EQ(d->Find(com::Variant(QStringLiteral("abc"))), id);
    d->RemoveReference(id);
    EXPECT_EQ(d->Find(com::Variant(QStringLiteral("abc"))), 0);
    EXPECT_EQ(d->ItemCount(), 0);
}

TEST_F(DictionaryTest, LetterCaseFollowsIgnoreCase)
{
    const int32_t lower = d->AddReference(QStringLiteral("abc"));
    EXPECT_EQ(d->AddReference(QStringLiteral("ABC")), lower);
    EXPECT_EQ(d->Item(lower), QStringLiteral("abc")) << "the stored text keeps its own case";
    EXPECT_EQ(d->ReferenceCount(lower), 2);

    auto strict = com::make<Dictionary>();
    strict->putIgnoreCase(false);
    const int32_t a = strict->AddReference(QStringLiteral("abc"));
    const int32_t b = strict->AddReference(QStringLiteral("ABC"));
    EXPECT_NE(a, b);
    EXPECT_EQ(strict->ItemCount(), 2);
    EXPECT_EQ(strict->Index(b), 0);
    EXPECT_EQ(strict->Index(a), 1);
    EXPECT_EQ(errorOf([&] { strict->putIgnoreCase(true); }).number(), messageError(1001));
}

TEST_F(DictionaryTest, SecondaryReferenceAndNullText)
{
    const int32_t id = d->AddReference(QString());
    EXPECT_EQ(d->Item(id), QString(""));
    EXPECT_EQ(d->Find(com::Variant(QStringLiteral(""))), id);
    EXPECT_EQ(d->AddSecondaryReference(id), id);
    EXPECT_EQ(d->ReferenceCount(id), 2);
    d->RemoveReference(id);
    EXPECT_EQ(d->ReferenceCount(id), 1);
}

TEST_F(DictionaryTest, IndexFollowsTextOrder)
{
    const int32_t m = d->AddReference(QStringLiteral("m"));
    EXPECT_EQ(d->Index(m), 0);
    const int32_t a = d->AddReference(QStringLiteral("a"));
    EXPECT_EQ(d->Index(m), 1);
    EXPECT_EQ(d->Index(a), 0);
    const int32_t z = d->AddReference(QStringLiteral("z"));
    EXPECT_EQ(d->Find(com::Variant(2)), z);
    d->RemoveReference(a);
    EXPECT_EQ(d->Index(m), 0);
    EXPECT_EQ(d->Index(z), 1);
    EXPECT_EQ(d->Find(com::Variant(2)), 0);
    EXPECT_EQ(d->Find(com::Variant(-1)), 0);
}

TEST_F(DictionaryTest, CaseBlindCompare)
{
    auto strict = com::make<Dictionary>();
    strict->putIgnoreCase(false);
    const int32_t upper = strict->AddReference(QStringLiteral("ABC"));
    const int32_t lower = strict->AddReference(QStringLiteral("abc"));
    const int32_t abd = strict->AddReference(QStringLiteral("abd"));
    const int32_t ab = strict->AddReference(QStringLiteral("ab"));
    struct Case { int32_t a, b, sign; };
    const Case cases[] = {
        {upper, lower, 0}, {0, 0, 0}, {0, upper, -1}, {upper, 0, 1},
        {lower, abd, -1}, {abd, upper, 1}, {ab, lower, -1}, {lower, ab, 1}, {abd, abd, 0},
    };
    for (const Case& c : cases) {
        const int32_t r = strict->CaseBlindCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST_F(DictionaryTest, ClearRemovesEntriesWhateverTheirCounts)
{
    const int32_t id = d->AddReference(QStringLiteral("x"));
    d->AddReference(QStringLiteral("x"));
    d->AddReference(QStringLiteral("y"));
    d->Clear();
    EXPECT_EQ(d->ItemCount(), 0);
    EXPECT_EQ(d->Find(com::Variant(QStringLiteral("x"))), 0);
    EXPECT_EQ(errorOf([&] { d->ReferenceCount(id); }).number(), messageError(1005));
    d->putIgnoreCase(false);  // empty again
}

TEST_F(DictionaryTest, ItemIdZeroIsRefused)
{
    d->AddReference(QStringLiteral("x"));
    const std::function<void()> calls[] = {
        [&] { d->ReferenceCount(0); }, [&] { d->RemoveReference(0); }, [&] { d->Item(0); },
        [&] { d->Index(0); },          [&] { d->AddSecondaryReference(0); },
        [&] { d->Text(0); },           [&] { d->Text(2); },
    };
    for (const auto& call : calls) EXPECT_EQ(errorOf(call).number(), messageError(1005));
    com::Error e = errorOf([&] { d->Item(0); });
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."),
                                       QStringLiteral("Dictionary"), QStringLiteral("get_Item")));
    EXPECT_EQ(d->ReferenceCount(d->Find(com::Variant(QStringLiteral("x")))), 1);
    EXPECT_EQ(d->Text(d->Find(com::Variant(QStringLiteral("x")))), QStringLiteral("x"));
}

// A prefetch is a hint: any ItemID, live, retired or never handed out, is
// taken without an error and changes nothing.
TEST_F(DictionaryTest, APrefetchOfAnyItemIdIsOnlyAHint)
{
    const int32_t kept = d->AddReference(QStringLiteral("kept"));
    const int32_t gone = d->AddReference(QStringLiteral("gone"));
    d->RemoveReference(gone);
    for (int32_t id : {kept, gone, 0, -1, 3, 1 << 20, std::numeric_limits<int32_t>::max()})
        for (int stage : {0, 1}) d->PrefetchText(id, stage);
    EXPECT_EQ(d->ItemCount(), 1);
    EXPECT_EQ(d->Text(kept), QStringLiteral("kept"));
    EXPECT_EQ(d->ReferenceCount(kept), 1);
    EXPECT_EQ(errorOf([&] { d->Text(gone); }).number(), messageError(1005));
}

// Random references against a model of counts; Index and Find by position
// agree with text order.
TEST_F(DictionaryTest, RandomReferencesAgreeWithAModel)
{
    d->putIgnoreCase(false);
    std::map<QString, std::pair<int32_t, int32_t>> model;  // text -> (ItemID, count)
    std::mt19937 rng(4122);
    for (int step = 0; step < 3000; ++step) {
        const QString text = QString::number(rng() % 40, 36) + QChar(char16_t(u'a' + rng() % 3));
        if (rng() % 3) {
            const int32_t id = d->AddReference(text);
            auto& [mid, count] = model[text];
            if (count == 0) mid = id;
            ASSERT_EQ(id, mid);
            ++count;
        } else if (auto it = model.find(text); it != model.end()) {
            d->RemoveReference(it->second.first);
            if (--it->second.second == 0) model.erase(it);
        }
        if (step % 101 == 0) {
            ASSERT_EQ(d->ItemCount(), int32_t(model.size()));
            int32_t i = 0;
            for (const auto& [t, entry] : model) {
                ASSERT_EQ(d->Index(entry.first), i);
                ASSERT_EQ(d->Find(com::Variant(i)), entry.first);
                ASSERT_EQ(d->ReferenceCount(entry.first), entry.second);
                ASSERT_EQ(d->Item(entry.first), t);
                ++i;
            }
        }
    }
}

// After many adds and removes, a look-up by text finds every live entry (in
// any ASCII letter case when case is ignored, never across other letters)
// and none of the removed ones; Clear leaves nothing to find.
TEST_F(DictionaryTest, LookUpByTextFindsEveryLiveEntryAfterChurn)
{
    std::map<QString, std::pair<int32_t, int32_t>> model;  // lower-case text -> (ItemID, count)
    std::mt19937 rng(977);
    const QString letters = QStringLiteral("aBcDeÉé");
    const auto randomText = [&] {
        QString text;
        for (int n = 1 + int(rng() % 3); n > 0; --n) text += letters[int(rng() % letters.size())];
        return text;
    };
    const auto modelKey = [](QString text) {
        for (QChar& c : text)
            if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(char16_t(c.unicode() + 32));
        return text;
    };
    for (int step = 0; step < 20000; ++step) {
        const QString text = randomText();
        auto it = model.find(modelKey(text));
        if (rng() % 2) {
            const int32_t id = d->AddReference(text);
            if (it == model.end()) it = model.emplace(modelKey(text), std::pair{id, 0}).first;
            ASSERT_EQ(id, it->second.first) << text.toStdString();
            ++it->second.second;
        } else if (it != model.end()) {
            d->RemoveReference(it->second.first);
            if (--it->second.second == 0) model.erase(it);
        }
    }
    ASSERT_EQ(d->ItemCount(), int32_t(model.size()));
    ASSERT_GT(model.size(), 50u);
    for (const auto& [key, entry] : model) {
        EXPECT_EQ(d->Find(com::Variant(key)), entry.first) << key.toStdString();
        EXPECT_EQ(modelKey(d->Item(entry.first)), key);
    }
    for (int probe = 0; probe < 2000; ++probe) {
        const QString text = randomText();
        const auto it = model.find(modelKey(text));
        EXPECT_EQ(d->Find(com::Variant(text)), it == model.end() ? 0 : it->second.first) << text.toStdString();
    }
    d->Clear();
    for (const auto& [key, entry] : model) EXPECT_EQ(d->Find(com::Variant(key)), 0);
}

// Positions asked for between single additions and removals (of entries
// already placed and of entries added since the last question) follow the
// text order of the live entries, case-blind as the dictionary is; a text
// that comes back after its removal is placed anew.
TEST_F(DictionaryTest, PositionsStayRightWhenAskedBetweenEveryChange)
{
    const auto folded = [](QString text) {
        for (QChar& c : text)
            if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(char16_t(c.unicode() + 32));
        return text;
    };
    std::map<QString, std::pair<int32_t, int32_t>> model;  // folded text -> (ItemID, count)
    std::mt19937 rng(31);
    const QString letters = QStringLiteral("aBc");
    for (int step = 0; step < 4000; ++step) {
        QString text;
        for (int n = 1 + int(rng() % 4); n > 0; --n) text += letters[int(rng() % letters.size())];
        auto it = model.find(folded(text));
        if (rng() % 5 < 3) {
            const int32_t id = d->AddReference(text);
            if (it == model.end()) it = model.emplace(folded(text), std::pair{id, 0}).first;
            ASSERT_EQ(id, it->second.first);
            ++it->second.second;
        } else if (it != model.end()) {
            d->RemoveReference(it->second.first);
            if (--it->second.second == 0) model.erase(it);
        }
        // Ask about one entry at random, and every so often about all.
        if (!model.empty()) {
            auto probe = model.begin();
            std::advance(probe, rng() % model.size());
            ASSERT_EQ(d->Index(probe->second.first), int32_t(std::distance(model.begin(), probe)));
        }
        if (step % 97 == 0) {
            ASSERT_EQ(d->ItemCount(), int32_t(model.size()));
            int32_t i = 0;
            for (const auto& [key, entry] : model) {
                ASSERT_EQ(d->Find(com::Variant(i)), entry.first);
                ASSERT_EQ(folded(d->Item(entry.first)), key);
                ++i;
            }
            ASSERT_EQ(d->Find(com::Variant(i)), 0);
        }
    }
}

// The most recently retired ItemID is handed out first; after Clear, the
// one the lowest text had.
TEST_F(DictionaryTest, RetiredItemIdsAreHandedOutAgain)
{
    const int32_t b = d->AddReference(QStringLiteral("b"));
    const int32_t a = d->AddReference(QStringLiteral("a"));
    const int32_t c = d->AddReference(QStringLiteral("c"));
    d->RemoveReference(a);
    d->RemoveReference(c);
    EXPECT_EQ(d->AddReference(QStringLiteral("x")), c);
    EXPECT_EQ(d->AddReference(QStringLiteral("y")), a);
    d->Clear();
    EXPECT_EQ(d->AddReference(QStringLiteral("q")), b);  // "b" is the lowest of "b", "x", "y"
}

// A text taken from another dictionary by its ItemID there lands where the
// same text added by value would, also after that ItemID was handed out
// again for another text there, and after entries of this one went.
TEST_F(DictionaryTest, TextsTakenByTheirItemIdElsewhereMatchTextsAddedByValue)
{
    auto source = com::make<Dictionary>();
    const int32_t apple = source->AddReference(QStringLiteral("Apple"));
    const int32_t pear = source->AddReference(QStringLiteral("pear"));
    d->putIgnoreCase(false);

    const int32_t mine = d->AddReferenceFrom(*source, apple);
    EXPECT_EQ(d->AddReference(QStringLiteral("Apple")), mine);
    EXPECT_EQ(d->AddReferenceFrom(*source, apple), mine);
    EXPECT_EQ(d->ReferenceCount(mine), 3);
    // The same text already here, held in other memory.
    const int32_t ownPear = d->AddReference(QStringLiteral("pe") + QStringLiteral("ar"));
    EXPECT_EQ(d->AddReferenceFrom(*source, pear), ownPear);
    EXPECT_EQ(d->IndexFrom(*source, pear), d->Index(ownPear));
    EXPECT_EQ(d->IndexFrom(*source, apple), 0);  // capitals first

    // The source hands the ItemID of "Apple" to "apple".
    source->RemoveReference(apple);
    ASSERT_EQ(source->AddReference(QStringLiteral("apple")), apple);
    const int32_t small = d->AddReferenceFrom(*source, apple);
    EXPECT_NE(small, mine);
    EXPECT_EQ(d->Item(small), QStringLiteral("apple"));
    EXPECT_EQ(d->IndexFrom(*source, apple), d->Index(small));

    // An entry here goes and its ItemID comes back for another text.
    d->RemoveReference(small);
    const int32_t other = d->AddReference(QStringLiteral("zebra"));
    EXPECT_EQ(other, small);
    const int32_t again = d->AddReferenceFrom(*source, apple);
    EXPECT_EQ(d->Item(again), QStringLiteral("apple"));
    EXPECT_EQ(d->Item(other), QStringLiteral("zebra"));
    EXPECT_EQ(d->ReferenceCount(other), 1);

    // A text this dictionary does not hold has no position.
    const int32_t plum = source->AddReference(QStringLiteral("plum"));
    EXPECT_EQ(errorOf([&] { d->IndexFrom(*source, plum); }).number(), errorOf([&] { d->Index(0); }).number());
    EXPECT_EQ(errorOf([&] { d->AddReferenceFrom(*source, 0); }).number(), errorOf([&] { d->Index(0); }).number());
}

namespace {
// Code units a key's fold must keep apart or bring together: the letters at
// the ends of "A".."Z" and "a".."z" and their neighbours, units above
// Latin-1 whose low byte is a capital's (U+0141, U+8041, U+FF21), a Latin-1
// capital (U+00C1), NUL and half a surrogate pair.
const char16_t kEdgeUnits[] = {u'A', u'Z', u'a', u'z', u'@', u'[', u'`', u'{', u'M', u'm',
                               0x0141, 0x8041, 0xFF21, 0x00C1, 0x00E1, 0x0000, 0xD83D, u'0'};

QString randomText(std::mt19937& rng, int maxLength)
{
    QString text;
    for (int n = int(rng() % unsigned(maxLength + 1)); n > 0; --n)
        text += QChar(kEdgeUnits[rng() % std::size(kEdgeUnits)]);
    return text;
}
}  // namespace

// Two texts share an entry exactly when the library's key comparison takes
// them as equal, case-blind or not: the same length, the same units at the
// first and the last place and across the four-unit steps of the key's hash.
TEST_F(DictionaryTest, TextsShareAnEntryExactlyWhenTheirKeysCompareEqual)
{
    const QString z = QString(QChar(u'\0'));
    const QString texts[] = {
        QString(), u""_s, z, u"a"_s + z, u"a"_s, u"A"_s, u"@"_s, u"`"_s, u"["_s, u"{"_s, u"z"_s, u"Z"_s,
        u"abc"_s, u"ABC"_s, u"abcd"_s, u"ABCD"_s, u"abcD"_s, u"Abcd"_s, u"abcde"_s, u"abcdE"_s, u"abcd"_s + z,
        u"abcdefgh"_s, u"abcdefgH"_s, u"Abcdefghi"_s, u"abcdefghI"_s, u"abcdefghi"_s,
        QString(QChar(0x0141)), QString(QChar(0x0161)), QString(QChar(0x8041)), QString(QChar(0x8061)),
        QString(QChar(0xFF21)), QString(QChar(0xFF41)), QString(QChar(0x00C1)), QString(QChar(0x00E1)),
        u"x\u00C9yz"_s, u"X\u00C9YZ"_s, u"x\u00E9yz"_s, u"\U0001F600A"_s, u"\U0001F600a"_s,
    };
    for (const bool ignoreCase : {true, false}) {
        for (const QString& a : texts) {
            for (const QString& b : texts) {
                auto dict = com::make<Dictionary>();
                dict->putIgnoreCase(ignoreCase);
                const bool equal = compareKeys(a, b, ignoreCase) == 0;
                const int32_t ida = dict->AddReference(a);
                EXPECT_EQ(dict->Find(com::Variant(b)), equal ? ida : 0)
                    << ignoreCase << " " << a.toStdString() << " | " << b.toStdString();
                EXPECT_EQ(dict->AddReference(b) == ida, equal);
                EXPECT_EQ(dict->Text(ida), a) << "the text keeps its own units";
            }
        }
    }
}

// A text of each length from one unit to past five blocks of eight, and
// the same text with one unit replaced, at each place in turn, by each of
// the units above (its other letter case among them): the look-up finds the
// stored entry exactly when the keys compare equal. The places cover the
// first and the last unit, the units a text's last block of eight shares
// with the block before it, and the middle unit of the shortest texts.
TEST_F(DictionaryTest, AChangeOfOneUnitAnywhereIsSeenUnlessTheKeysStayEqual)
{
    std::mt19937 rng(4242);
    for (const bool ignoreCase : {true, false}) {
        auto dict = com::make<Dictionary>();
        dict->putIgnoreCase(ignoreCase);
        for (int length = 1; length <= 41; ++length) {
            QString base;
            for (int k = 0; k < length; ++k) base += QChar(kEdgeUnits[rng() % std::size(kEdgeUnits)]);
            const int32_t id = dict->AddReference(base);
            for (int at = 0; at < length; ++at) {
                for (const char16_t unit : kEdgeUnits) {
                    QString changed = base;
                    changed[at] = QChar(unit);
                    const bool equal = compareKeys(changed, base, ignoreCase) == 0;
                    ASSERT_EQ(dict->Find(com::Variant(changed)), equal ? id : 0)
                        << ignoreCase << " length " << length << " at " << at << " unit " << int(unit);
                }
            }
            dict->RemoveReference(id);
        }
    }
}

// The dictionary's own key compare and hash, held against compareKeys for
// texts of each length from empty to past five blocks of eight units, each
// with one unit replaced at each place in turn by each of the units above:
// the compare agrees with compareKeys, equal keys hash alike, and a change
// that makes the keys differ changes the hash wherever it is (every unit is
// read, also those a text's last block shares with the block before it).
TEST_F(DictionaryTest, TheKeyCompareAndHashAgreeWithTheTextOrder)
{
    std::mt19937 rng(9090);
    for (const bool ignoreCase : {true, false}) {
        for (const uint64_t seed : {uint64_t(0), uint64_t(0x5EED5EED12345678)}) {
            for (int length = 0; length <= 41; ++length) {
                QString base;
                for (int k = 0; k < length; ++k) base += QChar(kEdgeUnits[rng() % std::size(kEdgeUnits)]);
                const uint32_t baseHash = detail::keyHash(seed, base, ignoreCase);
                ASSERT_TRUE(detail::sameKeyUnits(base, base, ignoreCase));
                for (int at = 0; at < length; ++at) {
                    for (const char16_t unit : kEdgeUnits) {
                        QString changed = base;
                        changed[at] = QChar(unit);
                        const bool equal = compareKeys(changed, base, ignoreCase) == 0;
                        const auto where = [&] {
                            return testing::Message() << ignoreCase << " length " << length << " at " << at
                                                      << " unit " << int(unit);
                        };
                        ASSERT_EQ(detail::sameKeyUnits(changed, base, ignoreCase), equal) << where();
                        ASSERT_EQ(detail::sameKeyUnits(base, changed, ignoreCase), equal) << where();
                        ASSERT_EQ(detail::keyHash(seed, changed, ignoreCase) == baseHash, equal) << where();
                    }
                }
            }
        }
    }
    // Texts of other lengths are never the same key, whatever their units.
    EXPECT_FALSE(detail::sameKeyUnits(u"abc", u"abcd", true));
    EXPECT_FALSE(detail::sameKeyUnits(QStringView(), u"a", false));
    EXPECT_TRUE(detail::sameKeyUnits(QStringView(), u"", false));
}

// A long random walk of additions and removals over texts built from the
// units above, in both case modes, against a model keyed by the text
// order's equality: every ItemID, count and look-up agrees, also after the
// index has grown several times and most of what it held has gone again.
TEST_F(DictionaryTest, LookUpsAgreeWithAModelThroughGrowthAndRemoval)
{
    for (const bool ignoreCase : {true, false}) {
        auto dict = com::make<Dictionary>();
        dict->putIgnoreCase(ignoreCase);
        const auto less = [ignoreCase](const QString& a, const QString& b) {
            return compareKeys(a, b, ignoreCase) < 0;
        };
        std::map<QString, std::pair<int32_t, int32_t>, decltype(less)> model(less);  // key -> (ItemID, count)
        std::mt19937 rng(ignoreCase ? 5150 : 6160);
        for (int step = 0; step < 60000; ++step) {
            // Grow for most of the walk, then shrink.
            const bool adding = rng() % 10 < (step < 40000 ? 7u : 2u);
            const QString text = randomText(rng, 7);
            auto it = model.find(text);
            if (adding) {
                const int32_t id = dict->AddReference(text);
                if (it == model.end()) it = model.emplace(text, std::pair{id, 0}).first;
                ASSERT_EQ(id, it->second.first) << step;
                ++it->second.second;
            } else if (it != model.end()) {
                dict->RemoveReference(it->second.first);
                if (--it->second.second == 0) model.erase(it);
            }
            if (step % 10000 == 9999) {
                ASSERT_EQ(dict->ItemCount(), int32_t(model.size()));
                for (const auto& [key, entry] : model) {
                    ASSERT_EQ(dict->Find(com::Variant(key)), entry.first);
                    ASSERT_EQ(dict->ReferenceCount(entry.first), entry.second);
                    ASSERT_EQ(compareKeys(dict->Text(entry.first), key, ignoreCase), 0);
                }
                for (int probe = 0; probe < 2000; ++probe) {
                    const QString text = randomText(rng, 8);
                    const auto found = model.find(text);
                    ASSERT_EQ(dict->Find(com::Variant(text)), found == model.end() ? 0 : found->second.first);
                }
            }
        }
        ASSERT_GT(model.size(), 100u);
        int32_t i = 0;
        for (const auto& [key, entry] : model) ASSERT_EQ(dict->Index(entry.first), i++);
    }
}

// Texts added a batch at a time get the ItemIDs and counts that adding them
// one by one gives, with texts repeated inside a batch (also in another
// letter case), batches of every length around the look-ahead, and retired
// ItemIDs handed out again; so do counts of references added in one call.
TEST_F(DictionaryTest, BatchesAgreeWithSingleCalls)
{
    auto single = com::make<Dictionary>();
    std::mt19937 rng(8086);
    std::vector<int32_t> live;  // ItemIDs with a reference of the walk's own (in both)
    for (int round = 0; round < 400; ++round) {
        std::vector<QString> batch;
        for (int n = int(rng() % 40); n > 0; --n) {
            if (!batch.empty() && rng() % 4 == 0) {
                QString again = batch[rng() % batch.size()];
                if (!again.isEmpty() && rng() % 2) again[0] = again[0].toUpper();
                batch.push_back(again);
            } else {
                batch.push_back(randomText(rng, 6));
            }
        }
        std::vector<int32_t> ids{-1};  // what was there stays
        d->AddReferences(batch.data(), batch.size(), ids);
        ASSERT_EQ(ids.size(), batch.size() + 1);
        ASSERT_EQ(ids[0], -1);
        for (size_t i = 0; i < batch.size(); ++i) {
            ASSERT_EQ(ids[i + 1], single->AddReference(batch[i])) << round << " " << i;
            live.push_back(ids[i + 1]);
        }
        // More references to some, in one call and one by one.
        std::vector<int32_t> some, counts;
        for (int n = int(rng() % 20); n > 0 && !live.empty(); --n) {
            some.push_back(live[rng() % live.size()]);
            counts.push_back(int32_t(rng() % 3));
        }
        d->AddSecondaryReferences(some.data(), counts.data(), some.size());
        for (size_t i = 0; i < some.size(); ++i)
            for (int32_t c = 0; c < counts[i]; ++c) {
                single->AddSecondaryReference(some[i]);
                live.push_back(some[i]);
            }
        // Give back about half, so that ItemIDs retire and come back.
        std::shuffle(live.begin(), live.end(), rng);
        for (size_t keep = live.size() / 2; live.size() > keep; live.pop_back()) {
            d->RemoveReference(live.back());
            single->RemoveReference(live.back());
        }
        ASSERT_EQ(d->ItemCount(), single->ItemCount());
    }
    for (int32_t id : live) {
        ASSERT_EQ(d->ReferenceCount(id), single->ReferenceCount(id));
        ASSERT_EQ(d->Text(id), single->Text(id));
        ASSERT_EQ(d->Index(id), single->Index(id));
    }

    // An ItemID that names no entry fails the whole call, wherever it is.
    ASSERT_GE(live.size(), 3u);
    const int32_t a = live[0], b = live[1];
    const int32_t countA = d->ReferenceCount(a), countB = d->ReferenceCount(b);
    for (const int32_t bad : {0, -1, 1 << 30}) {
        const int32_t ids[] = {a, bad, b};
        const int32_t counts[] = {1, 1, 1};
        EXPECT_EQ(errorOf([&] { d->AddSecondaryReferences(ids, counts, 3); }).number(), messageError(1005));
        EXPECT_EQ(d->ReferenceCount(a), countA);
        EXPECT_EQ(d->ReferenceCount(b), countB);
    }
    // So does a negative count.
    const int32_t ids[] = {a, b};
    const int32_t counts[] = {1, -1};
    EXPECT_EQ(errorOf([&] { d->AddSecondaryReferences(ids, counts, 2); }).number(), messageError(1005));
    EXPECT_EQ(d->ReferenceCount(a), countA);
    EXPECT_EQ(d->ReferenceCount(b), countB);
}

// Texts added with a guess of their ItemID get the ItemIDs and counts that
// adding them one by one gives, whatever the guess: right, 0, out of range,
// retired, handed out again for another text, holding another text of the
// same length or the same key in another letter case; null and empty texts,
// a NUL and units above Latin-1 among the texts; in both case modes, with
// references given back and the dictionary cleared between batches.
TEST_F(DictionaryTest, GuessedItemIdsAgreeWithSingleCalls)
{
    for (const bool ignoreCase : {true, false}) {
        auto guessed = com::make<Dictionary>();
        auto single = com::make<Dictionary>();
        guessed->putIgnoreCase(ignoreCase);
        single->putIgnoreCase(ignoreCase);
        std::mt19937 rng(ignoreCase ? 1701 : 1702);
        std::map<QString, int32_t> lastId;  // by the exact units: the ItemID a text led to last
        std::vector<int32_t> seen{0};      // every ItemID handed out
        std::vector<int32_t> live;         // references of the walk's own (in both)
        const auto guessFor = [&](const QString& text) -> int32_t {
            switch (rng() % 6) {
            case 0: return 0;
            case 1: return int32_t(rng() % 7) - 2;
            case 2: return seen[rng() % seen.size()];
            case 3: return int32_t(seen.size()) + int32_t(rng() % 3);
            default: {
                const auto it = lastId.find(text);
                return it == lastId.end() ? seen[rng() % seen.size()] : it->second;
            }
            }
        };
        for (int round = 0; round < 3000; ++round) {
            std::vector<QString> batch;
            for (int n = 1 + int(rng() % 6); n > 0; --n) {
                if (!batch.empty() && rng() % 4 == 0) {
                    QString again = batch[rng() % batch.size()];
                    if (!again.isEmpty() && rng() % 2) again[0] = again[0].toUpper();
                    batch.push_back(again);
                } else {
                    batch.push_back(rng() % 8 == 0 ? u""_s : randomText(rng, 3));
                }
            }
            std::vector<QStringView> views(batch.begin(), batch.end());
            std::vector<int32_t> guesses;
            for (const QString& text : batch) guesses.push_back(guessFor(text));
            std::vector<int32_t> ids{-1};  // what was there stays
            if (rng() % 2) ids.reserve(1 + batch.size());  // room made by the caller, or not
            guessed->AddReferences(views.data(), guesses.data(), views.size(), ids);
            ASSERT_EQ(ids.size(), batch.size() + 1);
            ASSERT_EQ(ids[0], -1);
            for (size_t i = 0; i < batch.size(); ++i) {
                ASSERT_EQ(ids[i + 1], single->AddReference(batch[i])) << round << " " << i << " " << guesses[i];
                lastId[batch[i]] = ids[i + 1];
                seen.push_back(ids[i + 1]);
                live.push_back(ids[i + 1]);
            }
            std::shuffle(live.begin(), live.end(), rng);
            for (size_t keep = live.size() / 2; live.size() > keep; live.pop_back()) {
                guessed->RemoveReference(live.back());
                single->RemoveReference(live.back());
            }
            if (round % 500 == 499) {
                guessed->Clear();
                single->Clear();
                live.clear();
            }
            ASSERT_EQ(guessed->ItemCount(), single->ItemCount());
        }
        for (int32_t id : live) {
            ASSERT_EQ(guessed->ReferenceCount(id), single->ReferenceCount(id));
            ASSERT_EQ(guessed->Text(id), single->Text(id));
            ASSERT_EQ(guessed->Text(id).isNull(), single->Text(id).isNull());
            ASSERT_EQ(guessed->Index(id), single->Index(id));
        }
    }
}

// The dictionary keeps its own copy of every text: each live entry gives
// back exactly the units it was added with (a null text stays null, an
// empty one empty) while texts of every length come and go, the arena
// fills chunk after chunk, long texts take chunks of their own and the
// removed texts' room is given back by copying the live ones together.
// A view of a text stays good while only additions follow.
TEST_F(DictionaryTest, TextsKeepTheirUnitsWhileTheArenaGrowsAndIsCompacted)
{
    d->putIgnoreCase(false);
    std::mt19937 rng(2718);
    const auto randomText = [&]() -> QString {
        const unsigned kind = rng() % 100;
        if (kind == 0) return QString();
        if (kind == 1) return u""_s;
        // Mostly short, some a few hundred units, a few longer than a chunk
        // holds with others.
        const int length = kind < 80 ? 1 + int(rng() % 12) : kind < 98 ? 100 + int(rng() % 400) : 70000;
        QString text(length, Qt::Uninitialized);
        for (QChar& c : text) c = QChar(kEdgeUnits[rng() % std::size(kEdgeUnits)]);
        return text;
    };
    std::map<int32_t, std::pair<QString, int32_t>> model;  // ItemID -> (text as added, count)
    const auto check = [&] {
        ASSERT_EQ(d->ItemCount(), int32_t(model.size()));
        for (const auto& [id, entry] : model) {
            const QString item = d->Item(id);
            ASSERT_EQ(item, entry.first) << id;
            ASSERT_EQ(item.isNull(), entry.first.isNull()) << id;
            ASSERT_EQ(d->Text(id), entry.first) << id;
            ASSERT_EQ(d->Text(id).isNull(), entry.first.isNull()) << id;
            ASSERT_EQ(d->Find(com::Variant(entry.first)), id);
            ASSERT_EQ(d->ReferenceCount(id), entry.second);
        }
    };
    for (int round = 0; round < 6; ++round) {
        // Grow, then give most of it back (several compactions), and check
        // after each phase.
        for (int step = 0; step < 3000; ++step) {
            const QString text = randomText();
            const int32_t id = d->AddReference(text);
            auto [it, added] = model.try_emplace(id, text, 0);
            if (!added) {
                ASSERT_EQ(it->second.first, text);
            }
            ++it->second.second;
        }
        check();
        // Views taken now still show their texts after more additions.
        std::vector<std::pair<QStringView, QString>> views;
        for (const auto& [id, entry] : model)
            if (rng() % 8 == 0) views.emplace_back(d->Text(id), entry.first);
        for (int step = 0; step < 500; ++step) {
            const QString text = randomText();
            ++model.try_emplace(d->AddReference(text), text, 0).first->second.second;
        }
        for (const auto& [view, text] : views) ASSERT_EQ(view, text);
        while (model.size() > (round % 2 ? 0u : 40u)) {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            d->RemoveReference(it->first);
            if (--it->second.second == 0) model.erase(it);
        }
        check();
    }
}

// Item keeps copies of the texts it handed out last: a copy is never one of
// a text that has gone, whether its entry went by its last reference or by
// Clear, and its ItemID now names another text; many ItemIDs asked for in
// turn each give their own text.
TEST_F(DictionaryTest, ItemNeverGivesTheTextOfAnEntryThatWent)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(d->AddReference(u"text %1"_s.arg(i)));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 300; ++i) ASSERT_EQ(d->Item(ids[size_t(i)]), u"text %1"_s.arg(i));

    d->RemoveReference(ids[7]);
    EXPECT_EQ(d->AddReference(u"seven"_s), ids[7]);
    EXPECT_EQ(d->Item(ids[7]), u"seven"_s);

    d->Clear();
    std::vector<int32_t> again;
    for (int i = 0; i < 300; ++i) again.push_back(d->AddReference(u"new %1"_s.arg(i)));
    for (int i = 0; i < 300; ++i) ASSERT_EQ(d->Item(again[size_t(i)]), u"new %1"_s.arg(i));
    EXPECT_EQ(d->Item(d->AddReference(QString())), QString());
    EXPECT_TRUE(d->Item(d->Find(com::Variant(QString()))).isNull());
}
// An index of more than 2 MB (more than 131,072 entries) lies in memory of
// its own, aligned for huge pages: growth moves every entry into it, probes
// run from its last slot round to the first, removals close the gaps, and
// Clear empties it. Every text is found under its own ItemID, a text that
// went is not found, and one that comes back gets a new entry, in both case
// modes.
TEST_F(DictionaryTest, ALargeIndexFindsEveryEntryThroughGrowthAndRemoval)
{
    for (const bool ignoreCase : {true, false}) {
        auto dict = com::make<Dictionary>();
        dict->putIgnoreCase(ignoreCase);
        std::mt19937 rng(ignoreCase ? 4242 : 2424);
        std::vector<QString> texts;
        for (int i = 0; i < 140000; ++i) texts.push_back(u"Text %1 \u0141"_s.arg(i));
        const auto spelled = [&](const QString& text) { return rng() % 2 ? text.toUpper() : text; };
        std::vector<int32_t> ids(texts.size(), 0);
        const auto check = [&](int step) {
            for (size_t i = 0; i < texts.size(); ++i) {
                const int32_t found = dict->Find(com::Variant(ignoreCase ? spelled(texts[i]) : texts[i]));
                ASSERT_EQ(found, ids[i]) << step << " " << i;
            }
        };
        for (int round = 0; round < 2; ++round) {
            // Added in a shuffled order, so that the index grows with entries
            // spread over all of it.
            std::vector<size_t> order(texts.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), rng);
            for (size_t i : order) {
                const int32_t id = dict->AddReference(texts[i]);
                if (ids[i]) {
                    ASSERT_EQ(id, ids[i]) << i;
                }
                ids[i] = id;
            }
            check(round * 10 + 1);
            for (size_t i : order) {
                if (rng() % 3 != 0) continue;
                // Every reference goes: the entry with the last one.
                while (ids[i]) {
                    const bool last = dict->ReferenceCount(ids[i]) == 1;
                    dict->RemoveReference(ids[i]);
                    if (last) ids[i] = 0;
                }
            }
            check(round * 10 + 2);
            ASSERT_EQ(dict->ItemCount(), int32_t(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id; })));
        }
        dict->Clear();
        std::fill(ids.begin(), ids.end(), 0);
        check(100);
        const int32_t again = dict->AddReference(texts[123]);
        EXPECT_EQ(dict->Find(com::Variant(texts[123])), again);
        EXPECT_EQ(dict->ItemCount(), 1);
    }
}
