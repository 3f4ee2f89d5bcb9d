#pragma once
// The driver's error for a text of the wrong length: -32748 with an empty
// source and a description made of the name and the bounds ("DateDelimiter
// must be exactly 1 characters in length."). A bound of 0 means none; equal
// bounds are tested first, so 0 and 0 give the exactly-form with 0. The
// caller has found the length wrong; this only raises.

#include <QString>

#include <cstdint>

namespace zkhandler {

inline constexpr int32_t kErrLengthError = -32748;

[[noreturn]] void RaiseLengthError(const QString& name, int32_t minimum, int32_t maximum);

}  // namespace zkhandler
