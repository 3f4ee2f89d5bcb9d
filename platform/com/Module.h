#pragma once
// What a server library writes once to offer its classes: a class table and
// one macro that defines the four exports DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer.
//
//   static const com::ClassEntry kClasses[] = {
//       {"{D20D8F64-F33B-4F17-9B36-7E315976A7C4}", "zkcom.Collection", "Collection Class",
//        "Apartment", &com::createCounted<zkcom::Collection>},
//   };
//   KX_COM_MODULE(kClasses)
//
// Registration writes, under HKEY_CLASSES_ROOT, for every class:
//   <ProgID>.1 and <ProgID>   default value the description, subkey CLSID = {clsid}
//   CLSID\{clsid}             default value the description; subkeys ProgID = <ProgID>.1,
//                             VersionIndependentProgID = <ProgID>, InprocServer32 = the
//                             library's full path with the named value ThreadingModel
// and then registers the library's type library when it exports KxGetTypeLib.
// Unregistration removes CLSID\{clsid} whole, both ProgID keys and the type
// library's registration.
//
// The library counts its live objects, class factories and server locks;
// DllCanUnloadNow answers S_OK only when all are zero.

#include "ClassFactory.h"
#include <atomic>
#include <cstddef>
#include <iterator>
#include <type_traits>


namespace com {

// One class of a library.
struct ClassEntry {
    const char* clsid;           // braced class id text
    const char* progId;          // version-independent ProgID, e.g. "zkcom.Collection"
    const char* description;     // e.g. "Collection Class"
    const char* threadingModel;  // "Apartment", "both", ...
    ComPtr<IUnknown> (*create)();  // makes a new object (may throw com::Error)
    // The class id itself, when the table's maker has it at hand (a
    // ClassRegistry table); null: `clsid` is the only statement of it.
    const CLSID& (*classId)() = nullptr;
};

// Creation function for a class table entry: a new T, counted among the
// library's live objects.
template <class T>
KX_MODULE_LOCAL ComPtr<IUnknown> createCounted()
{
    return ComPtr<IUnknown>::attach(static_cast<IUnknown*>(detail::newCounted<T>()));
}

// The implementation behind the exports (in the automation runtime).
// `anchor` is any address inside the library: it names the library file.
KXCOM_API HRESULT moduleGetClassObject(const ClassEntry* table, size_t count, ModuleState& state,
                                       const CLSID& clsid, const IID& iid, void** ppv);
KXCOM_API HRESULT moduleCanUnloadNow(const ModuleState& state);
KXCOM_API HRESULT moduleRegisterServer(const ClassEntry* table, size_t count, const void* anchor);
KXCOM_API HRESULT moduleUnregisterServer(const ClassEntry* table, size_t count, const void* anchor);
// The full path of the shared library that holds `anchor`; empty if unknown.
KXCOM_API QString modulePath(const void* anchor);

}  // namespace com

// Defines the four exports of a server library from its class table.
#define KX_COM_MODULE(table)                                                                    \
    namespace {                                                                                 \
    const char kxModuleAnchor = 0;                                                              \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid,            \
                                                            const com::IID& iid, void** ppv)    \
    {                                                                                           \
        return com::moduleGetClassObject(std::data(table), std::size(table), com::moduleState(), \
                                         clsid, iid, ppv);                                      \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT com::HRESULT DllCanUnloadNow()                                     \
    {                                                                                           \
        return com::moduleCanUnloadNow(com::moduleState());                                     \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT com::HRESULT DllRegisterServer()                                   \
    {                                                                                           \
        return com::moduleRegisterServer(std::data(table), std::size(table), &kxModuleAnchor);  \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT com::HRESULT DllUnregisterServer()                                 \
    {                                                                                           \
        return com::moduleUnregisterServer(std::data(table), std::size(table), &kxModuleAnchor); \
    }
