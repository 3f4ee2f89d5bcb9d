#pragma once
// FoldedScreen: the first test of the string matcher's CannotHit for a
// case-blind pair, whether the pair's screen literal (its literal with
// "A".."Z" folded to small letters) can lie anywhere in a text. Every
// answer rests on comparisons of ASCII code units, whose folding is exact
// here: Found when a place holds the literal, Absent when none can, and
// Unknown when a code unit above 127 would have to be compared (the caller
// then asks the piece test itself).
//
// Kept as a speed-up because it earns its keep: a search over cached values
// asks it for every text, and most texts are misses. Where the processor
// has SSE2, eight places are tried at once by the literal's first and last
// units. Against the place-by-place form alone, in one optimised build on a
// busy machine (six interleaved runs each), kxsearchbench's repeated search
// (2) took 0.176 s of processor time in the median instead of 0.205 s
// (-14 %; wall clock 0.192 s instead of 0.221 s), though the best runs were
// alike (0.153 s and 0.156 s); the full search (1) did not change.
//
// Failure: none. Concurrency: none (it reads its arguments only).

#include <QStringView>

namespace kxlib {

enum class FoldedScreen { Found, Absent, Unknown };

FoldedScreen screenFolded(QStringView text, QStringView folded);

}  // namespace kxlib
