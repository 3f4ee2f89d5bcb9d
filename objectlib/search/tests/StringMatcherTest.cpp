// The text matcher: what the compiler makes of a pattern and which syntax
// errors it logs where, then matching behaviour the case table does not
// show: several lines, several find/replace pairs, lettering past "Z",
// non-updatable values, word and line anchors at piece edges, empty hits
// and characters beyond the 256-entry tables.

#include "MatcherFixture.h"

#include <ProblemConstants.h>

#include <random>

using namespace Qt::StringLiterals;
using kxlib::StringMatcher;

namespace {

class StringMatcherTest : public kxtest::MatcherTest {};

TEST_F(StringMatcherTest, CompilesGroupsLiteralAndMinimumLength)
{
    auto m = matcher({{u"(*)table(#)"_s, u"tbl(1)(2)"_s}, {u"cus*er"_s, {}}});
    const auto& s = m->Specification(0);
    const std::vector<int32_t> kinds = {StringMatcher::kGroupStart, StringMatcher::kChar, StringMatcher::kGroupEnd,
                                        StringMatcher::kLiteral, StringMatcher::kGroupStart, StringMatcher::kChar,
                                        StringMatcher::kGroupEnd};
    ASSERT_EQ(s.elements.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.elements[i].kind, kinds[i]) << i;
    EXPECT_EQ(s.elements[3].upper, u"TABLE"_s);
    EXPECT_EQ(s.elements[3].lower, u"table"_s);
    EXPECT_EQ(s.elements[3].minCount, 5);
    EXPECT_EQ(s.elements[4].group, 2);
    EXPECT_EQ(s.literal, u"table"_s);
    EXPECT_TRUE(s.hasLiteral);
    EXPECT_EQ(s.minLength, 6);
    EXPECT_EQ(s.firstCharElement, 1);
    EXPECT_EQ(s.lastCharElement, 5);
    ASSERT_EQ(s.outputElements.size(), 3u);
    EXPECT_EQ(s.outputElements[0].text, u"tbl"_s);
    EXPECT_EQ(s.outputElements[2].group, 2);

    const auto& c = m->Specification(1);
    EXPECT_EQ(c.elements.size(), 3u);
    EXPECT_EQ(c.firstCharElement, 0);
    EXPECT_EQ(c.lastCharElement, 2);
    EXPECT_EQ(c.literal, u"cus"_s);  // the first of two equally long runs
}

TEST_F(StringMatcherTest, ACountTakesItsCharacterOffTheRequiredLiteral)
{
    auto m = matcher({{u"abz{0,3}cd"_s, {}}});
    EXPECT_EQ(m->Specification(0).literal, u"ab"_s);
    EXPECT_EQ(m->Specification(0).minLength, 4);
    EXPECT_TRUE(run(m.get(), u"xabcd"_s).hit);  // no "z" at all, still a hit
}

TEST_F(StringMatcherTest, SyntaxErrorsAreLoggedWithKindAndPosition)
{
    const struct {
        QString pattern;
        bool output;
        int kind;
        int position;
    } rows[] = {
        {u"EEV_(*)_(*)()"_s, false, kxlib::kxSyntaxErrorUnmatchedParens, 13},
        {u"Orders(By (*)No"_s, false, kxlib::kxSyntaxErrorSubstringNesting, 11},
        {u"(*) (*) (*) (*) (*) (*) (*) (*) (*) (*)"_s, false, kxlib::kxSyntaxErrorSubstringCount, 37},
        {uR"(ab\c)"_s, false, kxlib::kxSyntaxErrorLocationBackslash, 4},
        {u"a{"_s, false, kxlib::kxSyntaxErrorUnfinishedConstruct, 3},
        {u"{2}"_s, false, kxlib::kxSyntaxErrorLocationQuantifier, 1},
        {u"(ab){2}"_s, false, kxlib::kxSyntaxErrorLocationQuantifier, 5},
        {u"x{}"_s, false, kxlib::kxSyntaxErrorEmptyQuantifier, 3},
        {u"x{3,2}"_s, false, kxlib::kxSyntaxErrorQuantifierUpperBound, 6},
        {u"x{0}"_s, false, kxlib::kxSyntaxErrorQuantifierUpperBound, 4},
        {u"x{12345}"_s, false, kxlib::kxSyntaxErrorNumberTooLarge, 7},
        {u"a{10000}"_s, false, kxlib::kxSyntaxErrorNumberTooLarge, 7},
        {u"x{2;"_s, false, kxlib::kxSyntaxErrorUnmatchedBraces, 4},
        {u"[]"_s, false, kxlib::kxSyntaxErrorEmptyCharlist, 2},
        {u"[!]"_s, false, kxlib::kxSyntaxErrorEmptyCharlist, 3},
        {u"[ab"_s, false, kxlib::kxSyntaxErrorUnfinishedConstruct, 4},
        {u"(a"_s, false, kxlib::kxSyntaxErrorUnmatchedParens, 3},
        {u"a)"_s, false, kxlib::kxSyntaxErrorUnmatchedParens, 2},
        {u"(10) (9)"_s, true, kxlib::kxSyntaxErrorUnmatchedParens, 3},
        {u"(0)"_s, true, kxlib::kxSyntaxErrorSubstringIndex, 2},
        {u"(1:#"_s, true, kxlib::kxSyntaxErrorUnfinishedConstruct, 5},
        {u"(1"_s, true, kxlib::kxSyntaxErrorUnfinishedConstruct, 3},
        {u"(1x)"_s, true, kxlib::kxSyntaxErrorUnmatchedParens, 3},
        {uR"(a\)"_s, true, kxlib::kxSyntaxErrorUnfinishedConstruct, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern.toStdString());
        log = kxlib::make<kxlib::ProblemLog>();
        kxlib::Utility::SetProblemLog(log);
        auto m = row.output ? matcher({{u"x"_s, row.pattern}}) : matcher({{row.pattern, u"y"_s}});
        ASSERT_EQ(log->Count(), 1);
        const QString kind = row.output ? u"TokenizeOutputPattern("_s : u"TokenizeInputPattern("_s;
        EXPECT_EQ(loggedTasks().front(), kind + row.pattern + u")"_s);
        EXPECT_EQ(loggedParameters(0).mid(1), (QStringList{row.pattern, QString::number(row.position),
                                                           QString::number(row.kind)}));
        EXPECT_EQ(m->SpecificationCount(), 1);
        if (!row.output) {
            EXPECT_FALSE(m->Specification(0).hasLiteral);
        }
    }
}

TEST_F(StringMatcherTest, APatternThatFailedToCompileNeverHitsAndLeavesTheValueToTheNext)
{
    // "(a" compiles to a group start and "a" before the error; it must not
    // find the "a"s on its own.
    auto m = matcher({{u"(a"_s, u"1"_s}, {u"b"_s, u"2"_s}});
    const auto r = run(m.get(), u"abab"_s);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.valueMask, u" A B"_s);
    EXPECT_EQ(r.newValue, u"a2a2"_s);
    auto alone = matcher({{u"x{2"_s, u"1"_s}});
    EXPECT_FALSE(run(alone.get(), u"xx"_s).hit);
}

TEST_F(StringMatcherTest, AcceptedPatternsLogNothing)
{
    for (const QString& p : {u"a{9999}"_s, u"(a)(b)(c)(d)(e)(f)(g)(h)(i)"_s, u"[z-a]"_s, uR"([\])"_s, u"*{3}"_s,
                             u"a{,}"_s, u"a^b"_s, u"x]}!-:"_s, u""_s}) {
        auto m = matcher({{p, uR"(\a)"_s}});
        EXPECT_EQ(log->Count(), 0) << p.toStdString();
    }
}

TEST_F(StringMatcherTest, WithoutReplaceOutputPatternsAreNeitherKeptNorCompiled)
{
    auto m = matcher({{u"x"_s, u"(0)"_s}}, false);
    EXPECT_EQ(log->Count(), 0);
    EXPECT_TRUE(m->Specification(0).outputPattern.isEmpty());
    const auto r = run(m.get(), u"axb"_s);
    EXPECT_TRUE(r.hit);
    EXPECT_TRUE(r.newIsNull);
}

TEST_F(StringMatcherTest, ListsAndCountsMatchAsWritten)
{
    const struct {
        QString pattern;
        QString value;
        QString mask;  // empty: no hit
    } rows[] = {
        {u"a^b"_s, u"xa^b"_s, u" AAA"_s},
        {u"[!a]"_s, u"a"_s, {}},
        {u"[!a]"_s, u"ab"_s, u" A"_s},
        {u"[z-a]"_s, u"m"_s, u"A"_s},
        {uR"([\])"_s, uR"(a\)"_s, u" A"_s},
        {u"[a-]]"_s, u"]"_s, u"A"_s},  // the character after "-" always ends the range
        {u"*{3}"_s, u"abcd"_s, u"AAA "_s},
        {u"[a-z]"_s, u"A"_s, {}},  // lists are never case-folded
        {u"x"_s, u"abx"_s, u"  A"_s},
        {u"x"_s, u"x"_s, u"A"_s},
        {u"#"_s, u"a7"_s, u" A"_s},
        {u"^?{41,}$"_s, u"Just a small String"_s, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.pattern + u" on "_s + row.value).toStdString());
        auto m = matcher({{row.pattern, u"-"_s}});
        const auto r = run(m.get(), row.value);
        EXPECT_EQ(r.hit, !row.mask.isEmpty());
        if (r.hit) {
            EXPECT_EQ(r.valueMask, row.mask);
        }
    }
}

TEST_F(StringMatcherTest, WordAndLineAnchorsSeeOnlyTheirLineOrPiece)
{
    const struct {
        QString pattern;
        QString value;
        bool hit;
    } rows[] = {
        {u">x"_s, u"xyz"_s, false},
        {u"=<"_s, u"a ="_s, false},
        {u"<(Equipment*)"_s, uR"(OpenRecordset("EquipmentLoad"))"_s, true},
        {u"<(Equipment*)"_s, uR"(OpenRecordset("TableEquipmentLoad"))"_s, false},
        {u"(*)Load>"_s, u"EquipmentLoad_NEW"_s, false},
        {u"ab>"_s, u"abÉ"_s, false},  // accented letters are word letters
        {u"ab>"_s, u"ab€"_s, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.pattern + u" on "_s + row.value).toStdString());
        auto m = matcher({{row.pattern, u"-"_s}});
        EXPECT_EQ(run(m.get(), row.value).hit, row.hit);
    }
}

TEST_F(StringMatcherTest, LinesAreMatchedApartAndKeepTheirBreaksInTheMasks)
{
    auto m = matcher({{u"^abc"_s, u"X"_s}});
    const auto r = run(m.get(), u"abc\r\nxabc"_s);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.valueMask, u"AAA\r\n    "_s);
    EXPECT_EQ(r.newValue, u"X\r\nxabc"_s);
    EXPECT_EQ(r.newValueMask, u"A\r\n    "_s);

    // A lone CR or LF is an ordinary character of the line.
    auto n = matcher({{u"b?c"_s, u"-"_s}});
    EXPECT_EQ(run(n.get(), u"ab\ncd"_s).valueMask, u" AAA "_s);
}

TEST_F(StringMatcherTest, HitsAreLetteredFromAToZAndAgainAndEveryValueStartsAtA)
{
    auto m = matcher({{u"x"_s, u"yy"_s}});
    const auto r = run(m.get(), QString(27, u'x'));
    EXPECT_EQ(r.valueMask, u"ABCDEFGHIJKLMNOPQRSTUVWXYZA"_s);
    EXPECT_EQ(r.newValue, QString(54, u'y'));
    EXPECT_EQ(r.newValueMask, u"AABBCCDDEEFFGGHHIIJJKKLLMMNNOOPPQQRRSSTTUUVVWWXXYYZZAA"_s);
    EXPECT_EQ(run(m.get(), u"-x"_s).valueMask, u" A"_s);
}

TEST_F(StringMatcherTest, EarlierSpecificationsTakeTheirHitsFirstAndLaterOnesSeeOnlyTheRest)
{
    {
        auto m = matcher({{u"cat"_s, u"dog"_s}, {u"category"_s, u"class"_s}});
        const auto r = run(m.get(), u"category"_s);
        EXPECT_EQ(r.valueMask, u"AAA     "_s);
        EXPECT_EQ(r.newValue, u"dogegory"_s);
    }
    {
        auto m = matcher({{u"cat"_s, u"dog"_s}, {u"^e"_s, u"x"_s}});
        const auto r = run(m.get(), u"category"_s);
        EXPECT_EQ(r.valueMask, u"AAAB    "_s);
        EXPECT_EQ(r.newValue, u"dogxgory"_s);
        EXPECT_EQ(r.newValueMask, u"AAAB    "_s);
    }
    {
        // Hits of a later pair before an earlier pair's are lettered first.
        auto m = matcher({{u"b"_s, u"1"_s}, {u"a"_s, u"2"_s}});
        const auto r = run(m.get(), u"aba"_s);
        EXPECT_EQ(r.valueMask, u"ABC"_s);
        EXPECT_EQ(r.newValue, u"212"_s);
    }
}

// A pair's groups are those of its own hit, although the later pairs are
// tried on the stretch before that hit (and hit there) before its output is
// rendered.
TEST_F(StringMatcherTest, EachPairRendersTheGroupsOfItsOwnHit)
{
    const struct {
        std::initializer_list<Spec> pairs;
        QString text;
        QString valueMask;
        QString newValue;
        QString newValueMask;
    } rows[] = {
        {{{u"tbl(*)"_s, u"T(1)"_s}, {u"*e"_s, u"E"_s}}, u"e tblX"_s, u"A BBBB"_s, u"E TX"_s, u"A BB"_s},
        {{{u"tbl(*)"_s, u"T(1)"_s}, {u"(a)b"_s, u"<(1)>"_s}}, u"ab tblX"_s, u"AA BBBB"_s, u"<a> TX"_s, u"AAA BB"_s},
        {{{u"x(#)"_s, u"(1)"_s}, {u"(a)(b)"_s, u"(2)(1)"_s}, {u"(c)"_s, u"[(1)]"_s}},
         u"cab x7"_s, u"ABB CC"_s, u"[c]ba 7"_s, u"AAABB C"_s},
    };
    for (const auto& row : rows) {
        auto m = matcher(row.pairs);
        const auto r = run(m.get(), row.text);
        EXPECT_TRUE(r.hit) << row.text.toStdString();
        EXPECT_EQ(r.valueMask, row.valueMask) << row.text.toStdString();
        EXPECT_EQ(r.newValue, row.newValue) << row.text.toStdString();
        EXPECT_EQ(r.newValueMask, row.newValueMask) << row.text.toStdString();
    }
}

TEST_F(StringMatcherTest, ANonUpdatableValueIsMarkedButGetsNoNewValue)
{
    auto m = matcher({{u"cus*er"_s, u"client"_s}});
    const auto hit = run(m.get(), u"customer"_s, false);
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.valueMask, u"AAAAAAAA"_s);
    EXPECT_TRUE(hit.newIsNull);
    const auto miss = run(m.get(), u"none"_s);
    EXPECT_FALSE(miss.hit);
    EXPECT_EQ(miss.value, u"none"_s);
    EXPECT_TRUE(miss.newIsNull);
}

TEST_F(StringMatcherTest, AMatcherWithoutSpecificationsMissesEveryValue)
{
    auto m = kxlib::make<StringMatcher>();
    m->Initialize(true);
    const auto r = run(m.get(), u"abc"_s);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.value, u"abc"_s);
    EXPECT_TRUE(r.newIsNull);
}

TEST_F(StringMatcherTest, EmptyHitsAreNeverCountedExceptTheEmptyPatternsOnAnEmptyLine)
{
    auto optional = matcher({{u"a{0,1}"_s, u"-"_s}});
    EXPECT_FALSE(run(optional.get(), u"xyz"_s).hit);
    EXPECT_EQ(run(optional.get(), u"xay"_s).valueMask, u" A "_s);

    auto empty = matcher({{u""_s, u"new"_s}});
    const auto r = run(empty.get(), u"first\r\n\r\nlast"_s);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.valueMask, u"     \r\n\r\n    "_s);
    EXPECT_EQ(r.newValue, u"first\r\nnew\r\nlast"_s);
}

TEST_F(StringMatcherTest, CharactersBeyondTheTablesCompareByCodeAndFoldCase)
{
    const struct {
        QString pattern;
        bool matchCase;
        QString value;
        bool hit;
    } rows[] = {
        {u"Ωmega"_s, false, u"ωMEGA"_s, true},
        {u"Ωmega"_s, true, u"ωmega"_s, false},
        {u"a?c"_s, false, u"a\u4E2Dc"_s, true},
        {u"a*c"_s, false, u"a\u4E2D\u4E2Dc"_s, true},
        {u"#"_s, false, u"\u0663"_s, false},  // only "0" to "9" are digits
        {u"[!a]"_s, false, u"\u4E2D"_s, true},
        {u"[\u4E00-\u4E2F]"_s, false, u"\u4E2D"_s, true},
        {u"[\u4E00-\u4E2F]"_s, false, u"\u4E3F"_s, false},
        {u"[!\u4E00-\u4E2F]"_s, false, u"\u4E2D"_s, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.pattern + u" on "_s + row.value).toStdString());
        auto m = matcher({{row.pattern, u"-"_s, row.matchCase}});
        EXPECT_EQ(run(m.get(), row.value).hit, row.hit);
    }
}

// A pattern whose first element is a character is not tried at a place
// whose first character that element refuses. The same pattern inside a
// group starts with the group instead and is tried at every place: over a
// seeded walk of patterns (lists, ranges, counts from zero and from one,
// wildcards, anchors, characters above 255) and texts of one or two lines,
// both must hit alike, mark alike and replace alike.
TEST_F(StringMatcherTest, APatternStartingWithACharacterHitsAsTheSamePatternInAGroup)
{
    const QStringList pieces = {u"a"_s,      u"b"_s,         u"A"_s,     u"?"_s,      u"#"_s,     u"[ab]"_s,
                                u"[!a]"_s,   u"a{0,2}"_s,    u"b{1,3}"_s, u"[a-b]{2}"_s, u"*"_s,    u"<"_s,
                                u">"_s,      u"\u00E9"_s,  u"\u0101"_s, u"[\u0100-\u0102]"_s, u"?{0,1}"_s, u"#{1,2}"_s};
    const QString alphabet = u"aAbB1 \u00E9\u00C9\u0101\u0102"_s;
    std::mt19937 rng(20261220);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    int hits = 0;
    for (int round = 0; round < 1500; ++round) {
        QString pattern;
        for (int p = pick(1, 4); p > 0; --p) pattern += pieces[pick(0, int(pieces.size()) - 1)];
        QString text;
        for (int i = pick(0, 16); i > 0; --i) text += pick(0, 12) ? alphabet[pick(0, int(alphabet.size()) - 1)] : QChar(u'\n');
        text.replace(u"\n"_s, u"\r\n"_s);
        const bool updatable = pick(0, 1) == 1;
        auto plain = matcher({{pattern, u"-"_s}});
        auto grouped = matcher({{u"("_s + pattern + u")"_s, u"-"_s}});
        const auto a = run(plain.get(), text, updatable);
        const auto b = run(grouped.get(), text, updatable);
        SCOPED_TRACE((pattern + u" on "_s + text).toStdString());
        ASSERT_EQ(a.hit, b.hit);
        ASSERT_EQ(a.value, b.value);
        ASSERT_EQ(a.valueMask, b.valueMask);
        ASSERT_EQ(a.newIsNull, b.newIsNull);
        ASSERT_EQ(a.newValue, b.newValue);
        ASSERT_EQ(a.newValueMask, b.newValueMask);
        hits += a.hit;
    }
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 1200);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(StringMatcherTest, AReferenceToAMissingGroupAddsNothingAndABadFormatKeepsTheText)
{
    auto m = matcher({{u"(a)b"_s, u"[(1)(2)(1:000)]"_s}});
    EXPECT_EQ(run(m.get(), u"ab"_s).newValue, u"[aa]"_s);
}

TEST_F(StringMatcherTest, AGroupReferenceFormatsDatesWithDateFormats)
{
    const struct {
        QString output;
        QString value;
        QString newValue;
    } rows[] = {
        {u"(1:dd.mm.yyyy)"_s, u"Due 1/2/2000."_s, u"Due 02.01.2000."_s},
        {u"(1:Long Date)"_s, u"Due 1/2/2000."_s, u"Due Sunday, January 2, 2000."_s},
        {u"(1:mmm yy)"_s, u"Due 12/31/1999."_s, u"Due Dec 99."_s},
        {u"(1:hh:nn)"_s, u"Due 1/2/2000."_s, u"Due 00:00."_s},
        // A text that is no date keeps itself.
        {u"(1:yyyy)"_s, u"Due 19/19/2000."_s, u"Due 19/19/2000."_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output.toStdString());
        auto m = matcher({{u"(#{1,2}/#{1,2}/####)"_s, row.output}});
        EXPECT_EQ(run(m.get(), row.value).newValue, row.newValue);
    }
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(StringMatcherTest, MakeLiteralEscapesExactlyTheSpecialCharacters)
{
    auto m = kxlib::make<StringMatcher>();
    EXPECT_EQ(m->MakeLiteral(u"a*b(c)"_s), uR"(a\*b\(c\))"_s);
    EXPECT_EQ(m->MakeLiteral(u"50% off"_s), u"50% off"_s);
    const QString all = uR"(*?#[]{}()\^<>$!-:)"_s;
    const QString escaped = m->MakeLiteral(all);
    EXPECT_EQ(escaped.size(), 34);
    // Used as a pattern, the escaped text finds exactly the original.
    auto finder = matcher({{escaped, u"ok"_s}});
    const auto r = run(finder.get(), u"x"_s + all + u"x"_s);
    EXPECT_EQ(r.newValue, u"xokx"_s);
    EXPECT_EQ(log->Count(), 0);
}

}  // namespace

namespace {

// A matcher of its own for the screen's cases: pairs of (pattern, match case).
com::ComPtr<StringMatcher> screenMatcher(const std::vector<std::pair<QString, bool>>& pairs, bool replace)
{
    auto m = kxlib::make<StringMatcher>();
    m->Initialize(replace);
    for (const auto& [pattern, matchCase] : pairs) m->AddSpecification(pattern, matchCase, true, true, u"_"_s, u"x"_s);
    return m;
}

}  // namespace

// CannotHit answers without building any text; where it says a pair cannot
// hit, Match must miss. The rows pin the answers the walk over the caches
// relies on, and the cases where only Match can tell.
TEST_F(StringMatcherTest, TheScreenTellsTheCommonMissesAndLeavesTheRestToMatch)
{
    const struct {
        std::vector<std::pair<QString, bool>> pairs;
        QString text;
        bool cannotHit;
    } rows[] = {
        {{{u"needleword"_s, false}}, u"order total caption"_s, true},
        {{{u"needleword"_s, false}}, u"a NeEdLeWoRd b"_s, false},
        {{{u"needleword"_s, false}}, u"needle\r\nword"_s, true},  // no line holds it: Match misses too
        {{{u"needleword"_s, false}}, u""_s, true},
        {{{u"Needle"_s, true}}, u"needle"_s, true},
        {{{u"Needle"_s, true}}, u"a Needle"_s, false},
        {{{u"needle"_s, false}}, u"caf\u00E9 needle"_s, false},  // above 127: the piece test itself
        {{{u"needle"_s, false}}, u"caf\u00E9"_s, true},
        // A case-blind literal takes its own upper-case and lower-case forms,
        // as its element does, whatever the characters fold to.
        {{{u"\u0131"_s, false}}, u"I"_s, false},        // dotless i: its capital is "I"
        {{{u"\u0130"_s, false}}, u"i"_s, true},         // capital dotted I: no one character is its small letter
        {{{u"i"_s, false}}, u"\u0130"_s, true},
        {{{u"\u017F"_s, false}}, u"S"_s, false},        // long s: its capital is "S"
        {{{u"\u03C2"_s, false}}, u"\u03A3"_s, false},   // final sigma: its capital is sigma's
        {{{u"k"_s, false}}, u"\u212A"_s, true},         // the Kelvin sign is neither "K" nor "k"
        {{{u"\u212A"_s, false}}, u"k"_s, false},        // but its small letter is "k"
        {{{u"\u212A"_s, false}}, u"K"_s, true},
        {{{u"\u03C3"_s, false}}, u"\u03C2"_s, true},    // sigma's forms are not final sigma
        {{{u"ab*"_s, false}}, u"xaby"_s, false},
        {{{u"ab*"_s, false}}, u"a"_s, true},       // shorter than the shortest hit
        {{{u"*"_s, false}}, u"abc"_s, false},      // no literal: only Match can tell
        {{{u""_s, false}}, u"abc"_s, false},       // the empty pattern hits empty pieces
        {{{u"(ab"_s, false}}, u"ab"_s, true},      // a pattern that did not compile never hits
        {{{u"(ab"_s, false}, {u"b"_s, false}}, u"ab"_s, false},
        {{{u"zz"_s, false}, {u"yy"_s, true}}, u"ZZ YY"_s, false},
        {{{u"zz"_s, false}, {u"yy"_s, true}}, u"Z YY"_s, true},
        {{}, u"anything"_s, true},
    };
    for (const auto& row : rows) {
        for (bool replace : {false, true}) {
            auto m = screenMatcher(row.pairs, replace);
            EXPECT_EQ(m->CannotHit(row.text), row.cannotHit) << row.text.toStdString();
            if (row.cannotHit) {
                const auto r = run(m.get(), row.text);
                EXPECT_FALSE(r.hit) << row.text.toStdString();
                EXPECT_EQ(r.value, row.text);
            }
        }
    }
}

// A case-blind literal character takes its upper-case and its lower-case
// form, as the same character with a count of one does; the required-literal
// tests (Match's own and CannotHit) take the literal by that rule too, not by
// case folding, where the dotless i folds to itself and "I" to "i".
TEST_F(StringMatcherTest, ACaseBlindLiteralHitsWhatItsOwnElementAccepts)
{
    const struct {
        QString pattern;  // its characters again, each with the count {1}, give the counted form
        QString text;
    } rows[] = {
        {u"\u0131"_s, u"I"_s},       {u"\u0130"_s, u"\u0130"_s},   {u"\u017F"_s, u"S"_s},
        {u"\u03C2"_s, u"\u03A3"_s},  {u"\u212A"_s, u"k"_s},         {u"x\u0131y"_s, u"XIY"_s},
        {u"\u0131"_s, u"\u0131"_s},  {u"\u00DF"_s, u"\u00DF"_s},
    };
    for (const auto& row : rows) {
        QString counted;
        for (QChar c : row.pattern) counted += QString(c) + u"{1}"_s;
        const std::string where = row.pattern.toStdString() + " over " + row.text.toStdString();
        for (const QString& pattern : {row.pattern, counted}) {
            auto m = matcher({{pattern, u"y"_s}});
            EXPECT_FALSE(m->CannotHit(row.text)) << where;
            const auto r = run(m.get(), row.text);
            EXPECT_TRUE(r.hit) << where;
            EXPECT_EQ(r.valueMask, QString(row.text.size(), u'A')) << where;
            EXPECT_EQ(r.newValue, u"y"_s) << where;
        }
    }
}

// The letters whose case mappings and case foldings differ (dotless i,
// capital dotted I, long s, sharp s and its capital, the Kelvin sign, final
// sigma), with their plain neighbours, in seeded random find texts and
// texts, over one to three pairs: a pattern whose literal characters are
// written plainly (so that it has a required literal, which both screens
// test) matches exactly as the same pattern with a count of one on every
// such character (no required literal, the elements alone decide), and
// where CannotHit refuses a text the counted form misses it too.
TEST_F(StringMatcherTest, TheScreensNeverRefuseATextTheElementsAccept)
{
    const QString letters = u"\u0131\u0130iI\u017FsS\u00DF\u1E9E\u212AkK\u03C2\u03C3\u03A3a"_s;
    std::mt19937 rng(20261228);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    int hits = 0, refused = 0, total = 0;
    for (int round = 0; round < 3000; ++round) {
        const bool matchCase = pick(0, 5) == 0;
        std::vector<std::pair<QString, QString>> plain, counted;  // pattern, output per pair
        for (int pair = pick(1, 3); pair > 0; --pair) {
            QString p, c;
            for (int k = pick(1, 4); k > 0; --k) {
                const int what = pick(0, 9);
                if (what == 0) {
                    p += u'*';
                    c += u'*';
                } else if (what == 1) {
                    p += u'?';
                    c += u'?';
                } else {
                    const QChar l = letters[pick(0, int(letters.size()) - 1)];
                    p += l;
                    c += QString(l) + u"{1}"_s;
                }
            }
            const QString output(QChar(char16_t(u'a' + plain.size())));
            plain.emplace_back(p, output);
            counted.emplace_back(c, output);
        }
        const auto build = [&](const std::vector<std::pair<QString, QString>>& pairs) {
            auto m = kxlib::make<StringMatcher>();
            m->Initialize(true);
            for (const auto& [pattern, output] : pairs) m->AddSpecification(pattern, matchCase, true, true, u"_"_s, output);
            return m;
        };
        auto withLiteral = build(plain);
        auto withCounts = build(counted);
        for (int t = 0; t < 8; ++t) {
            QString text;
            for (int k = pick(0, 8); k > 0; --k) text += pick(0, 7) ? letters[pick(0, int(letters.size()) - 1)] : u' ';
            ++total;
            const std::string where = "round " + std::to_string(round) + ": \"" + plain.front().first.toStdString() +
                                      "\" over \"" + text.toStdString() + "\"";
            const auto expected = run(withCounts.get(), text);
            const auto got = run(withLiteral.get(), text);
            ASSERT_EQ(got.hit, expected.hit) << where;
            ASSERT_EQ(got.valueMask, expected.valueMask) << where;
            ASSERT_EQ(got.newValue, expected.newValue) << where;
            if (withLiteral->CannotHit(text)) {
                ++refused;
                ASSERT_FALSE(expected.hit) << where;
            }
            hits += expected.hit ? 1 : 0;
        }
    }
    // The walk reaches hits, refusals and texts the screens let through.
    EXPECT_GT(hits, total / 10);
    EXPECT_GT(refused, total / 10);
    EXPECT_LT(hits + refused, total);
}

// Every character of the Basic Multilingual Plane as a case-blind literal,
// against a text of all 128 ASCII code units: the screen says the literal
// can hit exactly when the character's upper-case or lower-case form is
// one of them, and Match agrees.
TEST_F(StringMatcherTest, TheScreenTakesEveryCharacterByItsUpperAndLowerCase)
{
    QString ascii;
    for (char16_t c = 0; c < 128; ++c) ascii += QChar(c);
    auto finder = kxlib::make<StringMatcher>();
    int mismatches = 0;
    for (char32_t u = 1; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        if (c.isSurrogate()) continue;
        auto m = kxlib::make<StringMatcher>();
        m->Initialize(false);
        m->AddSpecification(finder->MakeLiteral(QString(c)), false, true, true, u"_"_s, QString());
        const bool accepted = c.toUpper().unicode() < 128 || c.toLower().unicode() < 128;
        if ((m->CannotHit(ascii) == accepted || run(m.get(), ascii).hit != accepted) && ++mismatches < 10)
            ADD_FAILURE() << "U+" << std::hex << uint32_t(u);
    }
    EXPECT_EQ(mismatches, 0);
}

// A seeded walk over patterns and texts drawn from characters that fold
// from above 127 to ASCII, final sigma, dotted and dotless i, a NUL, line
// breaks and both halves of a surrogate pair (alone and together): where
// the screen says no pair can hit, Match misses and keeps the value.
TEST_F(StringMatcherTest, WhereTheScreenSaysNoHitMatchMissesOverASeededWalk)
{
    const QString alphabet = u"aAbBkKsSnN e\u212A\u017F\u03A3\u03C3\u03C2\u0130\u0131iI\u00E9\u00C9\u00DF*?"_s +
                             QChar(0) + u"\r\n"_s + QString::fromUcs4(U"\U00010400\U00010428");
    std::mt19937 rng(20261217);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    auto draw = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i) s += alphabet[pick(0, int(alphabet.size()) - 1)];
        return s;
    };
    auto literal = kxlib::make<StringMatcher>();
    int screened = 0, total = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::pair<QString, bool>> pairs;
        for (int p = pick(1, 3); p > 0; --p) {
            // Mostly literals; now and then a pattern with wildcards, as typed.
            const QString text = draw(pick(1, 3));
            pairs.emplace_back(pick(0, 3) ? literal->MakeLiteral(text) : text, pick(0, 1) == 1);
        }
        const bool replace = pick(0, 1) == 1;
        auto m = screenMatcher(pairs, replace);
        for (int t = 0; t < 25; ++t) {
            const QString text = draw(pick(0, 10));
            ++total;
            if (!m->CannotHit(text)) continue;
            ++screened;
            const auto r = run(m.get(), text, pick(0, 1) == 1);
            ASSERT_FALSE(r.hit) << "round " << round << " text " << t;
            ASSERT_EQ(r.value, text);
        }
    }
    // The walk reaches the screen's answers, not only its refusals.
    EXPECT_GT(screened, total / 4);
    EXPECT_LT(screened, total);
}

// The screen tries several places of a text at once. Over a seeded walk of
// texts of every length up to 70 (short ones, and places in blocks and in
// the last, overlapping block), with the find text planted in a random case
// at the first, the last and any other place, and units next to "A".."Z"
// and "a".."z", a NUL and now and then one above 127: the screen says a
// case-blind literal cannot hit exactly when the text does not hold it
// (case-sensitive pairs: exactly), so no hit is ever screened out.
TEST_F(StringMatcherTest, TheScreenFindsALiteralAtEveryPlaceOfTextsOfEveryLength)
{
    const QString alphabet = u"aAzZmM@[`{ 0_"_s + QChar(0);
    std::mt19937 rng(20261218);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    auto draw = [&](int length, const QString& from) {
        QString s;
        for (int i = 0; i < length; ++i) s += from[pick(0, int(from.size()) - 1)];
        return s;
    };
    const auto fold = [](QString s) {
        for (QChar& c : s)
            if ((c >= u'A' && c <= u'Z') || c == u'\u00C9') c = QChar(c.unicode() + 32);
        return s;
    };
    auto literal = kxlib::make<StringMatcher>();
    int hits = 0, misses = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString needle = draw(pick(1, 12), alphabet);
        const bool matchCase = pick(0, 4) == 0;
        auto m = screenMatcher({{literal->MakeLiteral(needle), matchCase}}, false);
        QString text = draw(pick(0, 70), alphabet);
        if (pick(0, 2) > 0 && needle.size() <= text.size()) {
            const int at = pick(0, 3) == 0 ? 0 : pick(0, 3) == 0 ? int(text.size() - needle.size())
                                                               : pick(0, int(text.size() - needle.size()));
            QString planted = needle;
            for (QChar& c : planted)
                if (!matchCase && pick(0, 1)) c = c.isLower() ? c.toUpper() : c.toLower();
            text.replace(at, planted.size(), planted);
        }
        if (pick(0, 9) == 0 && !text.isEmpty()) text[pick(0, int(text.size()) - 1)] = u'\u00C9';
        const bool holds = matchCase ? text.contains(needle) : fold(text).contains(fold(needle));
        ASSERT_EQ(m->CannotHit(text), !holds) << "round " << round;
        ++(holds ? hits : misses);
    }
    EXPECT_GT(hits, 600);
    EXPECT_GT(misses, 600);
}

namespace {

// Long texts (eight places and more, where several places are tried at
// once) drawn from units that fold from above 127 to ASCII (the Kelvin
// sign, the long s), others above 127, a NUL, and pairs of ASCII units
// that differ only by the bit 0x20 without being letters ("@" "`", "[" "{").
// A unit above 127 is put now and then at the first or last unit of a place,
// inside the planted literal, or between the last first unit and the first
// last unit (which only the middle of a place holds). The screen of a
// case-blind literal must say "cannot hit" exactly when no place of the text
// holds, unit by unit, the upper-case or the lower-case form of each of the
// literal's characters, and Match must then miss.
TEST_F(StringMatcherTest, TheScreenOfLongTextsAgreesWithTheElementsAlsoAbove127)
{
    const auto holds = [](const QString& text, const QString& needle) {
        for (qsizetype at = 0; at + needle.size() <= text.size(); ++at) {
            qsizetype k = 0;
            while (k < needle.size() &&
                   (text[at + k] == needle[k].toUpper() || text[at + k] == needle[k].toLower()))
                ++k;
            if (k == needle.size()) return true;
        }
        return false;
    };
    const QString ascii = u"kKsSaA@`[{ 0"_s + QChar(0);
    const QString above = u"\u212A\u017F\u00C9\u00E9\u0130"_s;
    std::mt19937 rng(20261219);
    auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    auto draw = [&](int length, const QString& from) {
        QString s;
        for (int i = 0; i < length; ++i) s += from[pick(0, int(from.size()) - 1)];
        return s;
    };
    auto literal = kxlib::make<StringMatcher>();
    // Eight places of a literal of twelve units: units 8 to 10 lie only in
    // the middle of places. A Kelvin sign there is not a "k"; the literal of
    // Kelvin signs takes a "k" for each of them.
    for (const QString& text : {u"kkkkkkkk\u212Akkkkkkkkkk"_s, u"kkkkkkkkk\u212Akkkkkkkkk"_s,
                                u"kkkkkkkkkk\u212Akkkkkkkk"_s, u"kkkkkkkkkk\u00E9kkkkkkkk"_s,
                                u"kkkkkkkkkkkkkkkkkkkkkk"_s}) {
        for (const QString& needle : {u"kkkkkkkkkkkk"_s, QString(12, u'\u212A')}) {
            auto m = screenMatcher({{needle, false}}, false);
            EXPECT_EQ(m->CannotHit(text), !holds(text, needle)) << text.toStdString();
            EXPECT_EQ(run(m.get(), text).hit, holds(text, needle)) << text.toStdString();
        }
    }
    int hits = 0, misses = 0, aboveTexts = 0;
    for (int round = 0; round < 4000; ++round) {
        const QString needle = draw(pick(1, 14), pick(0, 5) ? ascii : ascii + above);
        auto m = screenMatcher({{literal->MakeLiteral(needle), false}}, false);
        const int n = int(needle.size()) + pick(7, 50);
        QString text = draw(n, ascii);
        const int places = n - int(needle.size()) + 1;
        if (pick(0, 2) > 0) {
            const int at = pick(0, 2) == 0 ? 0 : pick(0, 2) == 0 ? places - 1 : pick(0, places - 1);
            QString planted = needle;
            for (QChar& c : planted) {
                if (pick(0, 1)) c = c.isLower() ? c.toUpper() : c.toLower();
                if (c == u'k' && pick(0, 3) == 0) c = u'\u212A';
                if (c == u's' && pick(0, 3) == 0) c = u'\u017F';
            }
            text.replace(at, planted.size(), planted);
        }
        if (pick(0, 3) == 0) {
            const int m = int(needle.size());
            int at = 0;
            switch (pick(0, 3)) {
            case 0: at = pick(0, places - 1); break;                      // a first unit
            case 1: at = pick(m - 1, n - 1); break;                       // a last unit
            case 2: at = places <= m - 2 ? pick(places, m - 2) : 0; break;  // only a middle unit
            default: at = pick(0, n - 1); break;
            }
            text[at] = above[pick(0, int(above.size()) - 1)];
        }
        for (QChar c : std::as_const(text))
            if (c.unicode() > 127) {
                ++aboveTexts;
                break;
            }
        const bool held = holds(text, needle);
        ASSERT_EQ(m->CannotHit(text), !held) << "round " << round;
        ASSERT_EQ(run(m.get(), text).hit, held) << "round " << round;
        ++(held ? hits : misses);
    }
    EXPECT_GT(hits, 800);
    EXPECT_GT(misses, 800);
    EXPECT_GT(aboveTexts, 800);
}

}  // namespace
