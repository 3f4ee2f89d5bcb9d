#pragma once
// Value equality of two variants as VB's "=" applies it when matching a
// value against a list of offered values:
// - Null never equals anything here (callers match Null to Null themselves);
// - numbers of every width, currency, Booleans (True = -1) and dates (their
//   serial number) compare by numeric value;
// - a text equals only a text (exact, case-sensitive), never a number;
// - Empty equals 0 (or False) and the empty text;
// - objects, errors and arrays equal nothing.
// Never throws. Follows by-reference variants.

#include "Variant.h"

namespace com {

KXCOM_API bool variantValueEquals(const Variant& a, const Variant& b);

}  // namespace com
