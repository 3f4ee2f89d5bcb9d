#include "ProblemConstants.h"

#include "TypeLibrary.h"

namespace kxlib {

void addProblemConstants(com::TypeLibBuilder& builder)
{
    addConstants(builder, automationTypeName(SyntaxErrorConstants{}), nullptr,
                 {KX_SYNTAX_ERROR_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(builder, automationTypeName(PropertyErrorConstants{}), nullptr,
                 {KX_PROPERTY_ERROR_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace kxlib
