#pragma once
// Value-type vocabulary of the library: which automation value types a
// searchable property may have, their display names, the display names of
// the data types of text properties, and the flag-word setter the schema
// and the document writers build their option words with.
//
// Failure: DataTypeName outside 0 to 3 and IsSupportedVarType of a negative
// number raise run-time error 9; VarTypeName never fails. No state is kept
// beyond constant tables.

#include <Kxlib.h>

#include <support/Member.h>
#include <support/TypeInfo.h>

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

// What the schema makes of a type description or a member: searchable
// ones become classes or properties of an interface, hidden ones are not
// offered unasked. defaultInterface: a coclass's default interface, when
// the classification reached it.
struct Classification {
    bool isSearchable = false;
    bool isHidden = false;
    com::ComPtr<zkcom::IKXTypeInfo> defaultInterface;
};

// Coclasses that are not application objects, restricted or collections,
// whose default interface is an interface or dispatch interface and which
// implement none of the excluded interfaces, are searchable; names
// beginning with "_" and hidden types are hidden.
KXLIB_API Classification ClassifyTypeInfo(zkcom::IKXTypeInfo* typeInfo);

// Readable members of a supported type (or Object) with at most one index,
// except AddRef, QueryInterface, Release and an object-valued Parent or
// Properties, are searchable; restricted, hidden and non-browsable
// members, functions and names not starting with a letter are hidden.
KXLIB_API Classification ClassifyMember(zkcom::IMember* member);

}  // namespace kxlib::Utility
