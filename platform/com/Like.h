#pragma once
// VB's Like operator: a whole text matched against a wildcard pattern,
// letters compared without regard to case.
//
// Pattern characters: "?" one character, "*" any run (also none), "#" one
// digit 0-9, "[list]" one character of the list, "[!list]" one character
// not in it; a list may hold ranges "a-z" (a "-" first or last in a list is
// itself). Every other character, "%" and "!" outside a list included,
// matches itself; "[]" matches nothing (zero characters).
//
// Case: Unicode simple case folding, the same on every machine (no locale).
// A character is in a range when it or its other case lies between the
// ends, so "[a-z]" and "[A-Z]" both take "q" and "Q".
//
// Failure: a pattern is prepared without error whatever it holds. Matching
// a pattern with a "[" that is never closed, or with a range whose low end
// is above its high end, throws VB error 93 "Invalid pattern string".
//
// Concurrency: a prepared pattern is immutable; matching it from several
// threads at once is safe.

#include "Error.h"
#include <QString>
#include <vector>

namespace com::text {

class KXCOM_API LikePattern {
public:
    LikePattern() = default;  // the empty pattern: matches only ""
    explicit LikePattern(const QString& pattern);

    const QString& pattern() const { return m_pattern; }
    // False when matching would raise 93.
    bool isValid() const { return m_valid; }
    // True when the whole text fits the whole pattern; throws 93 when the
    // pattern is not valid.
    bool matches(const QString& text) const;

private:
    struct Range {
        char32_t low, high;
    };
    struct Token {
        enum Kind { Literal, Any, Star, Digit, List };
        explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
        Kind kind;
        char32_t ch;  // Literal: folded character
        bool negate = false;
        std::vector<Range> ranges;  // List: single characters are low == high
    };
    bool tokenMatches(const Token& t, char32_t c) const;

    QString m_pattern;
    std::vector<Token> m_tokens;
    bool m_valid = true;
};

// Text Like Pattern, preparing the pattern for this one call.
KXCOM_API bool Like(const QString& text, const QString& pattern);

}  // namespace com::text
