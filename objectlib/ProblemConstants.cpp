#include "ProblemConstants.h"

#include <com/TypeLibBuilder.h>

namespace kxlib {

namespace {

struct Member {
    const char* name;
    int32_t value;
};

const Member kSyntaxErrors[] = {
    {"kxSyntaxError_Min", kxSyntaxError_Min},
    {"kxSyntaxErrorEmptyCharlist", kxSyntaxErrorEmptyCharlist},
    {"kxSyntaxErrorEmptyQuantifier", kxSyntaxErrorEmptyQuantifier},
    {"kxSyntaxErrorLocationBackslash", kxSyntaxErrorLocationBackslash},
    {"kxSyntaxErrorLocationQuantifier", kxSyntaxErrorLocationQuantifier},
    {"kxSyntaxErrorNumberTooLarge", kxSyntaxErrorNumberTooLarge},
    {"kxSyntaxErrorQuantifierUpperBound", kxSyntaxErrorQuantifierUpperBound},
    {"kxSyntaxErrorSubstringCount", kxSyntaxErrorSubstringCount},
    {"kxSyntaxErrorSubstringNesting", kxSyntaxErrorSubstringNesting},
    {"kxSyntaxErrorUnfinishedConstruct", kxSyntaxErrorUnfinishedConstruct},
    {"kxSyntaxErrorUnmatchedBraces", kxSyntaxErrorUnmatchedBraces},
    {"kxSyntaxErrorUnmatchedParens", kxSyntaxErrorUnmatchedParens},
    {"kxSyntaxErrorSubstringIndex", kxSyntaxErrorSubstringIndex},
    {"kxSyntaxError_Max", kxSyntaxError_Max},
};

const Member kPropertyErrors[] = {
    {"kxPropertyError_Min", kxPropertyError_Min},
    {"kxPropertyErrorMissingCountScript", kxPropertyErrorMissingCountScript},
    {"kxPropertyErrorMissingReadScript", kxPropertyErrorMissingReadScript},
    {"kxPropertyErrorRedundantReadScript", kxPropertyErrorRedundantReadScript},
    {"kxPropertyErrorMissingMember", kxPropertyErrorMissingMember},
    {"kxPropertyErrorInvalidCountScript", kxPropertyErrorInvalidCountScript},
    {"kxPropertyErrorInvalidReadScript", kxPropertyErrorInvalidReadScript},
    {"kxPropertyErrorInvalidWriteScript", kxPropertyErrorInvalidWriteScript},
    {"kxPropertyError_Max", kxPropertyError_Max},
};

template <size_t N>
void addEnum(com::TypeLibBuilder& builder, const char* name, const Member (&members)[N])
{
    com::TypeBuilder& e = builder.addEnum(QString::fromLatin1(name));
    for (const Member& m : members) e.constant(QString::fromLatin1(m.name), com::Variant::i4(m.value));
}

}  // namespace

void addProblemConstants(com::TypeLibBuilder& builder)
{
    addEnum(builder, automationTypeName(SyntaxErrorConstants{}), kSyntaxErrors);
    addEnum(builder, automationTypeName(PropertyErrorConstants{}), kPropertyErrors);
}

}  // namespace kxlib
