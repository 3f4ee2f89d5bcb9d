#include "Like.h"
#include "VbErrors.h"

#include <QChar>
#include <QList>

namespace com::text {

namespace {
char32_t fold(char32_t c) { return QChar::toCaseFolded(c); }

bool inRange(char32_t c, char32_t low, char32_t high) { return low <= c && c <= high; }
}  // namespace

LikePattern::LikePattern(const QString& pattern)
    : m_pattern(pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (c == U'?') {
            m_tokens.emplace_back(Token::Any);
        } else if (c == U'*') {
            // Runs of stars are one star.
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star) m_tokens.emplace_back(Token::Star);
        } else if (c == U'#') {
            m_tokens.emplace_back(Token::Digit);
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < n && cps[close] != U']') ++close;
            if (close >= n) {
                m_valid = false;
                return;
            }
            Token t(Token::List);
            qsizetype j = i + 1;
            if (j < close && cps[j] == U'!') {
                t.negate = true;
                ++j;
            }
            const bool emptyList = j == close && !t.negate;
            for (; j < close; ++j) {
                const char32_t low = cps[j];
                if (j + 2 < close && cps[j + 1] == U'-') {
                    const char32_t high = cps[j + 2];
                    if (low > high) m_valid = false;
                    t.ranges.push_back({low, high});
                    j += 2;
                } else {
                    t.ranges.push_back({low, low});
                }
            }
            // "[]" stands for no character at all.
            if (!emptyList) m_tokens.push_back(std::move(t));
            i = close;
        } else {
            m_tokens.emplace_back(Token::Literal, fold(c));
        }
    }
}

bool LikePattern::tokenMatches(const Token& t, char32_t c) const
{
    switch (t.kind) {
    case Token::Literal:
        return t.ch == fold(c);
    case Token::Any:
        return true;
    case Token::Digit:
        return c >= U'0' && c <= U'9';
    case Token::List: {
        const char32_t forms[] = {c, fold(c), QChar::toLower(c), QChar::toUpper(c)};
        bool in = false;
        for (const Range& r : t.ranges) {
            for (char32_t f : forms) {
                if (inRange(f, r.low, r.high) || inRange(f, fold(r.low), fold(r.high))) {
                    in = true;
                    break;
                }
            }
            if (in) break;
        }
        return in != t.negate;
    }
    case Token::Star:
        break;
    }
    return false;
}

bool LikePattern::matches(const QString& text) const
{
    if (!m_valid) throw vbError(93);
    const QList<uint> cps = text.toUcs4();
    const size_t n = static_cast<size_t>(cps.size());
    const size_t m = m_tokens.size();
    // Every token but the star takes exactly one character, so the last
    // star seen is the only point to come back to: linear in practice.
    size_t ti = 0, pi = 0;
    size_t starPi = m, starTi = 0;
    while (ti < n) {
        if (pi < m && m_tokens[pi].kind == Token::Star) {
            starPi = pi++;
            starTi = ti;
        } else if (pi < m && tokenMatches(m_tokens[pi], cps[ti])) {
            ++pi;
            ++ti;
        } else if (starPi != m) {
            pi = starPi + 1;
            ti = ++starTi;
        } else {
            return false;
        }
    }
    while (pi < m && m_tokens[pi].kind == Token::Star) ++pi;
    return pi == m;
}

bool Like(const QString& text, const QString& pattern) { return LikePattern(pattern).matches(text); }

}  // namespace com::text
