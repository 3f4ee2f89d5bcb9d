#include "StringMatcher.h"

#include "FoldedScreen.h"

#include "../TypeLibrary.h"
#include "../problems/DocumentProblems.h"

#include <com/VbText.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr QStringView kSpecials = u"*?#[]{}()\\^<>$!-:";

bool isSpecial(QChar c) { return kSpecials.contains(c); }

bool isAscDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A syntax error found at a 1-based position of the pattern.
struct SyntaxError {
    int32_t position;
    SyntaxErrorConstants kind;
};

// Reads a pattern character by character; past the end it yields the end
// marker at position length + 1.
class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}
    void next() { ++m_pos; }
    bool atEnd() const { return m_pos > m_text.size(); }
    QChar current() const { return atEnd() ? QChar() : m_text[m_pos - 1]; }
    int32_t position() const { return static_cast<int32_t>(m_pos); }
    bool isFirst() const { return m_pos == 1; }
    bool isLast() const { return m_pos == m_text.size(); }
    // Reads on; at the end marker the construct is unfinished.
    QChar nextInConstruct()
    {
        next();
        if (atEnd()) throw SyntaxError{position(), kxSyntaxErrorUnfinishedConstruct};
        return current();
    }

private:
    const QString& m_text;
    qsizetype m_pos = 1;
};

void addMember(StringMatcher::PatternElement& e, char16_t c)
{
    if (c < 256) e.members[c] = true;
    else e.highRanges.emplace_back(c, c);
}

void addRange(StringMatcher::PatternElement& e, char16_t a, char16_t b)
{
    if (a > b) std::swap(a, b);
    for (char16_t c = a; c <= b && c < 256; ++c) e.members[c] = true;
    if (b >= 256) e.highRanges.emplace_back(std::max<char16_t>(a, 256), b);
}

StringMatcher::PatternElement anyElement(int32_t minCount, int32_t maxCount)
{
    StringMatcher::PatternElement e;
    e.members.fill(true);
    e.anyHigh = true;
    e.minCount = minCount;
    e.maxCount = maxCount;
    return e;
}

void logSyntaxError(bool input, const QString& pattern, const SyntaxError& error)
{
    com::ComPtr<IProblem> problem;
    if (input) {
        auto p = make<prbTokenizeInputPattern>();
        p->Initialize(pattern, error.position, error.kind);
        problem = p.as<IProblem>();
    } else {
        auto p = make<prbTokenizeOutputPattern>();
        p->Initialize(pattern, error.position, error.kind);
        problem = p.as<IProblem>();
    }
    bool retry = false;
    zkhandler::LogProblem(problem.get(), QString::fromUtf16(kProjectName), u"StringMatcher"_s,
                          input ? u"TokenizeInputPattern"_s : u"TokenizeOutputPattern"_s, false, retry);
}

// The one rule of case-blindness: a literal character takes its upper-case
// and its lower-case form (both the character itself when the case counts).
// Elements and required-literal tests alike compare by it.
QChar upperForm(QChar c, bool matchCase) { return matchCase ? c : c.toUpper(); }
QChar lowerForm(QChar c, bool matchCase) { return matchCase ? c : c.toLower(); }

// The forms of the required literal, and the quick ASCII screen of a
// case-blind literal whose forms are all ASCII (where folding "A".."Z" to
// small letters compares exactly as the forms do).
void prepareLiteral(StringMatcher::MatchSpecification& spec)
{
    spec.literalUpper.clear();
    spec.literalLower.clear();
    spec.screenLiteral.clear();
    if (spec.inputError || !spec.hasLiteral) return;
    bool ascii = true;
    for (QChar c : spec.literal) {
        const QChar upper = upperForm(c, spec.matchCase);
        const QChar lower = lowerForm(c, spec.matchCase);
        spec.literalUpper += upper;
        spec.literalLower += lower;
        ascii = ascii && c.unicode() < 0x80 && upper.unicode() < 0x80 && lower.unicode() < 0x80;
    }
    if (spec.compareMode != 0 && ascii) spec.screenLiteral = spec.literalLower;
}

}  // namespace

bool StringMatcher::PatternElement::accepts(char16_t c) const
{
    if (c < 256) return members[c];
    if (anyHigh) return true;
    bool listed = false;
    for (const auto& [a, b] : highRanges)
        if (c >= a && c <= b) {
            listed = true;
            break;
        }
    return listed != negated;
}

const com::CLSID& StringMatcher::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{B2433E1F-04C4-45A9-BE8F-F03CA91DC088}"_s);
    return id;
}

const com::InterfaceDescription& StringMatcher::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_StringMatcher>(u"_StringMatcher"_s)
            .library(&typeLibrary)
            .method(u"Initialize"_s, 1, &_StringMatcher::Initialize, {"Replace"})
            .method(u"AddSpecification"_s, 2, &_StringMatcher::AddSpecification,
                    {"InputPattern", "MatchCase", "WordLetters", "WordDigits", "WordChars", "OutputPattern"})
            .method(u"Match"_s, 3, &_StringMatcher::Match, {"IsUpdatable", "Value", "NewValue"})
            .method(u"MakeLiteral"_s, 4, &_StringMatcher::MakeLiteral, {"Pattern"});
    return table;
}

void StringMatcher::Initialize(bool replace)
{
    zkhandler::guard(u"StringMatcher", u"Initialize", [&] { m_replace = replace; });
}

void StringMatcher::AddSpecification(const QString& inputPattern, bool matchCase, bool wordLetters, bool wordDigits,
                                     const QString& wordChars, const QString& outputPattern)
{
    zkhandler::guard(u"StringMatcher", u"AddSpecification", [&] {
        MatchSpecification spec;
        spec.inputPattern = inputPattern;
        spec.matchCase = matchCase;
        spec.wordLetters = wordLetters;
        spec.wordDigits = wordDigits;
        spec.wordChars = wordChars;
        if (m_replace) spec.outputPattern = outputPattern;
        spec.compareMode = matchCase ? 0 : 1;
        TokenizeInputPattern(spec);
        if (m_replace) TokenizeOutputPattern(spec);
        prepareLiteral(spec);
        m_specifications.push_back(std::move(spec));
        m_groups.resize(m_specifications.size());
    });
}

QString StringMatcher::MakeLiteral(const QString& pattern)
{
    return zkhandler::guard(u"StringMatcher", u"MakeLiteral", [&] {
        QString out;
        out.reserve(pattern.size() * 2);
        for (QChar c : pattern) {
            if (isSpecial(c)) out += u'\\';
            out += c;
        }
        return out;
    });
}

void StringMatcher::TokenizeInputPattern(MatchSpecification& spec)
{
    spec.elements.clear();
    spec.firstCharElement = -1;
    spec.lastCharElement = -1;
    spec.minLength = 0;
    spec.literal.clear();
    spec.hasLiteral = false;

    QString run;
    auto closeRun = [&] {
        if (run.size() > spec.literal.size()) spec.literal = run;
        run.clear();
    };
    auto addCharElement = [&](PatternElement e) {
        spec.elements.push_back(std::move(e));
        const int32_t index = static_cast<int32_t>(spec.elements.size()) - 1;
        spec.minLength += spec.elements.back().minCount;
        if (spec.firstCharElement < 0) spec.firstCharElement = index;
        spec.lastCharElement = index;
    };
    // A literal character joins the run of literal characters the pattern
    // ends with, or starts one.
    auto addLiteral = [&](QChar c) {
        if (spec.elements.empty() || spec.elements.back().kind != kLiteral) {
            PatternElement e;
            e.kind = kLiteral;
            e.minCount = 0;
            e.maxCount = 0;
            addCharElement(std::move(e));
        }
        PatternElement& e = spec.elements.back();
        e.upper += upperForm(c, spec.matchCase);
        e.lower += lowerForm(c, spec.matchCase);
        ++e.minCount;
        ++e.maxCount;
        ++spec.minLength;
    };
    // Whether the last element is a literal character that ends the run.
    bool lastIsRunLiteral = false;
    int32_t groups = 0;
    bool groupOpen = false;

    Reader r(spec.inputPattern);
    try {
        for (; !r.atEnd(); r.next()) {
            const QChar c = r.current();
            bool runLiteral = false;
            if (c == u'*') {
                closeRun();
                addCharElement(anyElement(0, kUnlimited));
            } else if (c == u'?') {
                closeRun();
                addCharElement(anyElement(1, 1));
            } else if (c == u'#') {
                closeRun();
                PatternElement e;
                addRange(e, u'0', u'9');
                addCharElement(std::move(e));
            } else if (c == u'[') {
                closeRun();
                PatternElement e;
                QChar m = r.nextInConstruct();
                if (m == u'!') {
                    e.negated = true;
                    m = r.nextInConstruct();
                }
                if (m == u']') throw SyntaxError{r.position(), kxSyntaxErrorEmptyCharlist};
                for (;;) {
                    const QChar first = m;
                    m = r.nextInConstruct();
                    if (m == u'-') {
                        const QChar last = r.nextInConstruct();
                        addRange(e, first.unicode(), last.unicode());
                        m = r.nextInConstruct();
                    } else {
                        addMember(e, first.unicode());
                    }
                    if (m == u']') break;
                }
                if (e.negated)
                    for (bool& b : e.members) b = !b;
                addCharElement(std::move(e));
            } else if (c == u'{') {
                if (lastIsRunLiteral && !run.isEmpty()) run.chop(1);
                closeRun();
                if (!spec.elements.empty() && spec.elements.back().kind == kLiteral) {
                    // The count is the run's last character's alone: it
                    // becomes an element of its own.
                    PatternElement& run = spec.elements.back();
                    PatternElement e;
                    addMember(e, run.upper.back().unicode());
                    addMember(e, run.lower.back().unicode());
                    run.upper.chop(1);
                    run.lower.chop(1);
                    --run.minCount;
                    --run.maxCount;
                    --spec.minLength;
                    if (run.minCount == 0) spec.elements.pop_back();
                    addCharElement(std::move(e));
                }
                if (spec.elements.empty() || spec.elements.back().kind != kChar)
                    throw SyntaxError{r.position(), kxSyntaxErrorLocationQuantifier};
                PatternElement& e = spec.elements.back();
                spec.minLength -= e.minCount;
                e.minCount = 0;
                e.maxCount = 0;
                QChar d = r.nextInConstruct();
                if (d == u'}') throw SyntaxError{r.position(), kxSyntaxErrorEmptyQuantifier};
                while (isAscDigit(d)) {
                    if (e.minCount > 999) throw SyntaxError{r.position(), kxSyntaxErrorNumberTooLarge};
                    e.minCount = e.minCount * 10 + (d.unicode() - u'0');
                    d = r.nextInConstruct();
                }
                e.maxCount = e.minCount;
                if (d == u',') {
                    e.maxCount = kUnlimited;
                    d = r.nextInConstruct();
                    if (isAscDigit(d)) {
                        e.maxCount = 0;
                        while (isAscDigit(d)) {
                            if (e.maxCount > 999) throw SyntaxError{r.position(), kxSyntaxErrorNumberTooLarge};
                            e.maxCount = e.maxCount * 10 + (d.unicode() - u'0');
                            d = r.nextInConstruct();
                        }
                    }
                }
                if (d != u'}') throw SyntaxError{r.position(), kxSyntaxErrorUnmatchedBraces};
                if (e.minCount > e.maxCount || e.maxCount < 1)
                    throw SyntaxError{r.position(), kxSyntaxErrorQuantifierUpperBound};
                spec.minLength += e.minCount;
            } else if (c == u'(') {
                if (groupOpen) throw SyntaxError{r.position(), kxSyntaxErrorSubstringNesting};
                if (++groups > 9) throw SyntaxError{r.position(), kxSyntaxErrorSubstringCount};
                PatternElement e;
                e.kind = kGroupStart;
                e.group = groups;
                spec.elements.push_back(std::move(e));
                groupOpen = true;
            } else if (c == u')') {
                if (!groupOpen || spec.elements.back().kind == kGroupStart)
                    throw SyntaxError{r.position(), kxSyntaxErrorUnmatchedParens};
                PatternElement e;
                e.kind = kGroupEnd;
                e.group = groups;
                spec.elements.push_back(std::move(e));
                groupOpen = false;
            } else if (c == u'\\') {
                const QChar escaped = r.nextInConstruct();
                if (!isSpecial(escaped)) throw SyntaxError{r.position(), kxSyntaxErrorLocationBackslash};
                addLiteral(escaped);
                run += escaped;
                runLiteral = true;
            } else if ((c == u'^' && r.isFirst()) || (c == u'$' && r.isLast()) || c == u'<' || c == u'>') {
                PatternElement e;
                e.kind = c == u'^' ? kLineStart : c == u'$' ? kLineEnd : c == u'<' ? kWordStart : kWordEnd;
                spec.elements.push_back(std::move(e));
            } else {
                addLiteral(c);
                run += c;
                runLiteral = true;
            }
            lastIsRunLiteral = runLiteral;
        }
        if (groupOpen) throw SyntaxError{r.position(), kxSyntaxErrorUnmatchedParens};
        closeRun();
        spec.hasLiteral = !spec.literal.isEmpty();
    } catch (const SyntaxError& error) {
        // What compiled before the error stays; the pattern has no
        // required literal.
        spec.literal.clear();
        spec.hasLiteral = false;
        spec.inputError = true;
        logSyntaxError(true, spec.inputPattern, error);
    }
}

void StringMatcher::TokenizeOutputPattern(MatchSpecification& spec)
{
    spec.outputElements.clear();
    Reader r(spec.outputPattern);
    try {
        while (!r.atEnd()) {
            const QChar c = r.current();
            if (c == u'(') {
                const QChar d = r.nextInConstruct();
                if (d.unicode() < u'1' || d.unicode() > u'9')
                    throw SyntaxError{r.position(), kxSyntaxErrorSubstringIndex};
                OutputElement e;
                e.group = d.unicode() - u'0';
                QChar k = r.nextInConstruct();
                if (k == u':') {
                    for (k = r.nextInConstruct(); k != u')'; k = r.nextInConstruct()) e.text += k;
                }
                if (k != u')') throw SyntaxError{r.position(), kxSyntaxErrorUnmatchedParens};
                spec.outputElements.push_back(std::move(e));
                r.next();
            } else if (c == u'\\') {
                spec.outputElements.push_back({0, QString(r.nextInConstruct())});
                r.next();
            } else {
                OutputElement e;
                while (!r.atEnd() && r.current() != u'(' && r.current() != u'\\') {
                    e.text += r.current();
                    r.next();
                }
                spec.outputElements.push_back(std::move(e));
            }
        }
    } catch (const SyntaxError& error) {
        logSyntaxError(false, spec.outputPattern, error);
    }
}

bool StringMatcher::IsWordElement(QChar c, const MatchSpecification& spec)
{
    if (spec.wordLetters && zkwin32::IsLetter(QString(c))) return true;
    if (spec.wordDigits && zkwin32::IsDigit(QString(c))) return true;
    return spec.wordChars.contains(c);
}

bool StringMatcher::Match(bool isUpdatable, com::Variant& value, com::Variant& newValue)
{
    return zkhandler::guard(u"StringMatcher", u"Match", [&] {
        m_nextLetter = u'A';
        if (m_specifications.empty()) {
            // Without any find/replace pair nothing can hit: a miss, so that a run
            // without pairs still walks every value.
            newValue = com::Variant::null();
            return false;
        }
        const QString text = com::vb::CStr(value.deref());
        const bool replacing = m_replace && isUpdatable;
        Accumulator acc;
        bool hit = false;
        if (text.isEmpty()) {
            hit = InnerMatch(0, replacing, QStringView(), acc);
        } else {
            qsizetype from = 0;
            for (;;) {
                const qsizetype brk = text.indexOf(u"\r\n"_s, from);
                const QStringView line = QStringView(text).mid(from, (brk < 0 ? text.size() : brk) - from);
                if (InnerMatch(0, replacing, line, acc)) hit = true;
                if (brk < 0) break;
                acc.mask += u"\r\n"_s;
                acc.newText += u"\r\n"_s;
                acc.newMask += u"\r\n"_s;
                from = brk + 2;
            }
        }
        com::Variant marked = hit ? com::Variant(text + acc.mask) : com::Variant();
        com::Variant rendered = hit && replacing ? com::Variant(acc.newText + acc.newMask) : com::Variant::null();
        if (hit) value = marked;
        newValue = rendered;
        return hit;
    });
}

bool StringMatcher::HoldsLiteral(const MatchSpecification& spec, QStringView text)
{
    if (spec.compareMode == 0) return text.contains(spec.literal, Qt::CaseSensitive);
    const qsizetype m = spec.literalUpper.size();
    const auto* upper = reinterpret_cast<const char16_t*>(spec.literalUpper.utf16());
    const auto* lower = reinterpret_cast<const char16_t*>(spec.literalLower.utf16());
    const char16_t* h = text.utf16();
    for (qsizetype i = 0; i + m <= text.size(); ++i) {
        if (h[i] != upper[0] && h[i] != lower[0]) continue;
        qsizetype k = 1;
        while (k < m && (h[i + k] == upper[k] || h[i + k] == lower[k])) ++k;
        if (k == m) return true;
    }
    return false;
}

bool StringMatcher::CannotHit(QStringView text) const
{
    // Match tries each pair on pieces of the text: its lines, and the
    // stretches between the hits of the pairs before it. Each test below
    // holds for the whole text only when it holds for every such piece;
    // the literal is compared unit by unit, so a piece holds it only where
    // the text does.
    for (const MatchSpecification& spec : m_specifications) {
        if (spec.inputError) continue;
        // An empty pattern hits an empty piece, which any text can yield.
        if (spec.elements.empty()) return false;
        if (text.size() < spec.minLength) continue;
        if (!spec.hasLiteral) return false;
        if (!spec.screenLiteral.isEmpty()) {
            const FoldedScreen quick = screenFolded(text, spec.screenLiteral);
            if (quick == FoldedScreen::Found) return false;
            if (quick == FoldedScreen::Absent) continue;
        }
        if (HoldsLiteral(spec, text)) return false;
    }
    return true;
}

void StringMatcher::AppendUnmatched(size_t index, bool replacing, QStringView stretch, Accumulator& acc, bool& hit)
{
    if (index + 1 < m_specifications.size()) {
        if (InnerMatch(index + 1, replacing, stretch, acc)) hit = true;
        return;
    }
    acc.mask += QString(stretch.size(), u' ');
    if (replacing) {
        acc.newText += stretch;
        acc.newMask += QString(stretch.size(), u' ');
    }
}

bool StringMatcher::InnerMatch(size_t index, bool replacing, QStringView piece, Accumulator& acc)
{
    MatchSpecification& spec = m_specifications[index];
    const int32_t n = static_cast<int32_t>(piece.size());
    int32_t pending = 1;
    bool hit = false;

    auto renderHit = [&](int32_t s, int32_t e) {
        hit = true;
        if (pending < s) AppendUnmatched(index, replacing, piece.mid(pending - 1, s - pending), acc, hit);
        const QChar letter(m_nextLetter);
        acc.mask += QString(e - s, letter);
        const Groups& groups = m_groups[index];
        if (replacing) {
            for (const OutputElement& out : spec.outputElements) {
                QString text;
                if (out.group == 0) {
                    text = out.text;
                } else if (groups.set[size_t(out.group)]) {
                    text = piece.mid(groups.start[size_t(out.group)] - 1, groups.length[size_t(out.group)]).toString();
                    QString formatted;
                    if (!out.text.isEmpty() && com::text::format(text, out.text, formatted)) text = formatted;
                }
                acc.newText += text;
                acc.newMask += QString(text.size(), letter);
            }
        }
        m_nextLetter = m_nextLetter == u'Z' ? u'A' : char16_t(m_nextLetter + 1);
        pending = e;
    };

    if (spec.inputError) {
        // A pattern that did not compile finds nothing.
    } else if (spec.elements.empty()) {
        if (n == 0) {
            m_groups[index].set.fill(false);
            renderHit(1, 1);
        }
    } else if (n >= spec.minLength && (!spec.hasLiteral || HoldsLiteral(spec, piece))) {
        // Each place is tried in the order the pattern's elements choose
        // (the first and the last character elements take as many as
        // they can, the others as few), the first way through from the
        // place deciding the hit; the tables say at once which choices
        // lead through, so no choice is ever taken back.
        BuildTables(index, piece);
        for (int32_t s = 1; s <= n;) {
            ++m_steps;
            if (!m_tables[index].ok[size_t(s)]) {
                ++s;
                continue;
            }
            int32_t e = 0;
            if (Attempt(index, piece, s, e)) {
                renderHit(s, e);
                s = e;
            } else {
                ++s;
            }
        }
    }
    if (pending <= n || index + 1 < m_specifications.size())
        AppendUnmatched(index, replacing, piece.mid(std::min(pending, n + 1) - 1), acc, hit);
    return hit;
}

// The first and the last character elements take as many characters as
// they can, the others as few.
static bool takesMost(const StringMatcher::MatchSpecification& spec, size_t i)
{
    return int32_t(i) == spec.firstCharElement || int32_t(i) == spec.lastCharElement;
}

void StringMatcher::BuildTables(size_t index, QStringView piece)
{
    const MatchSpecification& spec = m_specifications[index];
    if (m_tables.size() < m_specifications.size()) m_tables.resize(m_specifications.size());
    Tables& t = m_tables[index];
    const int32_t n = static_cast<int32_t>(piece.size());
    const size_t count = spec.elements.size();
    const size_t width = size_t(n) + 2;
    const auto greedy = [&](size_t i) { return takesMost(spec, i); };

    t.slot.assign(count, -1);
    size_t slotCount = 0;
    bool anchors = false;
    for (size_t i = 0; i < count; ++i) {
        const PatternElement& el = spec.elements[i];
        if (el.kind == kChar) t.slot[i] = int32_t(slotCount++);
        anchors = anchors || el.kind == kWordStart || el.kind == kWordEnd;
    }
    t.ok.assign((count + 1) * width, 0);
    t.run.assign(slotCount * width, 0);
    t.reach.assign(slotCount * width, 0);
    if (anchors) {
        t.word.assign(width, 0);
        for (int32_t p = 1; p <= n; ++p) t.word[size_t(p)] = IsWordElement(piece[p - 1], spec) ? 1 : 0;
        m_steps += uint64_t(n);
    }

    // Row "count": the pattern is through, wherever it stands.
    uint8_t* last = t.ok.data() + count * width;
    std::fill(last + 1, last + width, uint8_t(1));
    m_steps += uint64_t(width);

    for (size_t i = count; i-- > 0;) {
        const PatternElement& el = spec.elements[i];
        uint8_t* ok = t.ok.data() + i * width;
        const uint8_t* after = ok + width;
        m_steps += uint64_t(width);
        switch (el.kind) {
        case kChar: {
            int32_t* run = t.run.data() + size_t(t.slot[i]) * width;
            int32_t* reach = t.reach.data() + size_t(t.slot[i]) * width;
            // reach over the row after: the first position at or after p
            // that goes on (n + 2: none) for an element that takes few; the
            // last one at or before p (0: none) for one that takes many.
            if (greedy(i)) {
                reach[0] = 0;
                for (int32_t p = 1; p <= n + 1; ++p) reach[p] = after[p] ? p : reach[p - 1];
            } else {
                reach[n + 1] = after[n + 1] ? n + 1 : n + 2;
                for (int32_t p = n; p >= 1; --p) reach[p] = after[p] ? p : reach[p + 1];
            }
            run[n + 1] = 0;
            for (int32_t p = n; p >= 1; --p) run[p] = el.accepts(piece[p - 1].unicode()) ? run[p + 1] + 1 : 0;
            for (int32_t p = 1; p <= n + 1; ++p) {
                const int32_t lo = el.minCount;
                const int32_t hi = std::min(el.maxCount, run[p]);
                if (lo > hi) continue;
                ok[p] = greedy(i) ? reach[p + hi] >= p + lo : reach[p + lo] <= p + hi;
            }
            break;
        }
        case kLiteral: {
            const int32_t length = el.minCount;
            const auto* upper = reinterpret_cast<const char16_t*>(el.upper.utf16());
            const auto* lower = reinterpret_cast<const char16_t*>(el.lower.utf16());
            const char16_t* text = piece.utf16();
            for (int32_t p = 1; p + length <= n + 1; ++p) {
                if (!after[p + length]) continue;
                int32_t k = 0;
                for (const char16_t* c = text + (p - 1); k < length; ++k, ++c) {
                    if (*c != upper[k] && *c != lower[k]) break;
                }
                m_steps += uint64_t(k);
                ok[p] = k == length;
            }
            break;
        }
        case kWordStart:
            for (int32_t p = 1; p <= n + 1; ++p)
                ok[p] = after[p] && p <= n && t.word[size_t(p)] && (p == 1 || !t.word[size_t(p - 1)]);
            break;
        case kWordEnd:
            for (int32_t p = 1; p <= n + 1; ++p)
                ok[p] = after[p] && p > 1 && t.word[size_t(p - 1)] && (p == n + 1 || !t.word[size_t(p)]);
            break;
        case kLineStart: ok[1] = after[1]; break;
        case kLineEnd: ok[n + 1] = after[n + 1]; break;
        default: std::copy(after + 1, after + width, ok + 1); break;
        }
    }
}

bool StringMatcher::Attempt(size_t index, QStringView piece, int32_t s, int32_t& e)
{
    const MatchSpecification& spec = m_specifications[index];
    const size_t count = spec.elements.size();
    Tables& t = m_tables[index];
    const size_t width = size_t(piece.size()) + 2;
    const auto greedy = [&](size_t i) { return takesMost(spec, i); };
    const auto okAt = [&](size_t i, int32_t p) { return t.ok[i * width + size_t(p)] != 0; };
    const auto runAt = [&](size_t i, int32_t p) { return t.run[size_t(t.slot[i]) * width + size_t(p)]; };
    const auto reachAt = [&](size_t i, int32_t p) { return t.reach[size_t(t.slot[i]) * width + size_t(p)]; };
    // Whether element i can take `from` .. `to` characters at p with the
    // rest going on from where it stops.
    const auto someWay = [&](size_t i, int32_t p, int32_t from, int32_t to) {
        if (from > to) return false;
        return greedy(i) ? reachAt(i, p + to) >= p + from : reachAt(i, p + from) <= p + to;
    };

    // A hit must cover a character: from the place itself, which elements
    // can still be taken so that at least one character is.
    t.advancing.assign(count + 1, 0);
    m_steps += uint64_t(count) + 1;
    for (size_t i = count; i-- > 0;) {
        const PatternElement& el = spec.elements[i];
        bool advancing = false;
        switch (el.kind) {
        case kChar: {
            const int32_t hi = std::min(el.maxCount, runAt(i, s));
            advancing = (el.minCount == 0 && t.advancing[i + 1]) || someWay(i, s, std::max(el.minCount, 1), hi);
            break;
        }
        case kLiteral: advancing = okAt(i, s); break;
        default: advancing = okAt(i, s) && t.advancing[i + 1]; break;
        }
        t.advancing[i] = advancing ? 1 : 0;
    }
    if (!t.advancing[0]) return false;

    Groups& groups = m_groups[index];
    groups.set.fill(false);
    int32_t p = s;
    m_steps += uint64_t(count);
    for (size_t i = 0; i < count; ++i) {
        const PatternElement& el = spec.elements[i];
        switch (el.kind) {
        case kChar: {
            const int32_t hi = std::min(el.maxCount, runAt(i, p));
            int32_t from = el.minCount;
            if (p == s) {
                // Nothing taken yet: taking none must still lead to a
                // character taken further on.
                const bool none = el.minCount == 0 && t.advancing[i + 1];
                from = std::max(el.minCount, 1);
                if (!someWay(i, p, from, hi)) break;  // none it is
                if (none && !greedy(i)) break;
            }
            p = greedy(i) ? reachAt(i, p + hi) : reachAt(i, p + from);
            break;
        }
        case kLiteral: p += el.minCount; break;
        case kGroupStart: groups.start[size_t(el.group)] = p; break;
        case kGroupEnd:
            groups.length[size_t(el.group)] = p - groups.start[size_t(el.group)];
            groups.set[size_t(el.group)] = true;
            break;
        default: break;
        }
    }
    e = p;
    return true;
}

KXLIB_CLASS(StringMatcher, kCreatable)

}  // namespace kxlib
