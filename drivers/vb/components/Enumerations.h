#pragma once
// The enumerations of the VB driver's type library: the declared types of
// the designer and control properties, so that the object library can offer
// a property's member names as its value list. Values cross the interfaces
// as Long and pass unchecked.
//
// Immutable data; safe from any thread.

#include <com/TypeLibBuilder.h>

#include <span>
#include <vector>

namespace kxvb {

struct EnumMember {
    QString name;
    int32_t value;
};

struct Enumeration {
    QString name;
    std::vector<EnumMember> members;
};

// In the order of the type library; the help topics' enumeration, the
// library's last, is the core's (../TypeLibrary.h).
std::span<const Enumeration> enumerations();
void addEnumerations(com::TypeLibBuilder& builder);

}  // namespace kxvb
