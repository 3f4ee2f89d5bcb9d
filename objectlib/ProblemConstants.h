#pragma once
// Public enumerations of the library's type library that problems carry:
// the syntax errors of the pattern language and the findings of compiling
// a property definition. Both are Longs on the wire (parameter arrays hold
// their decimal text).

#include "EnumTable.h"
#include "Kxlib.h"

#include <cstdint>

namespace com {
class TypeLibBuilder;
}

namespace kxlib {

#define KX_SYNTAX_ERROR_CONSTANTS(X)         \
    X(kxSyntaxError_Min, 0)                  \
    X(kxSyntaxErrorEmptyCharlist, 0)         \
    X(kxSyntaxErrorEmptyQuantifier, 1)       \
    X(kxSyntaxErrorLocationBackslash, 2)     \
    X(kxSyntaxErrorLocationQuantifier, 3)    \
    X(kxSyntaxErrorNumberTooLarge, 4)        \
    X(kxSyntaxErrorQuantifierUpperBound, 5)  \
    X(kxSyntaxErrorSubstringCount, 6)        \
    X(kxSyntaxErrorSubstringNesting, 7)      \
    X(kxSyntaxErrorUnfinishedConstruct, 8)   \
    X(kxSyntaxErrorUnmatchedBraces, 9)       \
    X(kxSyntaxErrorUnmatchedParens, 10)      \
    X(kxSyntaxErrorSubstringIndex, 11)       \
    X(kxSyntaxError_Max, 11)
KXLIB_ENUM(SyntaxErrorConstants, KX_SYNTAX_ERROR_CONSTANTS)

#define KX_PROPERTY_ERROR_CONSTANTS(X)        \
    X(kxPropertyError_Min, 0)                 \
    X(kxPropertyErrorMissingCountScript, 0)   \
    X(kxPropertyErrorMissingReadScript, 1)    \
    X(kxPropertyErrorRedundantReadScript, 2)  \
    X(kxPropertyErrorMissingMember, 3)        \
    X(kxPropertyErrorInvalidCountScript, 4)   \
    X(kxPropertyErrorInvalidReadScript, 5)    \
    X(kxPropertyErrorInvalidWriteScript, 6)   \
    X(kxPropertyError_Max, 6)
KXLIB_ENUM(PropertyErrorConstants, KX_PROPERTY_ERROR_CONSTANTS)

// Adds both enumerations, members in declaration order, to the library
// being built (before the classes whose members name them).
KXLIB_API void addProblemConstants(com::TypeLibBuilder& builder);

}  // namespace kxlib
