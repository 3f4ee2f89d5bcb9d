/*
 * Keeps the driver's problem log, profiler and profiling switch in one static State, and binds the
 * error module to them at load. Most accessors go through started(), which fills the state on
 * first use; profiler() uses the raw state because started() itself calls it.
 */
#include "ModuleState.h"

#include "Build.h"

#include <com/ClassFactory.h>
#include <zkhandler.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace kxsq70::ModuleState {

namespace {

struct State {
    com::ComPtr<kxlib::IProblemLog> log;
    com::ComPtr<kxlib::IProfiler> profiler;
    std::atomic<bool> profiling{false};
    bool started = false;
};

State& state()
{
    static State s;
    return s;
}

// A com::Error during creation becomes null, so callers must cope with a missing log or profiler.
template <class I>
com::ComPtr<I> createLibraryObject(const QString& progId)
{
    try {
        return com::createObject(progId).as<I>();
    } catch (const com::Error&) {
        return nullptr;
    }
}

// The library's start, at the first use of its state: its own log, then
// the profiling switch read once.
State& started()
{
    State& s = state();
    if (!s.started) {
        // Set before anything is created, so a nested call to started() returns at once instead of
        // starting again.
        s.started = true;
        s.log = createLibraryObject<kxlib::IProblemLog>(u"kxlib.ProblemLog"_s);
        if (const auto p = profiler()) {
            try {
                s.profiling = p->IsEnabled();
            } catch (const com::Error&) {
                s.profiling = false;
            }
        }
    }
    return s;
}

}  // namespace

zkhandler::Component errorModuleBinding()
{
    zkhandler::Component c;
    c.projectName = QString::fromUtf16(kBuild.project);
    c.major = 4;
    c.minor = 0;
    c.revision = KXSQ_REVISION;
    c.problemLog = [] { return problemLog(); };
    c.profilingEnabled = [] { return profiling(); };
    c.profiler = [] { return profiler(); };
    return c;
}

namespace {

// Initialising this constant performs the binding at load; the lambdas defer creating the log and
// profiler until they are called.
[[maybe_unused]] const bool kBound = (zkhandler::BindComponent(errorModuleBinding()), true);

}  // namespace

com::ComPtr<kxlib::IProblemLog> problemLog()
{
    State& s = started();
    // Tries again whenever the log is null, for example after creation failed at start.
    if (!s.log) s.log = createLibraryObject<kxlib::IProblemLog>(u"kxlib.ProblemLog"_s);
    return s.log;
}

// Going through started() first keeps a later start from overwriting the log handed in.
void setProblemLog(com::ComPtr<kxlib::IProblemLog> log) { started().log = std::move(log); }

void resetProblemLog() { started().log = createLibraryObject<kxlib::IProblemLog>(u"kxlib.ProblemLog"_s); }

bool profiling() { return started().profiling.load(std::memory_order_relaxed); }

com::ComPtr<kxlib::IProfiler> profiler()
{
    State& s = state();
    if (!s.profiler) s.profiler = createLibraryObject<kxlib::IProfiler>(u"kxlib.Profiler"_s);
    return s.profiler;
}

}  // namespace kxsq70::ModuleState
