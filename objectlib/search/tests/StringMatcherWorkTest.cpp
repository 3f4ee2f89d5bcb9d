// The text matcher's work: the steps Match takes stay within a small
// multiple of the text's length times the pattern's whatever the pattern
// (runs of "*", stars before literal runs, counts, groups), and on seeded
// random patterns and texts its hits, masks and new values are those of a
// plain backtracking matcher written here from the pattern language.

#include "MatcherFixture.h"

#include <functional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using kxlib::StringMatcher;

namespace {

class StringMatcherWork : public kxtest::MatcherTest {};

// The steps of one Match over `text` with one pair.
uint64_t stepsOf(StringMatcher* m, const QString& text, bool* hit = nullptr)
{
    const uint64_t before = m->MatchSteps();
    com::Variant value(text);
    com::Variant newValue;
    const bool h = m->Match(true, value, newValue);
    if (hit) *hit = h;
    return m->MatchSteps() - before;
}

TEST_F(StringMatcherWork, WorstCasesStayWithinTextTimesPattern)
{
    const QString as100(100, u'a');
    const QString as3000(3000, u'a');
    const QString bAs3000 = u"b"_s + as3000;
    const QString name100 = QString(96, u'x') + u"Name"_s;
    // Each text holds the pattern's required literal, so that every place
    // is tried (the texts without it are turned away before any).
    const struct {
        QString pattern;
        QString text;
        int hit;  // -1: either
    } cases[] = {
        {u"**Name#"_s, name100, 0},
        {u"***Name#"_s, name100, 0},
        {u"********Name#"_s, name100, 0},
        {u"*a*a*a*a*a*b"_s, as3000, 0},
        {u"*a*a*a*a*a*a"_s, as3000, 1},
        {u"?*?*?*?*?*x"_s, u"x"_s + as3000, 0},
        {u"(*)(*)(*)(*)b"_s, bAs3000, 1},
        {u"a{0,50}a{0,50}a{0,50}b"_s, bAs3000, 1},
        {u"*a{1,9999}*a{2,}*b"_s, bAs3000, 0},
        {u"<*>*<*>*z"_s, u"ab cd ef gh ij kl mn op qr st uv wx yz "_s.repeated(50), -1},
        {u"^*a*a*a$"_s, as3000 + u"b"_s, 0},
        {QString(40, u'*') + u"b"_s, u"b"_s + as100, 1},
        {QString(200, u'a') + u"b"_s, as3000 + u"b"_s, 1},
    };
    for (const auto& c : cases) {
        auto m = matcher({{c.pattern, u"x"_s}});
        bool hit = false;
        const uint64_t steps = stepsOf(m.get(), c.text, &hit);
        if (c.hit >= 0) {
            EXPECT_EQ(hit, c.hit == 1) << c.pattern.toStdString();
        }
        const uint64_t bound = 4 * uint64_t(c.text.size() + 1) * uint64_t(c.pattern.size() + 1);
        EXPECT_LE(steps, bound) << c.pattern.toStdString() << " over " << c.text.size() << " characters";
        EXPECT_GT(steps, uint64_t(c.text.size())) << c.pattern.toStdString() << ": every place is tried";
    }
}

TEST_F(StringMatcherWork, ALongLiteralFindTextCompilesToOneRunAndHits)
{
    const qsizetype n = qsizetype(1) << 20;
    QString text(n, u'k');
    for (qsizetype i = 0; i < n; i += 7) text[i] = QChar(u'A' + int(i % 26));
    const QString special = u"a*b?[c]"_s.repeated(1000);
    auto m = kxlib::make<StringMatcher>();
    m->Initialize(false);
    m->AddSpecification(text, false, true, true, u"_"_s, QString());
    m->AddSpecification(m->MakeLiteral(special), true, true, true, u"_"_s, QString());
    const auto& s = m->Specification(0);
    ASSERT_EQ(s.elements.size(), 1u);
    EXPECT_EQ(s.elements[0].kind, StringMatcher::kLiteral);
    EXPECT_EQ(s.elements[0].upper, text.toUpper());
    EXPECT_EQ(s.elements[0].lower, text.toLower());
    EXPECT_EQ(s.minLength, n);
    EXPECT_EQ(s.literal, text);
    const auto& e = m->Specification(1);
    ASSERT_EQ(e.elements.size(), 1u);
    EXPECT_EQ(e.elements[0].upper, special);
    EXPECT_EQ(e.minLength, special.size());

    const QString value = u"xx"_s + text.toLower() + u"yy"_s;
    bool hit = false;
    const uint64_t steps = stepsOf(m.get(), value, &hit);
    EXPECT_TRUE(hit);
    EXPECT_LE(steps, 16 * uint64_t(value.size()));
    const kxtest::MatchOutcome got = run(m.get(), value, false);
    EXPECT_EQ(got.valueMask, u"  "_s + QString(n, u'A') + u"  "_s);
}

// The pattern language as a plain backtracking matcher: one element per
// pattern item, every choice tried in order, no tables.
struct RefElement {
    enum Kind { Char, GroupStart, GroupEnd, WordStart, WordEnd, LineStart, LineEnd } kind = Char;
    std::function<bool(QChar)> accepts;
    int minCount = 1;
    int maxCount = 1;
    int group = 0;
    bool literal = false;  // a literal character, for the rendering below
};

struct RefPattern {
    std::vector<RefElement> elements;
    int groups = 0;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

class Reference {
public:
    explicit Reference(const RefPattern& p) : m_pattern(p)
    {
        for (size_t i = 0; i < p.elements.size(); ++i)
            if (p.elements[i].kind == RefElement::Char) {
                if (m_first < 0) m_first = int(i);
                m_last = int(i);
            }
    }

    // Value mask and new text + mask of one line, as Match renders them
    // with the output "(1)|(2)|..." over the pattern's groups.
    void matchLine(QStringView line, QString& mask, QString& newText, QString& newMask, char16_t& letter, bool& hit)
    {
        m_line = line;
        const int n = int(line.size());
        int pending = 1;
        auto unmatched = [&](int from, int to) {
            mask += QString(to - from, u' ');
            newText += line.mid(from - 1, to - from);
            newMask += QString(to - from, u' ');
        };
        for (int s = 1; s <= n;) {
            m_start = s;
            std::fill(std::begin(m_groupStart), std::end(m_groupStart), 0);
            if (attempt(0, s)) {
                hit = true;
                if (pending < s) unmatched(pending, s);
                mask += QString(m_end - s, QChar(letter));
                QString out;
                for (int g = 1; g <= m_pattern.groups; ++g) {
                    if (g > 1) out += u'|';
                    out += line.mid(m_groupStart[g] - 1, m_groupEnd[g] - m_groupStart[g]);
                }
                if (m_pattern.groups == 0) out = u"x"_s;
                newText += out;
                newMask += QString(out.size(), QChar(letter));
                letter = letter == u'Z' ? u'A' : char16_t(letter + 1);
                pending = m_end;
                s = m_end;
            } else {
                ++s;
            }
        }
        if (pending <= n) unmatched(pending, n + 1);
    }

private:
    bool wordAt(int p) const { return p >= 1 && p <= int(m_line.size()) && isWordChar(m_line[p - 1]); }

    bool attempt(size_t i, int p)
    {
        const int n = int(m_line.size());
        if (i == m_pattern.elements.size()) {
            if (p == m_start) return false;  // a hit covers a character
            m_end = p;
            return true;
        }
        const RefElement& e = m_pattern.elements[i];
        switch (e.kind) {
        case RefElement::Char: {
            int run = 0;
            while (run < e.maxCount && p + run <= n && e.accepts(m_line[p + run - 1])) ++run;
            if (int(i) == m_first || int(i) == m_last) {
                for (int k = run; k >= e.minCount; --k)
                    if (attempt(i + 1, p + k)) return true;
            } else {
                for (int k = e.minCount; k <= run; ++k)
                    if (attempt(i + 1, p + k)) return true;
            }
            return false;
        }
        case RefElement::GroupStart: m_groupStart[e.group] = p; return attempt(i + 1, p);
        case RefElement::GroupEnd: m_groupEnd[e.group] = p; return attempt(i + 1, p);
        case RefElement::WordStart: return wordAt(p) && !wordAt(p - 1) && attempt(i + 1, p);
        case RefElement::WordEnd: return wordAt(p - 1) && !wordAt(p) && attempt(i + 1, p);
        case RefElement::LineStart: return p == 1 && attempt(i + 1, p);
        case RefElement::LineEnd: return p == n + 1 && attempt(i + 1, p);
        }
        return false;
    }

    const RefPattern& m_pattern;
    int m_first = -1;
    int m_last = -1;
    QStringView m_line;
    int m_start = 0;
    int m_end = 0;
    int m_groupStart[10] = {};
    int m_groupEnd[10] = {};
};

// A random pattern over a small alphabet, with its text in the matcher's
// language.
RefPattern randomPattern(std::mt19937& rng, bool matchCase, QString& text)
{
    RefPattern p;
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const int items = 1 + pick(8);
    bool groupOpen = false;
    bool groupEmpty = false;
    if (pick(8) == 0) {
        text += u'^';
        p.elements.push_back({RefElement::LineStart, {}, 0, 0, 0, false});
    }
    for (int k = 0; k < items; ++k) {
        const int what = pick(13);
        RefElement e;
        if (what <= 3) {
            const QChar c = QStringView(u"abA1 ")[pick(5)];
            e.literal = true;
            e.accepts = [c, matchCase](QChar x) {
                return matchCase ? x == c : (x == c.toUpper() || x == c.toLower());
            };
            text += c;
        } else if (what <= 6) {
            e.minCount = 0;
            e.maxCount = StringMatcher::kUnlimited;
            e.accepts = [](QChar) { return true; };
            text += u'*';
        } else if (what == 7) {
            e.accepts = [](QChar) { return true; };
            text += u'?';
        } else if (what == 8) {
            e.accepts = [](QChar x) { return x >= u'0' && x <= u'9'; };
            text += u'#';
        } else if (what == 9) {
            const bool negated = pick(2) == 0;
            e.accepts = [negated](QChar x) { return (x == u'a' || x == u'b') != negated; };
            text += negated ? u"[!ab]"_s : u"[ab]"_s;
        } else if (what == 10) {
            if (!groupOpen && p.groups < 9) {
                p.elements.push_back({RefElement::GroupStart, {}, 0, 0, ++p.groups, false});
                text += u'(';
                groupOpen = true;
                groupEmpty = true;
            } else if (groupOpen && !groupEmpty) {
                p.elements.push_back({RefElement::GroupEnd, {}, 0, 0, p.groups, false});
                text += u')';
                groupOpen = false;
            }
            continue;
        } else if (what == 11) {
            const bool start = pick(2) == 0;
            p.elements.push_back({start ? RefElement::WordStart : RefElement::WordEnd, {}, 0, 0, 0, false});
            text += start ? u'<' : u'>';
            groupEmpty = false;
            continue;
        } else {
            // A count on the element before, when that takes characters.
            if (p.elements.empty() || p.elements.back().kind != RefElement::Char) continue;
            RefElement& last = p.elements.back();
            const int lo = pick(3);
            const int hi = std::max(1, lo + pick(3));
            last.minCount = lo;
            last.maxCount = pick(4) == 0 ? StringMatcher::kUnlimited : hi;
            if (last.maxCount == StringMatcher::kUnlimited)
                text += u'{' + QString::number(lo) + u",}"_s;
            else
                text += u'{' + QString::number(lo) + u',' + QString::number(hi) + u'}';
            continue;
        }
        p.elements.push_back(std::move(e));
        groupEmpty = false;
    }
    if (groupOpen) {
        if (groupEmpty) {
            p.elements.push_back({RefElement::Char, [](QChar) { return true; }, 0, StringMatcher::kUnlimited, 0, false});
            text += u'*';
        }
        p.elements.push_back({RefElement::GroupEnd, {}, 0, 0, p.groups, false});
        text += u')';
    }
    if (text.isEmpty()) {
        // An empty pattern hits empty lines only: not this matcher's case.
        text += u'b';
        p.elements.push_back({RefElement::Char, [matchCase](QChar x) {
                                  return x == u'b' || (!matchCase && x == u'B');
                              }, 1, 1, 0, true});
    }
    if (pick(8) == 0) {
        text += u'$';
        p.elements.push_back({RefElement::LineEnd, {}, 0, 0, 0, false});
    }
    return p;
}

TEST_F(StringMatcherWork, HitsMasksAndNewValuesAreThoseOfAPlainBacktracker)
{
    std::mt19937 rng(39);
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        const bool matchCase = rng() % 2 == 0;
        QString pattern;
        const RefPattern ref = randomPattern(rng, matchCase, pattern);
        QString output;
        for (int g = 1; g <= ref.groups; ++g) output += (g > 1 ? u"|("_s : u"("_s) + QString::number(g) + u')';
        if (ref.groups == 0) output = u"x"_s;

        QString text;
        const int length = int(rng() % 24);
        for (int k = 0; k < length; ++k) text += QStringView(u"aAb1 _b\r")[rng() % 8];
        text.replace(u"\r"_s, u"\r\n"_s);

        QString mask, newText, newMask;
        char16_t letter = u'A';
        bool hit = false;
        Reference reference(ref);
        qsizetype from = 0;
        for (;;) {
            const qsizetype brk = text.indexOf(u"\r\n"_s, from);
            reference.matchLine(QStringView(text).mid(from, (brk < 0 ? text.size() : brk) - from), mask, newText,
                                newMask, letter, hit);
            if (brk < 0) break;
            mask += u"\r\n"_s;
            newText += u"\r\n"_s;
            newMask += u"\r\n"_s;
            from = brk + 2;
        }

        auto m = kxlib::make<StringMatcher>();
        m->Initialize(true);
        m->AddSpecification(pattern, matchCase, true, true, u"_"_s, output);
        ASSERT_FALSE(m->Specification(0).inputError) << pattern.toStdString();
        const kxtest::MatchOutcome got = run(m.get(), text);
        const std::string where = "pattern \"" + pattern.toStdString() + "\" over \"" + text.toStdString() + "\"";
        ASSERT_EQ(got.hit, hit) << where;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(got.valueMask, mask) << where;
        EXPECT_EQ(got.newValue, newText) << where;
        EXPECT_EQ(got.newValueMask, newMask) << where;
    }
    EXPECT_GT(hits, 500) << "the seeded cases hit often enough to compare masks";
}

}  // namespace
