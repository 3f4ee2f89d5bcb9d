#include "ProtocolConstants.h"

#include "../TypeLibrary.h"

namespace kxlib {

namespace {

void addProtocolConstants(com::TypeLibBuilder& b)
{
    addConstants(b, automationTypeName(ProtocolConstants{}), "{6B0E3C7A-4F1D-4E55-9A0B-7C2D81E5F3A4}",
                 {KX_PROTOCOL_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace

KXLIB_CONSTANTS(ProtocolConstants, addProtocolConstants)

}  // namespace kxlib
