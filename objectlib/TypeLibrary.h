#pragma once
// The type library `kxlib` and the class table of kxlib40.
//
// Every class of the library states itself once, in its own .cpp file, with
//
//     KXLIB_CLASS(ProblemLog, kxlib::kCreatable)
//
// after its `static const com::CLSID& classId()` and
// `static const com::InterfaceDescription& dispatchTable()` are defined.
// A creatable class appears in the class table (creation by class id and
// the ProgIDs kxlib.<Class> / kxlib.<Class>.1); every class appears in the
// type library as a coclass with its dual default interface (and, for the
// problem and solution classes, the contract interface they implement).

#include "Kxlib.h"

#include <com/ClassRegistry.h>
#include <com/DispatchObject.h>
#include <com/Module.h>

#include <initializer_list>
#include <vector>

namespace kxlib {

KXLIB_API const com::GUID& libraryId();
inline constexpr uint16_t kLibraryMajor = 4;
inline constexpr uint16_t kLibraryMinor = 0;

// The library's type library, built once.
KXLIB_API com::ComPtr<com::ITypeLib> typeLibrary();

enum ClassFlags : uint16_t {
    kCreatable = 1,     // clients may create it by class id or ProgID
    kNotCreatable = 0,  // public class handed out by the library only
};

// One class as it states itself (the runtime's record; kxlib classes are
// apartment-threaded and may name one further implemented interface).
using ClassRecord = com::ClassRecord;

KXLIB_API bool registerClass(const ClassRecord& record);
KXLIB_API std::vector<ClassRecord> registeredClasses();
KXLIB_API const std::vector<com::ClassEntry>& classTable();

// Creates an object of the library by class name, inside the process,
// without the registry. Throws com::Error when there is no such class.
KXLIB_API com::ComPtr<com::IDispatch> createObject(const QString& className);
// Creates an object of the library by class id, inside the process; null
// when the library has no class of that id.
KXLIB_API com::ComPtr<com::IUnknown> createInstance(const com::CLSID& clsid);

// The dispatch descriptions of the contract interfaces.
KXLIB_API const com::InterfaceDescription& problemInterface();
KXLIB_API const com::InterfaceDescription& solutionInterface();

template <class T>
const com::InterfaceDescription& tableOf()
{
    return T::dispatchTable();
}
template <class T>
const com::CLSID& clsidOf()
{
    return T::classId();
}
template <class T>
const com::InterfaceDescription* extraOf()
{
    if constexpr (requires { T::extraTable(); })
        return &T::extraTable();
    else
        return nullptr;
}

#define KXLIB_CLASS(Class, flags)                                                           \
    namespace {                                                                              \
    [[maybe_unused]] const bool kxRegistered_##Class = ::kxlib::registerClass(               \
        {.name = #Class,                                                                     \
         .threadingModel = "Apartment",                                                      \
         .creatable = (static_cast<uint16_t>(flags) & ::kxlib::kCreatable) != 0,             \
         .clsid = &::kxlib::clsidOf<Class>,                                                  \
         .create = &::com::createCounted<Class>,                                             \
         .table = &::kxlib::tableOf<Class>,                                                  \
         .extraInterfaces = {&::kxlib::extraOf<Class>},                                      \
         .extraTypeFlags = 0});                                                              \
    }

// Enumerations of the type library, stated beside the classes that use them:
//
//     KXLIB_CONSTANTS(References, addReferenceConstants)
//
// where addReferenceConstants(com::TypeLibBuilder&) adds the enumerations.
// They are added when the library is first built, after the built-in ones,
// in the order the files register them.
using ConstantsFunction = void (*)(com::TypeLibBuilder& builder);
KXLIB_API bool registerConstants(ConstantsFunction add);

// One member of an enumeration, and the enumeration added to a library
// (a GUID text, or none for an enumeration without one).
struct ConstantMember {
    const char* name;
    int32_t value;
};
KXLIB_API void addConstants(com::TypeLibBuilder& builder, const char* name, const char* guid,
                            std::initializer_list<ConstantMember> members);

#define KXLIB_CONSTANTS(Name, function)                                                      \
    namespace {                                                                              \
    [[maybe_unused]] const bool kxConstants_##Name = ::kxlib::registerConstants(&function);  \
    }

}  // namespace kxlib
