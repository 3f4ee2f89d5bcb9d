#pragma once
// GUID packing, driver libraries and product naming.
//
// Packed GUID: 22 characters with codes 32 to 95; each pair holds 12 bits
// (high 6 bits + 32, low 6 bits + 32) of the 32 hexadecimal digits and one
// trailing 0. It may hold blanks, quotes or semicolons: readers take it by
// position, never by separator.
//
// Failure: PackGUID of a text that is no well-formed GUID and UnpackGUID of
// a text whose length is not 22 raise -32751; TypeLibIsDriver ignores
// failures to fetch an implemented interface. No state is kept.

#include <Kxlib.h>

#include <support/TypeLib.h>

#include <QString>

namespace kxlib::Utility {

// The interface id of the driver entry interface.
inline constexpr const char* kDriverInterfaceId = "{B655AA2A-ECFC-4755-8015-08DBC0FC420E}";

KXLIB_API QString PackGUID(const QString& guid);
// Upper-case GUID text.
KXLIB_API QString UnpackGUID(const QString& packed);

// True when a type description of the library lists (implements or
// derives from) the driver entry interface.
KXLIB_API bool TypeLibIsDriver(zkcom::IKXTypeLib* typeLib);

// Cuts a known library suffix (" Type Library", " Object Library",
// " Library", " Objects", " Interfaces", compared without case) and trims
// the rest; without one the text comes back unchanged.
KXLIB_API QString DeriveProductName(const QString& description);

// "K40".
KXLIB_API QString ProductPrefix();

}  // namespace kxlib::Utility
