#include "FoldedScreen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kxlib {

namespace {

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Place by place.
FoldedScreen eachPlace(QStringView text, QStringView folded)
{
    const char16_t* h = text.utf16();
    const char16_t* f = folded.utf16();
    const qsizetype n = text.size();
    const qsizetype m = folded.size();
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (h[i] >= 0x80) return FoldedScreen::Unknown;
        if (foldAscii(h[i]) != f[0]) continue;
        qsizetype k = 1;
        for (; k < m; ++k) {
            const char16_t c = h[i + k];
            if (c >= 0x80) return FoldedScreen::Unknown;
            if (foldAscii(c) != f[k]) break;
        }
        if (k == m) return FoldedScreen::Found;
    }
    return FoldedScreen::Absent;
}

}  // namespace

// Eight places at once by the literal's first and last units, in one pass
// that also looks for units above 127. A unit of ASCII folds only by its
// bit 0x20, so a place where both compare equal with that bit set on both
// sides is a candidate (a few more than the folded units would give), whose
// units are then compared as eachPlace compares them. Without a candidate
// no place holds the literal whenever the first and last units of every
// place are ASCII; those are all loaded. A text with a unit above 127 among
// them, or within a candidate, is answered by eachPlace; a place found
// before is Found either way (its units compared equal).
FoldedScreen screenFolded(QStringView text, QStringView folded)
{
#ifdef __SSE2__
    const char16_t* h = text.utf16();
    const char16_t* f = folded.utf16();
    const qsizetype n = text.size();
    const qsizetype m = folded.size();
    const qsizetype places = n - m + 1;  // places 0 .. n - m
    if (m > 0 && places >= 8) {
        bool high = false;
        const auto matchesAt = [&](qsizetype i) {
            for (qsizetype k = 0; k < m; ++k) {
                const char16_t c = h[i + k];
                if (c >= 0x80) {
                    high = true;
                    return false;
                }
                if (foldAscii(c) != f[k]) return false;
            }
            return true;
        };
        const __m128i bit = _mm_set1_epi16(0x20);
        const __m128i first = _mm_set1_epi16(short(f[0] | 0x20));
        const __m128i last = _mm_set1_epi16(short(f[m - 1] | 0x20));
        __m128i seen = _mm_setzero_si128();
        // Places i .. i + 7; both loads stay inside the text when i + 7 < places.
        const auto eightFrom = [&](qsizetype i) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
            seen = _mm_or_si128(seen, _mm_or_si128(a, b));
            unsigned candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(
                _mm_cmpeq_epi16(_mm_or_si128(a, bit), first), _mm_cmpeq_epi16(_mm_or_si128(b, bit), last))));
            while (candidates) {
                const int at = __builtin_ctz(candidates);
                if (matchesAt(i + at / 2)) return true;
                candidates &= ~(3u << at);
            }
            return false;
        };
        qsizetype i = 0;
        for (; i + 8 <= places; i += 8)
            if (eightFrom(i)) return FoldedScreen::Found;
        // The last places, overlapping some tried already.
        if (i < places && eightFrom(places - 8)) return FoldedScreen::Found;
        const __m128i above = _mm_and_si128(seen, _mm_set1_epi16(short(0xFF80)));
        if (!high && _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF)
            return FoldedScreen::Absent;
    }
#endif
    return eachPlace(text, folded);
}

}  // namespace kxlib
