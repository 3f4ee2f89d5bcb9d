#pragma once
// The library's state, one set per process that loaded it: the product's
// own process (the driver) and every IDE instance (the add-in), each IDE
// being a host instance of ours (os/HostInstance.h). ModuleState::current()
// answers the set of the calling code's instance (os::currentHostInstance()),
// made at its first use there, which runs the library's start-up: its own
// problem log and the profiling switch. When an IDE instance ends, its set
// is dropped and the tear-downs entered into it run, as the death of the
// IDE's process would end them (Connections and Dispatchers). The sets
// still there when the process ends (IDE instances never closed before a
// client script or program returns) run nothing and release nothing: what
// they hold belongs to other libraries, which are being unloaded.
//
// The error module (zkhandler) of the library is bound to the set of the
// current instance: its problem log, profiling switch and profiler.
//
// How the component wrappers plug in: they need nothing of this set but
// through the error module; IDE-side objects wrap every member in an
// InstanceGuard (InstanceGuard.h).
//
// Failures: the start-up never fails; a problem log that cannot be created
// (the object library not registered) is tried again at its next use, and
// problemLog() may then answer null. Concurrency: each set belongs to its
// instance's thread.

#include <contracts/ErrorInterfaces.h>

#include <com/ClassFactory.h>
#include <com/DispatchObject.h>
#include <os/HostInstance.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kxvb {

class ModuleState {
public:
    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;

    static ModuleState& current();
    // True once the process is ending (after main returned or exit was
    // called): other libraries' statics may be gone, so nothing of theirs
    // may be called or released any more.
    static bool processEnding();
    // Keeps an object for the rest of the process, never released (see
    // processEnding).
    static void keepAtExit(com::IUnknown* object);
    static std::shared_ptr<ModuleState> currentShared();
    // The set of an instance if it has one (never makes one).
    static std::shared_ptr<ModuleState> find(os::DWORD pid);

    os::DWORD instance() const { return m_instance; }

    // The driver problem log: the library's own until replaced.
    com::ComPtr<kxlib::IProblemLog> problemLog();
    void setProblemLog(com::ComPtr<kxlib::IProblemLog> log);
    // A fresh own log again (the driver's ShutDown).
    void resetProblemLog();

    bool profiling() const { return m_profiling.load(std::memory_order_relaxed); }
    com::ComPtr<kxlib::IProfiler> profiler();

    // The driver's Options object of this process (Options.h makes it).
    com::ComPtr<com::IDispatch>& optionsSlot() { return m_options; }

    // The components of this instance (project file and name) whose update
    // was refused for the user's pending changes: what the object library
    // read of them before the edit is stale, so their updates stay refused
    // until they are read again. A component whose save failed (another
    // program changed its file since the IDE read it) keeps that error: its
    // updates are refused with it while the instance runs, read again or not.
    std::map<QString, std::optional<com::Error>>& staleComponents() { return m_staleComponents; }
    // The factory of the object library's Scanner in this instance, found
    // once (a scan makes one Scanner for each object).
    com::ComPtr<com::IClassFactory>& scannerFactorySlot() { return m_scannerFactory; }
    // The dispatch ids of the intrinsic control types' properties in this
    // instance, by (control type, row), looked up by name once: a type's
    // members have the same ids on every control of it.
    std::map<std::pair<int, int>, int32_t>& controlMemberIds() { return m_controlMemberIds; }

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
    com::ComPtr<com::IDispatch> m_options;
    std::map<QString, std::optional<com::Error>> m_staleComponents;
    com::ComPtr<com::IClassFactory> m_scannerFactory;
    std::map<std::pair<int, int>, int32_t> m_controlMemberIds;
    std::map<int, std::function<void()>> m_tearDowns;
    int m_nextTearDown = 1;
};

}  // namespace kxvb
