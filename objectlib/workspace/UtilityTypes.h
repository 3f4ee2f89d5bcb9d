#pragma once
// Value-type vocabulary of the library: which automation value types a
// searchable property may have, their display names, the display names of
// the data types of text properties, and the flag-word setter the schema
// and the document writers build their option words with.
//
// Failure: DataTypeName outside 0 to 3 and IsSupportedVarType of a negative
// number raise run-time error 9; VarTypeName never fails. No state is kept
// beyond constant tables.

#include "../Kxlib.h"

#include <QString>

#include <cstdint>

namespace kxlib::Utility {

// Sets (state true) or clears the mask's bits in flags; true when the
// word changed.
KXLIB_API bool SetFlag(uint32_t& flags, uint32_t mask, bool state);

// True for the 14 types a searchable property may have: 2 to 5, 7, 8, 11,
// 12, 17, 18, 19, 22, 23 and 29.
KXLIB_API bool IsSupportedVarType(int32_t varType);

// "Integer", "Long", ..., "VT_DECIMAL  (16-byte fixed point)"; a number
// without a name gives the number and "  (unknown)".
KXLIB_API QString VarTypeName(int32_t varType);

// "String", "Font Name", "VB Source Code", "File Name".
KXLIB_API QString DataTypeName(int32_t dataType);

}  // namespace kxlib::Utility
