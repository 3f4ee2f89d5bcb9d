#include "FilterLanguage.h"

#include <algorithm>
#include <utility>

#include <Object.h>
#include <problems/DocumentProblems.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QList>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr char32_t kEnd = 0xFFFFFFFFu;  // no character of a text equals it

// The scanned text: CR LF pairs as one space, then the end mark, read again
// for ever once reached. Positions are 1-based.
class Scanner {
public:
    explicit Scanner(const QString& text)
    {
        const QList<uint> cps = text.toUcs4();
        m_chars.reserve(static_cast<size_t>(cps.size()) + 1);
        for (qsizetype i = 0; i < cps.size(); ++i) {
            if (cps[i] == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') {
                m_chars.push_back(U' ');
                ++i;
            } else {
                m_chars.push_back(cps[i]);
            }
        }
        m_chars.push_back(kEnd);
    }
    char32_t current() const { return m_chars[m_pos]; }
    int position() const { return static_cast<int>(m_pos) + 1; }
    void read()
    {
        if (m_pos + 1 < m_chars.size()) ++m_pos;
    }
    void skipBlanks()
    {
        while (current() == U' ') read();
    }

private:
    std::vector<char32_t> m_chars;
    size_t m_pos = 0;
};

bool isLetter(char32_t c)
{
    if (c == kEnd || c > 0xFFFF) return false;
    return zkwin32::IsLetter(QString(QChar(static_cast<char16_t>(c))));
}
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isWildcard(char32_t c) { return c != kEnd && QStringView(u"?*%[!-]").contains(QChar(static_cast<char16_t>(c))); }
bool startsPart(char32_t c) { return isLetter(c) || isWildcard(c); }
bool continuesPart(char32_t c) { return startsPart(c) || isDigit(c) || c == U'_'; }
bool continuesName(char32_t c) { return isLetter(c) || isDigit(c) || c == U'_'; }

QString fromUcs4(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

// The eight messages of each language, in the order of the Message enum.
enum Message { StartTerm, AfterSign, FirstPart, Dot, SecondPart, ThirdPart, CloseBrace, Sign };

QString message(FilterLanguage::Kind kind, Message m)
{
    const bool object = kind == FilterLanguage::ObjectFilter;
    switch (m) {
    case StartTerm:
        return object ? u"Expecting {, +, -, or object filter name."_s : u"Expecting {, +, -, or Property filter name."_s;
    case AfterSign:
        return object ? u"Expecting { or object filter name."_s : u"Expecting { or property filter name."_s;
    case FirstPart:
        return object ? u"Expecting project name."_s : u"Expecting interface name."_s;
    case Dot:
        return u"Expecting '.'."_s;
    case SecondPart:
        return object ? u"Expecting collection name."_s : u"Expecting class name."_s;
    case ThirdPart:
        return object ? u"Expecting object name."_s : u"Expecting property name."_s;
    case CloseBrace:
        return u"Expecting }."_s;
    case Sign:
        return u"Expecting + or -."_s;
    }
    return {};
}

template <class P, class... A>
void logProblem(const QString& className, const QString& procedure, A&&... args)
{
    auto problem = make<P>();
    problem->Initialize(std::forward<A>(args)...);
    bool retry = false;
    zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), u"kxlib"_s, className, procedure, false, retry);
}

// The answers of the filters evaluated so far in the query of one
// includes() call (one level, one set of names).
struct QueryAnswers {
    std::vector<std::pair<const FilterLanguage*, bool>> answers;
    const bool* find(const FilterLanguage* filter) const
    {
        for (const auto& [f, answer] : answers)
            if (f == filter) return &answer;
        return nullptr;
    }
};

QueryAnswers* g_query = nullptr;  // user-interface thread only
uint64_t g_evaluations = 0;

}  // namespace

uint64_t FilterLanguage::evaluationCount() { return g_evaluations; }

FilterLanguage::FilterLanguage(Kind kind)
    : m_kind(kind)
{
}

void FilterLanguage::setText(const QString& text)
{
    if (text == m_text) return;
    m_text = text;
    m_compiled = false;
}

QString FilterLanguage::className() const
{
    return m_kind == ObjectFilter ? u"ObjectFilter"_s : u"PropertyFilter"_s;
}

QString FilterLanguage::procedureName(int level) const
{
    static const char16_t* const object[] = {u"IncludesProject", u"IncludesCollection", u"IncludesObject"};
    static const char16_t* const property[] = {u"IncludesInterface", u"IncludesClass", u"IncludesProperty"};
    return QString::fromUtf16(m_kind == ObjectFilter ? object[level - 1] : property[level - 1]);
}

bool FilterLanguage::compile()
{
    return zkhandler::guard(className(), u"Compile", [this] { return m_compiled || parse(); });
}

bool FilterLanguage::parse()
{
    Scanner s(m_text);
    m_terms.clear();
    FilterTerm term;
    auto fail = [&](Message m) {
        logCompileProblem(s.position(), message(m_kind, m));
        return false;
    };
    // One pattern part of a "{a.b.c}" term; index 2 is the third part.
    auto part = [&](int index, Message missing, char32_t terminator) -> bool {
        std::u32string chars;
        if (index == 2 && m_kind == ObjectFilter) {
            // Anything up to "}": blanks, dots and "#" belong to the pattern.
            if (s.current() == U'}' || s.current() == kEnd) return fail(missing);
            while (s.current() != U'}' && s.current() != kEnd) {
                chars.push_back(s.current());
                s.read();
            }
        } else {
            if (!startsPart(s.current())) return fail(missing);
            while (continuesPart(s.current())) {
                chars.push_back(s.current());
                s.read();
            }
        }
        if (s.current() != terminator) return fail(terminator == U'}' ? CloseBrace : Dot);
        s.read();
        term.patterns[static_cast<size_t>(index)] = com::text::LikePattern(fromUcs4(chars));
        return true;
    };

    s.skipBlanks();
    bool afterSign = false;
    if (s.current() == U'+' || s.current() == U'-') {
        term.excludes = s.current() == U'-';
        s.read();
        afterSign = true;
    } else if (s.current() == kEnd) {
        // nothing: finish below
    } else if (!isLetter(s.current()) && s.current() != U'{') {
        return fail(StartTerm);
    }
    while (s.current() != kEnd || afterSign) {
        s.skipBlanks();
        if (isLetter(s.current())) {
            const int nameStart = s.position();
            std::u32string name;
            while (continuesName(s.current())) {
                name.push_back(s.current());
                s.read();
            }
            // A name followed by a dot is a specification without its "{":
            // the fault is where the brace belongs, at the name's start.
            if (s.current() == U'.') {
                logCompileProblem(nameStart, message(m_kind, afterSign ? AfterSign : StartTerm));
                return false;
            }
            term.filterName = fromUcs4(name);
        } else if (s.current() == U'{') {
            s.read();
            if (!part(0, FirstPart, U'.') || !part(1, SecondPart, U'.') || !part(2, ThirdPart, U'}')) return false;
        } else {
            return fail(afterSign ? AfterSign : StartTerm);
        }
        m_terms.push_back(std::move(term));
        term = FilterTerm{};
        afterSign = false;
        s.skipBlanks();
        if (s.current() == U'+' || s.current() == U'-') {
            term.excludes = s.current() == U'-';
            s.read();
            afterSign = true;
        } else if (s.current() != kEnd) {
            return fail(Sign);
        }
    }
    if (m_terms.empty()) {
        FilterTerm all;
        for (auto& p : all.patterns) p = com::text::LikePattern(u"*"_s);
        m_terms.push_back(std::move(all));
    }
    m_compiled = true;
    return true;
}

void FilterLanguage::logCompileProblem(int position, const QString& message)
{
    if (m_kind == ObjectFilter)
        logProblem<prbCompileObjectFilter>(className(), u"Compile"_s, m_text, position, message);
    else
        logProblem<prbCompilePropertyFilter>(className(), u"Compile"_s, m_text, position, message);
}

void FilterLanguage::logCircular(int level)
{
    if (m_kind == ObjectFilter)
        logProblem<prbEvalObjectFilter>(className(), procedureName(level), m_name, m_text);
    else
        logProblem<prbEvalPropertyFilter>(className(), procedureName(level), m_name, m_text);
}

void FilterLanguage::logMissing(const QString& filterName, int level)
{
    if (m_kind == ObjectFilter)
        logProblem<prbGetObjectFilter>(className(), procedureName(level), filterName);
    else
        logProblem<prbGetPropertyFilter>(className(), procedureName(level), filterName);
}

bool FilterLanguage::answersByNamesAlone() const
{
    if (m_text.isEmpty()) return true;
    if (!m_compiled) return false;
    return std::all_of(m_terms.begin(), m_terms.end(), [](const FilterTerm& t) { return t.filterName.isEmpty(); });
}

bool FilterLanguage::includes(int level, const QString& first, const QString& second, const QString& third)
{
    if (level < 1 || level > 3) zkhandler::RaiseInvalidArgument(u"level"_s, com::Variant::i4(level));
    // A query of its own, also when asked from within another's (its names
    // differ): the nested filters it reaches are each evaluated once.
    QueryAnswers answers;
    QueryAnswers* outer = std::exchange(g_query, &answers);
    struct Restore {
        QueryAnswers* outer;
        ~Restore() { g_query = outer; }
    } restore{outer};
    return evaluate(level, {&first, &second, &third});
}

bool FilterLanguage::evaluate(int level, const std::array<const QString*, 3>& names)
{
    if (m_loader) m_loader();
    if (m_text.isEmpty()) return true;
    if (m_evaluating) {
        // Reached again further down its own chain: circular. Only the
        // call that set the guard clears it.
        logCircular(level);
        return false;
    }
    m_evaluating = true;
    ++g_evaluations;
    try {
        (void)compile();
        bool result = false;
        for (const FilterTerm& term : m_terms) {
            if (level < 3) {
                // Pre-tests: a term that takes away cannot show that
                // nothing below is wanted; the first match decides.
                if (term.excludes) continue;
                if (termMatches(term, level, names)) {
                    result = true;
                    break;
                }
            } else if (term.excludes == result && termMatches(term, level, names)) {
                result = !term.excludes;
            }
        }
        m_evaluating = false;
        return result;
    } catch (const com::Error& e) {
        m_evaluating = false;
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, className(), procedureName(level), __LINE__);
        zkhandler::PromoteCaptured(captured);
    } catch (const std::exception& e) {
        m_evaluating = false;
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, className(), procedureName(level), __LINE__);
        zkhandler::PromoteCaptured(captured);
    }
    return false;
}

bool FilterLanguage::termMatches(const FilterTerm& term, int level, const std::array<const QString*, 3>& names)
{
    if (term.filterName.isEmpty()) {
        for (size_t i = 0; i < static_cast<size_t>(level); ++i)
            if (!term.patterns[i].matches(*names[i])) return false;
        return true;
    }
    FilterLanguage* nested = m_lookup ? m_lookup->findFilter(term.filterName) : nullptr;
    if (!nested) {
        logMissing(term.filterName, level);
        return false;
    }
    // A filter on the chain being evaluated is circular: evaluate() says so
    // each time it is reached again. Any other answers as it did before in
    // this query.
    if (nested->m_evaluating || !g_query) return nested->evaluate(level, names);
    if (const bool* known = g_query->find(nested)) return *known;
    const bool answer = nested->evaluate(level, names);
    g_query->answers.emplace_back(nested, answer);
    return answer;
}

}  // namespace kxlib
