#include "Process.h"

#include "HostInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace os {

namespace {

// The real children whose last handle went while they ran: each call into
// this file reaps those that have ended since, so that no thread waits for
// them and none outlives the call that closed the handle.
struct Orphans {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

// Never destroyed: handles may be closed during the process's exit.
Orphans& orphans()
{
    static auto* o = new Orphans;
    return *o;
}

void adoptOrphan(pid_t pid)
{
    Orphans& o = orphans();
    std::lock_guard lock(o.mutex);
    o.pids.push_back(pid);
}

void reapOrphans()
{
    Orphans& o = orphans();
    std::lock_guard lock(o.mutex);
    std::erase_if(o.pids, [](pid_t pid) {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        return r != 0;  // reaped, or no longer a child of ours
    });
}

// A started process: a real child or a stand-in host instance.
class ProcessObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}
    explicit ProcessObject(std::shared_ptr<HostInstance> inst) : m_instance(std::move(inst)) {}

    ~ProcessObject()
    {
        // A child that still runs when the last handle goes is reaped by a
        // later call into this file once it has ended (see Orphans).
        if (m_pid > 0 && !m_exited) adoptOrphan(m_pid);
    }

    DWORD id() const { return m_instance ? m_instance->processId() : static_cast<DWORD>(m_pid); }

    DWORD exitCode()
    {
        if (m_instance) return m_instance->exitCode();
        std::lock_guard lock(m_mutex);
        poll(false);
        return m_exited ? m_code : STILL_ACTIVE;
    }

    // ERROR_SUCCESS, or why the process could not be ended.
    DWORD terminate(DWORD code)
    {
        if (m_instance) {
            if (!m_instance->isRunning()) return ERROR_ACCESS_DENIED;
            m_instance->exit(code);
            return ERROR_SUCCESS;
        }
        std::lock_guard lock(m_mutex);
        poll(false);
        if (m_exited) return ERROR_ACCESS_DENIED;
        // A signal that cannot be sent must not leave us waiting for an end
        // that never comes.
        if (::kill(m_pid, SIGKILL) != 0) return win32ErrorFromErrno(errno);
        poll(true);
        m_code = code;
        return ERROR_SUCCESS;
    }

private:
    void poll(bool block)
    {
        if (m_exited) return;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == m_pid) {
            m_exited = true;
            if (WIFEXITED(status)) m_code = static_cast<DWORD>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status)) m_code = 128 + static_cast<DWORD>(WTERMSIG(status));
        } else if (r < 0) {
            // Reaped elsewhere (or no child of ours): it is gone.
            m_exited = true;
            m_code = 0;
        }
    }

    std::mutex m_mutex;
    pid_t m_pid = 0;
    bool m_exited = false;
    DWORD m_code = 0;
    std::shared_ptr<HostInstance> m_instance;
};

enum class HandleKind { Process, Thread };

struct HandleTable {
    std::mutex mutex;
    std::map<HANDLE, std::pair<HandleKind, std::shared_ptr<ProcessObject>>> handles;
    HANDLE next = 0x1004;

    HANDLE add(HandleKind kind, std::shared_ptr<ProcessObject> obj)
    {
        std::lock_guard lock(mutex);
        const HANDLE h = next;
        next += 4;
        handles.emplace(h, std::make_pair(kind, std::move(obj)));
        return h;
    }

    std::shared_ptr<ProcessObject> process(HANDLE h)
    {
        std::lock_guard lock(mutex);
        auto it = handles.find(h);
        if (it == handles.end() || it->second.first != HandleKind::Process) return nullptr;
        return it->second.second;
    }
};

// Never destroyed: process objects closed at exit would only be adopted.
HandleTable& handleTable()
{
    static auto* t = new HandleTable;
    return *t;
}

bool fail(DWORD code)
{
    SetLastError(code);
    return false;
}

// Finds the file of a real program; sets the last error when there is none.
bool resolveProgram(const QString& program, QString* path)
{
    if (program.isEmpty()) return fail(ERROR_FILE_NOT_FOUND);
    QString file;
    if (program.contains(QLatin1Char('/'))) {
        // Relative to our current folder, not to the one the program gets.
        file = QDir::current().absoluteFilePath(program);
    } else {
        file = QStandardPaths::findExecutable(program);
        if (file.isEmpty()) return fail(ERROR_FILE_NOT_FOUND);
    }
    const QFileInfo fi(file);
    if (!fi.exists()) return fail(fi.dir().exists() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    if (fi.isDir() || !fi.isExecutable()) return fail(ERROR_ACCESS_DENIED);
    *path = file;
    return true;
}

bool spawn(const QString& path, const QStringList& args, const QString& folder, pid_t* pid)
{
    const QByteArray file = QFile::encodeName(path);
    std::vector<QByteArray> store;
    store.reserve(args.size());
    std::vector<char*> argv;
    for (const QString& a : args) {
        store.push_back(a.toLocal8Bit());
        argv.push_back(store.back().data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder).constData());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // No open file of ours but the standard streams goes to the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int rc = posix_spawn(pid, file.constData(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail(win32ErrorFromErrno(rc));
    return true;
}

}  // namespace

bool CreateProcess(const QString& commandLine, int showState, PROCESS_INFORMATION* info,
                   const QString& currentDirectory)
{
    reapOrphans();
    if (!info) return fail(ERROR_INVALID_PARAMETER);
    *info = PROCESS_INFORMATION{};
    const QStringList args = CommandLineToArgv(commandLine);
    if (args.isEmpty() || args.first().isEmpty()) return fail(ERROR_FILE_NOT_FOUND);
    if (!currentDirectory.isEmpty() && !QFileInfo(currentDirectory).isDir())
        return fail(ERROR_DIRECTORY);

    std::shared_ptr<ProcessObject> obj;
    StandInProgram standIn;
    if (findStandInProgram(args.first(), &standIn)) {
        auto inst = startHostInstance(standIn, commandLine, showState,
                                      currentDirectory.isEmpty() ? QDir::currentPath() : currentDirectory);
        if (!inst) return false;  // the last error is set
        obj = std::make_shared<ProcessObject>(std::move(inst));
    } else {
        QString path;
        if (!resolveProgram(args.first(), &path)) return false;
        pid_t pid = 0;
        if (!spawn(path, args, currentDirectory, &pid)) return false;
        obj = std::make_shared<ProcessObject>(pid);
    }
    info->dwProcessId = obj->id();
    info->dwThreadId = obj->id();
    info->hProcess = handleTable().add(HandleKind::Process, obj);
    info->hThread = handleTable().add(HandleKind::Thread, obj);
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    reapOrphans();
    auto obj = handleTable().process(process);
    if (!obj) return fail(ERROR_INVALID_HANDLE);
    if (!exitCode) return fail(ERROR_INVALID_PARAMETER);
    *exitCode = obj->exitCode();
    return true;
}

bool CloseHandle(HANDLE handle)
{
    reapOrphans();
    std::shared_ptr<ProcessObject> last;  // released outside the lock
    {
        auto& t = handleTable();
        std::lock_guard lock(t.mutex);
        auto it = t.handles.find(handle);
        if (it == t.handles.end()) return fail(ERROR_INVALID_HANDLE);
        last = std::move(it->second.second);
        t.handles.erase(it);
    }
    return true;
}

bool TerminateProcess(HANDLE process, DWORD exitCode)
{
    reapOrphans();
    auto obj = handleTable().process(process);
    if (!obj) return fail(ERROR_INVALID_HANDLE);
    const DWORD error = obj->terminate(exitCode);
    if (error != ERROR_SUCCESS) return fail(error);
    return true;
}

DWORD GetProcessId(HANDLE process)
{
    auto obj = handleTable().process(process);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return obj->id();
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

DWORD GetCurrentThreadId()
{
    // Code of a stand-in host instance runs on its instance's one thread.
    if (const DWORD instance = currentHostInstance()) return instance;
    return static_cast<DWORD>(::syscall(SYS_gettid));
}

QString QuoteArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            out += c;
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
            out += c;
        }
        backslashes = 0;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

QStringList CommandLineToArgv(const QString& commandLine)
{
    QStringList out;
    const QString& s = commandLine;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype k) { return k < n && (s[k] == QLatin1Char(' ') || s[k] == QLatin1Char('\t')); };

    // The program name: quotes toggle and are dropped, no escapes.
    while (isBlank(i)) ++i;
    if (i >= n) return out;
    {
        QString prog;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(i))) {
            if (s[i] == QLatin1Char('"')) quoted = !quoted;
            else prog += s[i];
            ++i;
        }
        out.append(prog);
    }

    // The arguments.
    for (;;) {
        while (isBlank(i)) ++i;
        if (i >= n) break;
        QString arg;
        bool quoted = false;
        for (;;) {
            qsizetype backslashes = 0;
            while (i < n && s[i] == QLatin1Char('\\')) {
                ++i;
                ++backslashes;
            }
            bool copy = true;
            if (i < n && s[i] == QLatin1Char('"')) {
                if (backslashes % 2 == 0) {
                    if (quoted && i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                        ++i;  // two quotes inside a quoted part: one literal quote
                    } else {
                        copy = false;
                        quoted = !quoted;
                    }
                }
                backslashes /= 2;
            }
            arg += QString(backslashes, QLatin1Char('\\'));
            if (i >= n || (!quoted && isBlank(i))) break;
            if (copy) arg += s[i];
            ++i;
        }
        out.append(arg);
    }
    return out;
}

}  // namespace os
