#pragma once
// Enumerations written once. A table macro lists the members of an
// enumeration as X(name, value); the same table declares the C++ enum and
// gives the rows the type library is built from, so the two cannot differ:
//
//   #define KX_COLOUR_CONSTANTS(X) X(kxColourRed, 0) X(kxColourBlue, 1)
//   KXLIB_ENUM(ColourConstants, KX_COLOUR_CONSTANTS)        // in a header
//   addConstants(b, automationTypeName(ColourConstants{}), nullptr,
//                {KX_COLOUR_CONSTANTS(KXLIB_ENUM_ROW)});     // in the library
//
// The enum's automation type name is its C++ name.

#include <cstdint>

#define KXLIB_ENUM_MEMBER(name, value) name = value,
#define KXLIB_ENUM_ROW(name, value) {#name, value},
#define KXLIB_ENUM(Type, TABLE)                                              \
    enum Type : int32_t { TABLE(KXLIB_ENUM_MEMBER) };                        \
    constexpr const char* automationTypeName(Type) { return #Type; }
