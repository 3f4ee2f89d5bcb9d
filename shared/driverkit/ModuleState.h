#pragma once
// The state of a driver plug-in, one set per host instance that loaded it:
// the product's own process (instance 0, no instance current) and every
// host instance (an IDE, an Access) that loaded the plug-in as its add-in
// (os/HostInstance.h). ModuleState::current() answers the set of the
// calling code's instance (os::currentHostInstance()), made at its first
// use there, which runs the plug-in's start-up: its own problem log and the
// profiling switch read once from the profiler.
//
// The plug-in binds its error module (zkhandler) to this state once, when
// it is loaded: `bindModule({project, major, minor, revision})` in a static
// initializer of the plug-in's core. From then on the error module's
// problem log, profiling switch and profiler are those of the current set.
//
// A driver keeps its own per-instance data beside the standard items as
// extensions: `ModuleState::current().extension<MyCaches>()` makes a T by
// its default constructor at the first ask in that set and keeps it until
// the set is dropped (after the tear-downs have run).
//
// When a host instance ends, its set is dropped and the tear-downs entered
// into it run, latest first, inside the instance's scope, as the death of
// the host's process would end them; their errors go nowhere.
//
// At the process's end (exit called or main returned) other libraries'
// statics may already be gone. A plug-in whose sets may still hold their
// objects then (a host instance never closed before a client program
// returns) binds with keepAtProcessEnd: the sets still there run nothing
// and release nothing (their tear-downs, logs, profiler and extensions are
// kept), as a dying process releases nothing either; processEnding() says
// when that time has come and keepAtExit() keeps one more object so. Without
// it a set ends at the process's end as it does with its instance.
//
// Failures: the start-up never fails; a problem log that cannot be created
// (the object library not registered) is tried again at its next use, and
// problemLog() may then answer null. Concurrency: each set belongs to its
// instance's thread; the table of sets is guarded (os/InstanceLocal.h).

#include <contracts/ErrorInterfaces.h>

#include <com/DispatchObject.h>
#include <os/HostInstance.h>

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace zkhandler {
struct Component;
}

namespace driverkit {

// What the error module knows of the plug-in: the word that opens its
// ProgIDs and context lines ("kxvb60", "kxac90") and its version.
struct ModuleFacts {
    QString project;
    int32_t major = 4;
    int32_t minor = 0;
    int32_t revision = 0;
    // The sets still there at the process's end keep what they hold (above).
    bool keepAtProcessEnd = false;
};

// Binds the plug-in's error module to ModuleState::current(); returns true
// so that it can initialise a static flag. Binding again replaces the facts.
bool bindModule(ModuleFacts facts);
// The facts of the last bindModule (empty project before it).
const ModuleFacts& moduleFacts();

class ModuleState {
public:
    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;

    static ModuleState& current();
    // The error module's binding to the current set under the facts of the
    // last bindModule, which bindModule binds: a test that bound another
    // component binds the plug-in's back with it.
    static zkhandler::Component errorModuleBinding();
    // True once the process is ending (see above): nothing of another
    // library may be called or released any more.
    static bool processEnding();
    // Keeps an object for the rest of the process (a reference is taken and
    // never released).
    static void keepAtExit(com::IUnknown* object);
    static std::shared_ptr<ModuleState> currentShared();
    // The set of an instance if it has one (never makes one).
    static std::shared_ptr<ModuleState> find(os::DWORD pid);

    os::DWORD instance() const { return m_instance; }

    // The driver problem log: the plug-in's own until replaced.
    com::ComPtr<kxlib::IProblemLog> problemLog();
    void setProblemLog(com::ComPtr<kxlib::IProblemLog> log);
    // A fresh own log again (the driver's ShutDown).
    void resetProblemLog();

    bool profiling() const { return m_profiling.load(std::memory_order_relaxed); }
    com::ComPtr<kxlib::IProfiler> profiler();

    // The driver's own data of this set, made at the first ask.
    template <class T>
    T& extension()
    {
        auto& slot = m_extensions[std::type_index(typeid(T))];
        if (!slot) slot = std::static_pointer_cast<void>(std::make_shared<T>());
        return *std::static_pointer_cast<T>(slot);
    }

    // Work that ends with the instance: run in reverse order of entering
    // when the set is dropped; removed by its number when done earlier.
    int addTearDown(std::function<void()> fn);
    void removeTearDown(int id);

private:
    com::ComPtr<kxlib::IProblemLog> makeOwnLog();

    os::DWORD m_instance = 0;
    com::ComPtr<kxlib::IProblemLog> m_problemLog;
    std::atomic<bool> m_profiling{false};
    com::ComPtr<kxlib::IProfiler> m_profiler;
    std::map<std::type_index, std::shared_ptr<void>> m_extensions;
    std::map<int, std::function<void()>> m_tearDowns;
    int m_nextTearDown = 1;
};

}  // namespace driverkit
