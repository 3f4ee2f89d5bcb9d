#pragma once
// The classes of one diagnostics component (kxcom40d or a test library),
// each stated once in its own source file with
//
//     KXDIAG_CLASS(ObjectFilterTest, true)     // creatable
//
// (KXDIAG_CLASS_NAMED gives the class a name of its own instead)
// after its `static const com::CLSID& classId()` and
// `static const com::InterfaceDescription& dispatchTable()`. The component
// states its facts once (ComponentFacts, defined in its Facts.cpp); from
// both come its class table (ProgIDs <project>.<Class>), its type library
// and the binding of its error module, made when the component loads.
//
// Failure behaviour: building the type library throws com::Error (a fault
// of the component's statements, never of a caller). Thread-safe.

#include "ErrorModule.h"

#include <com/ClassRegistry.h>
#include <com/Module.h>
#include <com/TypeLibBuilder.h>

#include <vector>

namespace diag {

struct ComponentFacts {
    const char* project;       // "kxlibd"
    const char16_t* libraryId;  // braced type library id
    const char16_t* description;
    // Type libraries the component's interfaces refer to (kxcomd's).
    std::vector<com::ComPtr<com::ITypeLib> (*)()> imports;
    // Descriptions the classes share (the contracts), added before the classes.
    void (*addShared)(com::TypeLibBuilder& builder) = nullptr;
};

// The component's facts; each component defines it once.
const ComponentFacts& componentFacts();

// This component's classes.
com::ClassRegistry& classRegistry();
const std::vector<com::ClassEntry>& componentClassTable();
com::ComPtr<com::ITypeLib> componentTypeLibrary();

template <class T>
const com::InterfaceDescription& tableOf()
{
    return T::dispatchTable();
}

}  // namespace diag

#define KXDIAG_CLASS(Class, isCreatable) KXDIAG_CLASS_NAMED(Class, #Class, isCreatable)

// A class whose name (and so its ProgID and type-library name) is not the
// C++ class's: one source built for two products that spell it apart.
#define KXDIAG_CLASS_NAMED(Class, className, isCreatable)                                     \
    namespace {                                                                             \
    [[maybe_unused]] const bool kxdiagAdded_##Class = ::diag::classRegistry().add(            \
        {.name = (className),                                                               \
         .threadingModel = "Apartment",                                                     \
         .creatable = (isCreatable),                                                        \
         .clsid = &Class::classId,                                                          \
         .create = &::com::createCounted<Class>,                                            \
         .table = &::diag::tableOf<Class>,                                                  \
         .extraInterfaces = {},                                                             \
         .extraTypeFlags = 0});                                                             \
    }

// The exports of a diagnostics plug-in; its error module is bound when the
// library loads.
#define KXDIAG_MODULE()                                                                       \
    namespace {                                                                             \
    [[maybe_unused]] const bool kxdiagBound =                                               \
        (::diag::BindErrorModule(QString::fromLatin1(::diag::componentFacts().project)), true); \
    }                                                                                       \
    KX_COM_MODULE(::diag::componentClassTable())                                            \
    KX_EXPORT_TYPELIB(::diag::componentTypeLibrary)
