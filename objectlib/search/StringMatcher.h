#pragma once
// StringMatcher: the text matcher of a search run. It holds one compiled
// entry per find/replace pair (an input pattern in the matcher's
// own pattern language and, in a replacing run, an output pattern) and
// tells for each text value whether it is a hit, which characters each hit
// covers (the match mask, one letter per hit) and what the value becomes.
//
// Pattern language (input): literal characters, "\" before one of the
// special characters * ? # [ ] { } ( ) \ ^ < > $ ! - :, "?" any character,
// "#" a digit, "*" any run, "[...]" / "[!...]" lists with ranges, "{m,n}"
// counts, "(...)" up to nine groups, "^" / "$" line anchors as first / last
// character, "<" / ">" word anchors. Output: literal text, "\x", "(n)" and
// "(n:format)" group references.
//
// Characters are Unicode. Codes 0-255 are tested with one table lookup;
// members above 255 are kept apart and compared by code ("?" and "*" take
// any character). Case-blind, a literal character takes its own upper-case
// and its lower-case form (QChar::toUpper, QChar::toLower), code unit by
// code unit; the required-literal tests of Match and CannotHit take the
// literal by that same rule, never by case folding.
//
// Failure behaviour: syntax errors of a pattern are logged to the problem
// log (prbTokenizeInputPattern / prbTokenizeOutputPattern) and never
// raised; a find/replace pair keeps what compiled before the error, but a
// pair whose input pattern failed never hits (the pairs added after it
// still see the whole value). Match without any pair is a miss. Other failures are
// raised with the member's context line; Value and NewValue are then left
// as they were.
//
// Work: a pair's pattern is tried on a piece of n characters in time and
// memory bounded by n times the pattern's length whatever the pattern
// (tables of one byte per element and position, and eight bytes per
// position for each character class); a literal run compiles to one
// element of two bytes per character and case.
//
// Concurrency and lifetime: user-interface thread only; Match writes the
// matcher's working state, so it is never entered twice at once. A matcher
// is initialised once, filled, then used for any number of values.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace kxlib {

struct _StringMatcher : com::IDispatch {
    KXLIB_DECLARE_IID("{5AE9E1B4-EE0D-454D-A9C8-82D712D15BA2}")
    virtual void Initialize(bool replace) = 0;
    virtual void AddSpecification(const QString& inputPattern, bool matchCase, bool wordLetters, bool wordDigits,
                                  const QString& wordChars, const QString& outputPattern) = 0;
    virtual bool Match(bool isUpdatable, com::Variant& value, com::Variant& newValue) = 0;
    virtual QString MakeLiteral(const QString& pattern) = 0;
};

class KXLIB_API StringMatcher : public com::DispatchObject<StringMatcher, _StringMatcher> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    enum ElementKind : int32_t {
        kChar = 0, kGroupStart, kGroupEnd, kWordStart, kWordEnd, kLineStart, kLineEnd, kLiteral
    };
    static constexpr int32_t kUnlimited = 9999;

    // One compiled element of an input pattern: a character class taken
    // minCount to maxCount times (kChar), a run of literal characters each
    // taken once (kLiteral: minCount and maxCount are its length), a group
    // mark or an anchor.
    struct PatternElement {
        int32_t kind = kChar;
        int32_t minCount = 1;
        int32_t maxCount = 1;
        int32_t group = 0;
        std::array<bool, 256> members{};
        // Members above code 255: any such character, or these ranges
        // (inverted with the element when `negated`).
        bool anyHigh = false;
        bool negated = false;
        std::vector<std::pair<char16_t, char16_t>> highRanges;
        // kLiteral: the character at offset j of the run fits when it equals
        // upper[j] or lower[j] (both the character as written when the case
        // counts).
        QString upper;
        QString lower;

        bool accepts(char16_t c) const;
    };

    struct OutputElement {
        int32_t group = 0;  // 0: literal text
        QString text;       // literal text, or the group's format text
    };

    struct MatchSpecification {
        QString inputPattern;
        bool matchCase = false;
        bool wordLetters = false;
        bool wordDigits = false;
        QString wordChars;
        QString outputPattern;
        std::vector<PatternElement> elements;
        int32_t compareMode = 1;
        bool hasLiteral = false;
        QString literal;
        int32_t minLength = 0;
        int32_t firstCharElement = -1;
        int32_t lastCharElement = -1;
        std::vector<OutputElement> outputElements;
        // The input pattern had a syntax error: the elements compiled before
        // it are kept for inspection, but this pair never hits.
        bool inputError = false;
        // The required literal as its elements take it: at offset j a text
        // holds it with literalUpper[j] or literalLower[j] (both the literal
        // as written when the case counts).
        QString literalUpper;
        QString literalLower;
        // A case-blind required literal of ASCII units only, with "A".."Z"
        // folded to small letters: CannotHit's first, quick test, exact for
        // such a literal. Empty otherwise.
        QString screenLiteral;
    };

    void Initialize(bool replace) override;
    void AddSpecification(const QString& inputPattern, bool matchCase, bool wordLetters, bool wordDigits,
                          const QString& wordChars, const QString& outputPattern) override;
    bool Match(bool isUpdatable, com::Variant& value, com::Variant& newValue) override;
    QString MakeLiteral(const QString& pattern) override;

    // C++ only: true when no pair can hit `text`, so that Match would
    // answer a miss and change neither Value nor what its caller keeps;
    // false when Match has to decide. It answers true only from what holds
    // for every piece Match could try: a pair whose pattern did not
    // compile, a text shorter than the pair's shortest hit, or a text that
    // does not contain the pair's required literal (compared as Match's
    // piece test compares it). It builds no text and writes no state.
    bool CannotHit(QStringView text) const;

    // Read access for tests and diagnostics.
    int32_t SpecificationCount() const { return static_cast<int32_t>(m_specifications.size()); }
    const MatchSpecification& Specification(int32_t index) const { return m_specifications.at(size_t(index)); }
    // The work Match has done since this matcher was made: one step per
    // position of a piece per element of a pair's pattern, per character a
    // literal run compares and per element a hit walks. For tests, which
    // bound it by the text's length times the pattern's.
    uint64_t MatchSteps() const { return m_steps; }

private:
    struct Accumulator {
        QString mask;
        QString newText;
        QString newMask;
    };

    void TokenizeInputPattern(MatchSpecification& spec);
    void TokenizeOutputPattern(MatchSpecification& spec);
    bool InnerMatch(size_t index, bool replacing, QStringView piece, Accumulator& acc);
    void BuildTables(size_t index, QStringView piece);
    bool Attempt(size_t index, QStringView piece, int32_t s, int32_t& e);
    static bool IsWordElement(QChar c, const MatchSpecification& spec);
    // Whether `text` holds the pair's required literal, compared as its
    // elements compare it.
    static bool HoldsLiteral(const MatchSpecification& spec, QStringView text);
    void AppendUnmatched(size_t index, bool replacing, QStringView stretch, Accumulator& acc, bool& hit);

    std::vector<MatchSpecification> m_specifications;
    char16_t m_nextLetter = u'A';
    bool m_replace = false;
    // Group spans of a pair's last successful attempt (1-based start,
    // length), groups 1-9, one set per pair: before a pair's hit is
    // rendered, the later pairs are tried on the stretch in front of it, and
    // their attempts must leave its groups alone.
    struct Groups {
        std::array<int32_t, 10> start{};
        std::array<int32_t, 10> length{};
        std::array<bool, 10> set{};
    };
    std::vector<Groups> m_groups;

    // The tables of the piece a pair is being tried on (positions 1 .. n + 1
    // of a piece of n characters, rows of n + 2), one set per pair: trying
    // a pair tries the next on the stretches between its hits.
    // ok row i: the elements from i on can be taken from that position
    // (row "count": the end of the pattern, reached anywhere). A kChar
    // element keeps, in its slot, the accepted run from each position (run)
    // and, over the row after it, the nearest position that goes on (reach):
    // the first at or after each position when it takes as few as it can,
    // the last at or before it when it takes as many (the first and the
    // last character elements).
    struct Tables {
        std::vector<uint8_t> ok;
        std::vector<int32_t> run;
        std::vector<int32_t> reach;
        std::vector<int32_t> slot;       // per element: its slot, or -1
        std::vector<uint8_t> word;       // positions 0 .. n + 1: a word character
        std::vector<uint8_t> advancing;  // per element, at the attempt's place
    };
    std::vector<Tables> m_tables;
    uint64_t m_steps = 0;
};

}  // namespace kxlib
