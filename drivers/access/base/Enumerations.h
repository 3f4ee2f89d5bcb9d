#pragma once
// The property value enumerations of the driver's type library: the
// declared types of the wrapper properties whose numbers have named
// meanings (a control's border style, a query's type, a group level's
// grouping...), so that the object library can offer a property's
// constant names as its value list. They are declared once, here, and the
// form, report, control, table, field, query and import-specification
// wrappers name them as their properties' types (enumerationType).
//
// The enumerations carry no behaviour: a property of one returns and takes
// its number as a Long, unchecked (a host value outside the constants
// passes unchanged). Most carry the host's own numbers for the property of
// the same name (ControlTypeConstants are what a control's ControlType
// returns; DataTypeConstants and QueryTypeConstants are DAO's). The type ids
// are published: stored interface documents name them; they never change.
//
// Immutable data; safe from any thread.

#include <com/TypeLibBuilder.h>

#include <span>
#include <vector>

namespace kxac90 {

struct EnumMember {
    const char16_t* name;
    int32_t value;
};

struct Enumeration {
    const char16_t* name;
    const char16_t* typeId;  // braced GUID text
    std::vector<EnumMember> members;  // in declaration order
};

// The forty enumerations in the order of the type library.
std::span<const Enumeration> enumerations();

// Adds every enumeration to the library: 32-bit signed constants in
// declaration order, each enumeration under its type id.
void addEnumerations(com::TypeLibBuilder& builder);

// The declared type of a property of the enumeration `name`: a reference
// resolved when the library is built, which fails the build
// (TYPE_E_ELEMENTNOTFOUND) when no enumeration has that name.
com::TypeSpec enumerationType(const QString& name);

}  // namespace kxac90
