#pragma once
// The protocols of InternetConnection.Connect.

#include <EnumTable.h>

namespace kxlib {

#define KX_PROTOCOL_CONSTANTS(X) X(kxProtocolFTP, 0) X(kxProtocolHTTP, 1)
KXLIB_ENUM(ProtocolConstants, KX_PROTOCOL_CONSTANTS)

}  // namespace kxlib
