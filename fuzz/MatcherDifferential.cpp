// The text matcher against a plain reference written here: the elements the
// matcher compiled, tried by backtracking at every place of every piece as
// the pattern language says (the first and the last character element take
// as many characters as they can, the others as few; a hit covers a
// character; later pairs see only what the earlier ones left), with no
// screens and no tables. Hits, the value's marked text and the new value
// must be the same, and where CannotHit says no pair can hit, the reference
// finds none either.
//
// Input: one flags byte (bit 0 match case, bit 1 replacing run, bit 2 the
// value is updatable, bit 3 word letters, bit 4 word digits, bits 5-6 the
// number of pairs less one), then NUL-separated UTF-8 fields: for each pair
// its find pattern and its output pattern, the word characters, and the
// text (which may hold CR LF line breaks). Texts over 64 and patterns over
// 32 code units are cut, so the reference stays quick.

#include "ObjectLibrary.h"

#include <Object.h>

#include <search/StringMatcher.h>

#include <com/VbText.h>
#include <zkwin32.h>

#include <algorithm>
#include <array>

using kxlib::StringMatcher;

namespace {

class PlainMatcher {
public:
    PlainMatcher(const StringMatcher& matcher, bool replacing) : m_matcher(matcher), m_replacing(replacing) {}

    bool match(const QString& text, QString& mask, QString& newText, QString& newMask)
    {
        m_letter = u'A';
        m_mask = &mask;
        m_newText = &newText;
        m_newMask = &newMask;
        if (m_matcher.SpecificationCount() == 0) return false;
        if (text.isEmpty()) return inner(0, QStringView());
        bool hit = false;
        qsizetype from = 0;
        for (;;) {
            const qsizetype brk = text.indexOf(QStringLiteral("\r\n"), from);
            if (inner(0, QStringView(text).mid(from, (brk < 0 ? text.size() : brk) - from))) hit = true;
            if (brk < 0) break;
            for (QString* s : {m_mask, m_newText, m_newMask}) *s += QStringLiteral("\r\n");
            from = brk + 2;
        }
        return hit;
    }

private:
    struct Groups {
        std::array<int, 10> start{};
        std::array<int, 10> length{};
        std::array<bool, 10> set{};
    };

    bool inner(size_t k, QStringView piece)
    {
        const StringMatcher::MatchSpecification& spec = m_matcher.Specification(int32_t(k));
        const int n = int(piece.size());
        const bool later = k + 1 < size_t(m_matcher.SpecificationCount());
        int pending = 1;
        bool hit = false;
        Groups groups;
        const auto handOn = [&](QStringView stretch) {
            if (later) {
                if (inner(k + 1, stretch)) hit = true;
                return;
            }
            *m_mask += QString(stretch.size(), u' ');
            if (m_replacing) {
                *m_newText += stretch;
                *m_newMask += QString(stretch.size(), u' ');
            }
        };
        const auto render = [&](int s, int e) {
            hit = true;
            if (pending < s) handOn(piece.mid(pending - 1, s - pending));
            const QChar letter(m_letter);
            *m_mask += QString(e - s, letter);
            if (m_replacing) {
                for (const StringMatcher::OutputElement& out : spec.outputElements) {
                    QString text;
                    if (out.group == 0) {
                        text = out.text;
                    } else if (groups.set[size_t(out.group)]) {
                        text = piece.mid(groups.start[size_t(out.group)] - 1, groups.length[size_t(out.group)])
                                   .toString();
                        QString formatted;
                        if (!out.text.isEmpty() && com::text::format(text, out.text, formatted)) text = formatted;
                    }
                    *m_newText += text;
                    *m_newMask += QString(text.size(), letter);
                }
            }
            m_letter = m_letter == u'Z' ? u'A' : char16_t(m_letter + 1);
            pending = e;
        };

        if (spec.inputError) {
            // A pattern that did not compile finds nothing.
        } else if (spec.elements.empty()) {
            if (n == 0) render(1, 1);
        } else {
            for (int s = 1; s <= n;) {
                Attempt attempt(spec, piece, s, groups);
                int e = 0;
                if (attempt.run(0, s, e)) {
                    render(s, e);
                    s = e;
                } else {
                    ++s;
                }
            }
        }
        if (pending <= n || later) handOn(piece.mid(std::min(pending, n + 1) - 1));
        return hit;
    }

    // Every way through the elements from place s, in the order the
    // language gives; a way that failed from (element, position) fails again
    // there, which keeps the search polynomial without changing which way
    // is found first.
    class Attempt {
    public:
        Attempt(const StringMatcher::MatchSpecification& spec, QStringView piece, int s, Groups& groups)
            : m_spec(spec), m_piece(piece), m_start(s), m_groups(groups),
              m_failed((spec.elements.size() + 1) * (size_t(piece.size()) + 2), 0)
        {
        }

        bool run(size_t i, int p, int& e)
        {
            uint8_t& failed = m_failed[i * (size_t(m_piece.size()) + 2) + size_t(p)];
            if (failed) return false;
            if (!step(i, p, e)) {
                failed = 1;
                return false;
            }
            return true;
        }

    private:
        bool word(int p) const
        {
            if (p < 1 || p > int(m_piece.size())) return false;
            const QString c(m_piece[p - 1]);
            return (m_spec.wordLetters && zkwin32::IsLetter(c)) || (m_spec.wordDigits && zkwin32::IsDigit(c)) ||
                   m_spec.wordChars.contains(c);
        }

        bool step(size_t i, int p, int& e)
        {
            const int n = int(m_piece.size());
            if (i == m_spec.elements.size()) {
                if (p == m_start) return false;  // a hit covers a character
                e = p;
                return true;
            }
            const StringMatcher::PatternElement& el = m_spec.elements[i];
            switch (el.kind) {
            case StringMatcher::kChar: {
                int most = 0;
                while (most < el.maxCount && p + most <= n && el.accepts(m_piece[p + most - 1].unicode())) ++most;
                if (int(i) == m_spec.firstCharElement || int(i) == m_spec.lastCharElement) {
                    for (int k = most; k >= el.minCount; --k)
                        if (run(i + 1, p + k, e)) return true;
                } else {
                    for (int k = el.minCount; k <= most; ++k)
                        if (run(i + 1, p + k, e)) return true;
                }
                return false;
            }
            case StringMatcher::kLiteral: {
                const int length = int(el.upper.size());
                if (p + length > n + 1) return false;
                for (int j = 0; j < length; ++j) {
                    const QChar c = m_piece[p - 1 + j];
                    if (c != el.upper[j] && c != el.lower[j]) return false;
                }
                return run(i + 1, p + length, e);
            }
            case StringMatcher::kGroupStart:
                m_groups.start[size_t(el.group)] = p;
                return run(i + 1, p, e);
            case StringMatcher::kGroupEnd:
                m_groups.length[size_t(el.group)] = p - m_groups.start[size_t(el.group)];
                m_groups.set[size_t(el.group)] = true;
                return run(i + 1, p, e);
            case StringMatcher::kWordStart: return word(p) && !word(p - 1) && run(i + 1, p, e);
            case StringMatcher::kWordEnd: return word(p - 1) && !word(p) && run(i + 1, p, e);
            case StringMatcher::kLineStart: return p == 1 && run(i + 1, p, e);
            case StringMatcher::kLineEnd: return p == n + 1 && run(i + 1, p, e);
            }
            return false;
        }

        const StringMatcher::MatchSpecification& m_spec;
        QStringView m_piece;
        int m_start;
        Groups& m_groups;
        std::vector<uint8_t> m_failed;
    };

    const StringMatcher& m_matcher;
    const bool m_replacing;
    char16_t m_letter = u'A';
    QString* m_mask = nullptr;
    QString* m_newText = nullptr;
    QString* m_newMask = nullptr;
};

QString cut(const QByteArray& bytes, qsizetype most) { return QString::fromUtf8(bytes).left(most); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const uint8_t flags = data[0];
    const bool matchCase = flags & 1, replace = flags & 2, updatable = flags & 4;
    const bool wordLetters = flags & 8, wordDigits = flags & 16;
    const size_t pairs = 1 + ((flags >> 5) & 3) % 3;
    const auto f = kxfuzz::fields(data + 1, size - 1, pairs * 2 + 2);
    const QString wordChars = cut(f[pairs * 2], 8);
    const QString text = cut(f[pairs * 2 + 1], 64);

    auto matcher = kxlib::make<StringMatcher>();
    matcher->Initialize(replace);
    for (size_t k = 0; k < pairs; ++k)
        matcher->AddSpecification(cut(f[2 * k], 32), matchCase, wordLetters, wordDigits, wordChars,
                                  cut(f[2 * k + 1], 32));

    com::Variant value(text);
    com::Variant newValue;
    const bool hit = matcher->Match(updatable, value, newValue);

    const bool replacing = replace && updatable;
    QString mask, newText, newMask;
    PlainMatcher plain(*matcher, replacing);
    const bool expected = plain.match(text, mask, newText, newMask);
    const QString where = QStringLiteral("text \"%1\"").arg(text);
    kxfuzz::expect(hit == expected, "Match and the reference differ on whether the value is a hit", where);
    if (hit) {
        kxfuzz::expect(value.vt() == com::VT_BSTR && value.bstrVal() == text + mask,
                       "the marked value differs from the reference's", where + QStringLiteral(" mask \"%1\"").arg(mask));
        if (replacing)
            kxfuzz::expect(newValue.vt() == com::VT_BSTR && newValue.bstrVal() == newText + newMask,
                           "the new value differs from the reference's",
                           where + QStringLiteral(" new \"%1\" mask \"%2\"").arg(newText, newMask));
    }
    if (!hit || !replacing) kxfuzz::expect(newValue.isNull(), "a new value without a replacing hit", where);
    if (matcher->CannotHit(text)) kxfuzz::expect(!expected, "CannotHit refused a text the elements accept", where);
    return 0;
}
