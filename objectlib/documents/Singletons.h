#pragma once
// The global singletons of the object library: one table of 25 rows, in the
// order in which the first workspace creates them. Each row names the
// singleton and holds the factory that makes it; the workspace part, which
// sees every class, installs the rows (workspace/SingletonRows.cpp). A row
// whose class is not built yet points at a stand-in (pending/) that answers
// the least.
//
// Failure: Create raises what the row's factory raises.
// Concurrency: user-interface thread only; not locked.
// Lifetime: the instances live from CreateSingletons to ReleaseSingleton /
// ReleaseAllSingletons; the table itself lives for the process. A process
// that exit()s from inside its event loop (the display went away) keeps the
// instances still held instead of destroying their windows under Qt.

#include <Kxlib.h>

#include <com/Dispatch.h>

#include <QString>
#include <array>
#include <functional>

namespace kxlib::Utility {

enum class Singleton : int32_t {
    ProductInfo = 1,
    ValueDictionary,
    Options,
    GlobalObject,
    PropertySheet,
    PrintDialog,
    ZoomBox,
    FontList,  // the font list (a Dictionary): start-up begins an empty one
    ObjectTypes,
    Projects,
    Searches,
    ObjectFilters,
    PropertyFilters,
    SubstitutionLists,
    Interfaces,
    AboutDialog,
    ClassIdentifiers,
    InterfaceWizard,
    LibraryInterfaces,
    LiveUpdateWizard,
    ObjectFilterBuilder,
    PropertyCache,
    PropertyFilterBuilder,
    SelectiveSearchWizard,
    UserGuide,
};
inline constexpr int32_t kSingletonCount = 25;

using SingletonFactory = std::function<com::ComPtr<com::IDispatch>()>;

struct SingletonRow {
    QString name;
    SingletonFactory factory;
};

// Installs the product's rows, in the order of the enumeration: the
// workspace part does it once, when the library is loaded
// (workspace/SingletonRows.cpp); until then every row is empty.
KXLIB_API void InstallSingletonRows(const std::array<SingletonRow, kSingletonCount>& rows);

// The row of a singleton (a copy; overrides included).
KXLIB_API SingletonRow SingletonRowOf(Singleton which);

// The live instance of a singleton; null when it is not created.
KXLIB_API com::ComPtr<com::IDispatch> SingletonInstance(Singleton which);
// The same without a reference of its own: valid until the row's instance
// is replaced or released, so the caller uses it at once or takes its own.
KXLIB_API com::IDispatch* SingletonPointer(Singleton which);

// SingletonInstance(which).as<I>(): the instance's interface I, null when
// there is no instance or it does not offer I.
template <class I>
com::ComPtr<I> SingletonAs(Singleton which)
{
    com::ComPtr<I> found;
    if (com::IDispatch* instance = SingletonPointer(which)) instance->QueryInterface(I::iid(), found.putVoid());
    return found;
}

// Raised whenever an instance of the table is made, replaced or released:
// who holds instances across calls that may change them (a long run across
// the event loop) fetches them anew only when it moved.
KXLIB_API uint64_t SingletonGeneration();

// Creates the instance of one row with its factory and keeps it.
KXLIB_API void CreateSingleton(Singleton which);
// Drops the instance of one row (nothing when there is none).
KXLIB_API void ReleaseSingleton(Singleton which);

// Replaces a row's factory while the object lives (tests; the previous
// factory comes back on destruction). Instances already made are kept.
class KXLIB_API OverrideSingleton {
public:
    OverrideSingleton(Singleton which, SingletonFactory factory);
    ~OverrideSingleton();
    OverrideSingleton(const OverrideSingleton&) = delete;
    OverrideSingleton& operator=(const OverrideSingleton&) = delete;

private:
    Singleton m_which;
    SingletonFactory m_previous;
};

}  // namespace kxlib::Utility
