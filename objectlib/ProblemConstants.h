#pragma once
// Public enumerations of the library's type library that problems carry:
// the syntax errors of the pattern language and the findings of compiling
// a property definition. Both are Longs on the wire (parameter arrays hold
// their decimal text).

#include "Kxlib.h"

#include <cstdint>

namespace com {
class TypeLibBuilder;
}

namespace kxlib {

enum SyntaxErrorConstants : int32_t {
    kxSyntaxError_Min = 0,
    kxSyntaxErrorEmptyCharlist = 0,
    kxSyntaxErrorEmptyQuantifier = 1,
    kxSyntaxErrorLocationBackslash = 2,
    kxSyntaxErrorLocationQuantifier = 3,
    kxSyntaxErrorNumberTooLarge = 4,
    kxSyntaxErrorQuantifierUpperBound = 5,
    kxSyntaxErrorSubstringCount = 6,
    kxSyntaxErrorSubstringNesting = 7,
    kxSyntaxErrorUnfinishedConstruct = 8,
    kxSyntaxErrorUnmatchedBraces = 9,
    kxSyntaxErrorUnmatchedParens = 10,
    kxSyntaxErrorSubstringIndex = 11,
    kxSyntaxError_Max = 11,
};
constexpr const char* automationTypeName(SyntaxErrorConstants) { return "SyntaxErrorConstants"; }

enum PropertyErrorConstants : int32_t {
    kxPropertyError_Min = 0,
    kxPropertyErrorMissingCountScript = 0,
    kxPropertyErrorMissingReadScript = 1,
    kxPropertyErrorRedundantReadScript = 2,
    kxPropertyErrorMissingMember = 3,
    kxPropertyErrorInvalidCountScript = 4,
    kxPropertyErrorInvalidReadScript = 5,
    kxPropertyErrorInvalidWriteScript = 6,
    kxPropertyError_Max = 6,
};
constexpr const char* automationTypeName(PropertyErrorConstants) { return "PropertyErrorConstants"; }

// Adds both enumerations, members in declaration order, to the library
// being built (before the classes whose members name them).
KXLIB_API void addProblemConstants(com::TypeLibBuilder& builder);

}  // namespace kxlib
