#include "ModuleState.h"

#include <com/ClassFactory.h>
#include <os/InstanceLocal.h>
#include <zkhandler.h>

#include <atomic>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace driverkit {

namespace {

// Set once the process is ending (exit or a return from main), before the
// table of sets below is destroyed.
std::atomic<bool> g_processEnding{false};

os::InstanceLocal<ModuleState>& states()
{
    static os::InstanceLocal<ModuleState> table;
    // Registered after the table is made, so it runs before the table is
    // destroyed.
    [[maybe_unused]] static const bool hooked = (std::atexit([] { g_processEnding = true; }), true);
    return table;
}

// What the sets still held when the process ended, with keepAtProcessEnd:
// kept, never released (see ModuleState.h).
struct KeptAtExit {
    std::vector<std::function<void()>> tearDowns;
    std::vector<com::IUnknown*> objects;
    std::vector<std::shared_ptr<void>> extensions;
};
KeptAtExit& keptAtExit()
{
    static KeptAtExit* kept = new KeptAtExit;
    return *kept;
}

ModuleFacts& facts()
{
    static ModuleFacts f;
    return f;
}

template <class I>
com::ComPtr<I> createLibraryObject(const QString& progId)
{
    try {
        return com::createObject(progId).as<I>();
    } catch (const com::Error&) {
        return nullptr;
    }
}

}  // namespace

bool bindModule(ModuleFacts f)
{
    facts() = std::move(f);
    zkhandler::BindComponent(ModuleState::errorModuleBinding());
    return true;
}

zkhandler::Component ModuleState::errorModuleBinding()
{
    const ModuleFacts& f = facts();
    zkhandler::Component c;
    c.projectName = f.project;
    c.major = f.major;
    c.minor = f.minor;
    c.revision = f.revision;
    c.problemLog = [] { return ModuleState::current().problemLog(); };
    c.profilingEnabled = [] { return ModuleState::current().profiling(); };
    c.profiler = [] { return ModuleState::current().profiler(); };
    return c;
}

const ModuleFacts& moduleFacts() { return facts(); }

ModuleState::ModuleState() : m_instance(os::currentHostInstance())
{
    // The plug-in's start-up in this set: its own problem log, then the
    // profiling switch read once from the profiler.
    m_problemLog = makeOwnLog();
    if (const auto p = profiler()) {
        try {
            m_profiling = p->IsEnabled();
        } catch (const com::Error&) {
            m_profiling = false;
        }
    }
}

ModuleState::~ModuleState()
{
    if (g_processEnding && facts().keepAtProcessEnd) {
        KeptAtExit& kept = keptAtExit();
        for (auto& [id, fn] : m_tearDowns) kept.tearDowns.push_back(std::move(fn));
        m_tearDowns.clear();
        for (com::IUnknown* o : {static_cast<com::IUnknown*>(m_problemLog.detach()),
                                 static_cast<com::IUnknown*>(m_profiler.detach())})
            if (o) kept.objects.push_back(o);
        for (auto& [type, extension] : m_extensions) kept.extensions.push_back(std::move(extension));
        m_extensions.clear();
        return;
    }
    // What the instance held ends with it, the latest first. Each tear-down
    // runs inside the instance's scope; its errors go nowhere, as a dying
    // process reports none.
    os::HostInstanceScope scope(m_instance);
    while (!m_tearDowns.empty()) {
        auto last = std::prev(m_tearDowns.end());
        auto fn = std::move(last->second);
        m_tearDowns.erase(last);
        try {
            fn();
        } catch (...) {
        }
    }
    m_extensions.clear();
}

ModuleState& ModuleState::current() { return states().current(); }

bool ModuleState::processEnding() { return g_processEnding; }

void ModuleState::keepAtExit(com::IUnknown* object)
{
    if (!object) return;
    object->AddRef();
    keptAtExit().objects.push_back(object);
}
std::shared_ptr<ModuleState> ModuleState::currentShared() { return states().currentShared(); }
std::shared_ptr<ModuleState> ModuleState::find(os::DWORD pid) { return states().find(pid); }

com::ComPtr<kxlib::IProblemLog> ModuleState::makeOwnLog()
{
    return createLibraryObject<kxlib::IProblemLog>(u"kxlib.ProblemLog"_s);
}

com::ComPtr<kxlib::IProblemLog> ModuleState::problemLog()
{
    if (!m_problemLog) m_problemLog = makeOwnLog();
    return m_problemLog;
}

void ModuleState::setProblemLog(com::ComPtr<kxlib::IProblemLog> log) { m_problemLog = std::move(log); }

void ModuleState::resetProblemLog() { m_problemLog = makeOwnLog(); }

com::ComPtr<kxlib::IProfiler> ModuleState::profiler()
{
    if (!m_profiler) m_profiler = createLibraryObject<kxlib::IProfiler>(u"kxlib.Profiler"_s);
    return m_profiler;
}

int ModuleState::addTearDown(std::function<void()> fn)
{
    const int id = m_nextTearDown++;
    m_tearDowns.emplace(id, std::move(fn));
    return id;
}

void ModuleState::removeTearDown(int id) { m_tearDowns.erase(id); }

}  // namespace driverkit
