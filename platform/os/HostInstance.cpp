#include "HostInstance.h"

#include "EventPump.h"
#include "Library.h"
#include "Process.h"
#include "registry/Registry.h"

#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <exception>
#include <map>
#include <mutex>

namespace os {

struct HostInstance::Shared {
    mutable std::mutex mutex;
    bool running = true;
    DWORD exitCode = STILL_ACTIVE;
    std::shared_ptr<void> state;
};

// The table of running instances and the end listeners.
class HostInstanceTable {
public:
    // Never destroyed: instances that still run at exit must not run
    // plug-in code while the process tears its statics down.
    static HostInstanceTable& get()
    {
        static auto* t = new HostInstanceTable;
        return *t;
    }

    std::shared_ptr<HostInstance> create(QString commandLine, int showState, QString folder)
    {
        std::lock_guard lock(m_mutex);
        const DWORD pid = m_nextPid++;
        QStringList args = CommandLineToArgv(commandLine);
        std::shared_ptr<HostInstance> inst(
            new HostInstance(pid, std::move(commandLine), std::move(args), showState, std::move(folder)));
        m_running.emplace(pid, inst);
        return inst;
    }

    std::shared_ptr<HostInstance> find(DWORD pid)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_running.find(pid);
        return it == m_running.end() ? nullptr : it->second;
    }

    QList<DWORD> running()
    {
        std::lock_guard lock(m_mutex);
        QList<DWORD> r;
        for (const auto& kv : m_running) r.append(kv.first);
        return r;
    }

    void ended(DWORD pid, EndedInstance record)
    {
        std::vector<std::function<void(DWORD)>> listeners;
        std::shared_ptr<HostInstance> keep;  // dies after the listeners ran
        {
            std::lock_guard lock(m_mutex);
            auto it = m_running.find(pid);
            if (it != m_running.end()) {
                keep = it->second;
                m_running.erase(it);
            }
            m_ended[pid] = std::move(record);
            while (m_ended.size() > 64) m_ended.erase(m_ended.begin());
            for (const auto& kv : m_listeners) listeners.push_back(kv.second);
        }
        for (const auto& fn : listeners) {
            try {
                fn(pid);
            } catch (const std::exception& e) {
                qWarning("os: end listener of instance %u failed: %s", pid, e.what());
            }
        }
    }

    int addListener(std::function<void(DWORD)> fn)
    {
        std::lock_guard lock(m_mutex);
        const int id = ++m_nextListener;
        m_listeners.emplace(id, std::move(fn));
        return id;
    }

    void removeListener(int id)
    {
        std::lock_guard lock(m_mutex);
        m_listeners.erase(id);
    }

    bool endedRecord(DWORD pid, EndedInstance* out)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_ended.find(pid);
        if (it == m_ended.end()) return false;
        if (out) *out = it->second;
        return true;
    }

private:
    std::mutex m_mutex;
    DWORD m_nextPid = FIRST_PSEUDO_PID;
    std::map<DWORD, std::shared_ptr<HostInstance>> m_running;
    int m_nextListener = 0;
    std::map<int, std::function<void(DWORD)>> m_listeners;
    std::map<DWORD, EndedInstance> m_ended;  // by pid: the oldest first, as pids only grow
};

HostInstance::HostInstance(DWORD pid, QString commandLine, QStringList arguments, int showState,
                           QString currentDirectory)
    : m_pid(pid),
      m_commandLine(std::move(commandLine)),
      m_arguments(std::move(arguments)),
      m_showState(showState),
      m_currentDirectory(std::move(currentDirectory)),
      d(std::make_unique<Shared>())
{
}

HostInstance::~HostInstance() = default;

bool HostInstance::isRunning() const
{
    std::lock_guard lock(d->mutex);
    return d->running;
}

DWORD HostInstance::exitCode() const
{
    std::lock_guard lock(d->mutex);
    return d->exitCode;
}

void HostInstance::exit(DWORD code, const QString& reason)
{
    std::shared_ptr<void> state;
    {
        std::lock_guard lock(d->mutex);
        if (!d->running) return;
        d->running = false;
        d->exitCode = code;
        state = std::move(d->state);
    }
    cancelWork(m_pid);
    HostInstanceTable::get().ended(m_pid, EndedInstance{m_arguments, code, reason});
    // The plug-in's state goes last, after the listeners no longer need it;
    // `state` is released when this function returns.
}

void HostInstance::post(DWORD ms, std::function<void()> fn)
{
    if (!isRunning() || !fn) return;
    std::weak_ptr<HostInstance> weak = weak_from_this();
    postDelayed(m_pid, ms, [weak, fn = std::move(fn)] {
        auto self = weak.lock();
        if (self && self->isRunning()) fn();
    });
}

void HostInstance::setState(std::shared_ptr<void> state)
{
    std::lock_guard lock(d->mutex);
    if (d->running) d->state = std::move(state);
}

std::shared_ptr<void> HostInstance::state() const
{
    std::lock_guard lock(d->mutex);
    return d->state;
}

std::shared_ptr<HostInstance> findHostInstance(DWORD pid) { return HostInstanceTable::get().find(pid); }

QList<DWORD> runningHostInstances() { return HostInstanceTable::get().running(); }

namespace {
thread_local DWORD t_currentInstance = 0;
}  // namespace

DWORD currentHostInstance() { return t_currentInstance; }

HostInstanceScope::HostInstanceScope(DWORD pid) : m_previous(t_currentInstance) { t_currentInstance = pid; }

HostInstanceScope::~HostInstanceScope() { t_currentInstance = m_previous; }

int addInstanceEndListener(std::function<void(DWORD)> fn)
{
    return HostInstanceTable::get().addListener(std::move(fn));
}

void removeInstanceEndListener(int id) { HostInstanceTable::get().removeListener(id); }

bool endedHostInstance(DWORD pid, EndedInstance* out) { return HostInstanceTable::get().endedRecord(pid, out); }

// ---- registration ----

QString standInProgramsKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrix\\StandIns\\Programs");
}

namespace {

QString normalized(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString fileNameOf(const QString& normalizedPath)
{
    return normalizedPath.mid(normalizedPath.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

bool findStandInProgram(const QString& program, StandInProgram* out)
{
    if (program.isEmpty()) return false;
    const QString wanted = normalized(program);
    const QString base = standInProgramsKey();
    for (const QString& name : reg::subKeys(base)) {
        const QString key = base + QLatin1Char('\\') + name;
        StandInProgram p;
        p.name = name;
        if (!reg::readString(key, QStringLiteral("Path"), &p.path) || p.path.isEmpty()) p.path = name;
        const QString path = normalized(p.path);
        const bool matches = path.contains(QLatin1Char('/'))
                                 ? path.compare(wanted, Qt::CaseInsensitive) == 0
                                 : path.compare(fileNameOf(wanted), Qt::CaseInsensitive) == 0;
        if (!matches) continue;
        reg::readString(key, QStringLiteral("Plugin"), &p.plugin);
        reg::readString(key, QStringLiteral("Entry"), &p.entry);
        if (p.entry.isEmpty()) p.entry = QString::fromLatin1(DEFAULT_HOST_ENTRY);
        if (out) *out = p;
        return true;
    }
    return false;
}

int32_t registerStandInProgram(const StandInProgram& program)
{
    if (program.name.isEmpty() || program.name.contains(QLatin1Char('\\'))) return reg::ERROR_INVALID_PARAMETER;
    const QString key = standInProgramsKey() + QLatin1Char('\\') + program.name;
    int32_t rc = reg::writeString(key, QStringLiteral("Path"), program.path.isEmpty() ? program.name : program.path);
    if (rc == reg::ERROR_SUCCESS) rc = reg::writeString(key, QStringLiteral("Plugin"), program.plugin);
    if (rc == reg::ERROR_SUCCESS && !program.entry.isEmpty())
        rc = reg::writeString(key, QStringLiteral("Entry"), program.entry);
    return rc;
}

int32_t unregisterStandInProgram(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\'))) return reg::ERROR_INVALID_PARAMETER;
    return reg::deleteKeyTree(standInProgramsKey() + QLatin1Char('\\') + name);
}

// ---- start ----

namespace {

// Plug-ins stay loaded (os::loadLibrary never unloads): scheduled work and
// objects they made may still point into them. The start function must be
// the plug-in's own, not one of a library it links.
HostEntryFn resolveEntry(const StandInProgram& program, DWORD* error)
{
    bool missing = false;
    QString why;
    void* handle = loadLibrary(program.plugin, LibraryLookup::SearchName, &missing, &why);
    if (!handle) {
        if (missing || program.plugin.isEmpty()) {
            *error = ERROR_FILE_NOT_FOUND;
        } else {
            qWarning("os: stand-in host library %s cannot be loaded: %s", qPrintable(program.plugin),
                     qPrintable(why));
            *error = ERROR_BAD_EXE_FORMAT;
        }
        return nullptr;
    }
    auto fn = reinterpret_cast<HostEntryFn>(librarySymbol(handle, program.entry.toLatin1().constData()));
    if (!fn) *error = ERROR_PROC_NOT_FOUND;
    return fn;
}

}  // namespace

std::shared_ptr<HostInstance> startHostInstance(const StandInProgram& program, const QString& commandLine,
                                                int showState, const QString& currentDirectory)
{
    DWORD error = ERROR_SUCCESS;
    HostEntryFn entry = resolveEntry(program, &error);
    if (!entry) {
        SetLastError(error);
        return nullptr;
    }
    auto inst = HostInstanceTable::get().create(commandLine, showState, currentDirectory);
    DWORD rc = ERROR_SUCCESS;
    try {
        rc = entry(inst.get());
    } catch (const std::exception& e) {
        qWarning("os: stand-in host %s failed to start: %s", qPrintable(program.name), e.what());
        rc = ERROR_INVALID_FUNCTION;
    } catch (...) {
        rc = ERROR_INVALID_FUNCTION;
    }
    if (rc != ERROR_SUCCESS) {
        inst->exit(rc);
        SetLastError(rc);
        return nullptr;
    }
    return inst;
}

}  // namespace os
