#pragma once
// The publisher password's hash, as interface files store it. The constants
// are fixed for every file this product writes and reads: changing any of
// them makes every existing password fail. Not a secret keeper: the hash is
// 32 bits and guards against edits, nothing more; the password itself is
// never stored, logged or shown.
//
// Pure function; any thread.

#include <Kxlib.h>

#include <QString>

#include <cstdint>

namespace kxlib {

inline constexpr int64_t kPasswordHashMultiplier = 131;
inline constexpr int64_t kPasswordHashSquareModulus = 65521;
inline constexpr int64_t kPasswordHashModulus = 2147483647;

// 0 for the empty text; otherwise, over the characters' 8-bit codes
// (characters above 255 count as "?") and their 1-based positions,
// acc = (acc * multiplier + (code^2 * position) mod squareModulus + position
// + code) mod modulus, and the hash is acc + 1.
KXLIB_API int32_t PasswordHash(const QString& text);

}  // namespace kxlib
