#pragma once
// The type library of this build (kxvb60 or kxvb50, Build.h), built in code
// and exported by the plug-in (KX_EXPORT_TYPELIB), and the plug-in's class
// table (KX_COM_MODULE).
//
// How the component wrappers plug in: components/ComponentTypes.cpp defines
// addComponentTypes, which adds their enumerations, interfaces and classes
// to the library being built (after the core's enumerations, before the
// core's classes), and addComponentClasses, their entries of the class
// table (the creatable ones with a ProgID "<project>.<Class>"), which
// componentClasses lists alone. A wrapper's
// interface table names the library with `t.library(&kxvb::typeLibrary)`.
//
// Failures: typeLibrary() throws the builder's com::Error (a fault of the
// tables); it is built once per process and kept. Thread-safe.

#include "Build.h"

#include <com/ClassFactory.h>
#include <com/Module.h>
#include <com/TypeLibBuilder.h>
#include <driverkit/Library.h>

#include <vector>

namespace kxvb {

inline constexpr uint16_t kLibraryMajor = 4;
inline constexpr uint16_t kLibraryMinor = 0;

const com::GUID& libraryId();
com::ComPtr<com::ITypeLib> typeLibrary();
const std::vector<com::ClassEntry>& classTable();

// The interface id and the class id of a class of the build table
// (Build.h), each parsed once.
template <ClassIds BuildFacts::*Ids>
const com::IID& interfaceIdOf()
{
    static const com::IID id = com::GUID::fromString(QString::fromUtf16((kBuild.*Ids).iid));
    return id;
}
template <ClassIds BuildFacts::*Ids>
const com::CLSID& classIdOf()
{
    static const com::CLSID id = com::GUID::fromString(QString::fromUtf16((kBuild.*Ids).clsid));
    return id;
}

// The help topics of the library's help set.
enum TopicConstants : int32_t {
    Topic_Min = 1,
    TopicMain = 1,
    TopicObjectModel = 2,
    Topic_Max = 2,
};

// Defined by the component wrappers (components/ComponentTypes.cpp).
void addComponentTypes(com::TypeLibBuilder& builder);
void addComponentClasses(driverkit::ClassTable& table);
// Those entries alone.
std::vector<com::ClassEntry> componentClasses();

}  // namespace kxvb
