#pragma once
// Stand-in host programs: programs that os::CreateProcess does not start as
// real processes but as instances inside our own process.
//
// Registration. A stand-in host program is a registry key below
//   HKEY_LOCAL_MACHINE\SOFTWARE\Kestrix\StandIns\Programs\<name>
// with the values
//   Path    (REG_SZ) the program it stands in for: a full path such as
//           "C:\Program Files\Microsoft Office\Office\MSACCESS.EXE" or
//           "/opt/kestrix/msaccess", or a bare file name such as
//           "MSACCESS.EXE". Missing: the key's own <name> is used.
//   Plugin  (REG_SZ) the shared library that implements the host (a full
//           path; a bare name is found by the loader's search rules).
//   Entry   (REG_SZ) the name of its start function; missing or empty:
//           "KxStartHost".
// A command line's program (its first token) matches a registration when
// it equals Path, or, for a Path without a folder, when its file name
// equals Path. Both compare without regard to case and treat "\" and "/"
// alike, since these are Windows program paths.
//
// The start function. The plug-in exports, with C linkage,
//   os::DWORD KxStartHost(os::HostInstance* instance);
// It is called on the thread that calls CreateProcess, must not block, and
// starts the instance: it creates the host's windows (ui), and schedules
// everything else with instance->post(). It returns ERROR_SUCCESS (0), or a
// Win32 error code that makes CreateProcess fail with that code. The
// instance runs until something calls exit() (the plug-in itself, when its
// main window closes) or TerminateProcess. Plug-ins stay loaded for the
// life of the process.
//
// The end of an instance. Its scheduled work is dropped, its windows are
// destroyed and its state (setState) is released. Everything else that it
// published in process-wide places outlives it unless the plug-in withdraws
// it: a real process's entries in the running-object table go with the
// process, so a plug-in revokes its entries when its state is released (the
// destructor of its state object), whichever way the instance ends.
//
// Each instance has a pseudo process id of its own, counted from 0x40000000
// up so that it never equals the id of a real process, and an exit status
// of STILL_ACTIVE (259) while it runs.

#include "OsGlobal.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace os {

class HostInstance;

using HostEntryFn = DWORD (*)(HostInstance* instance);
inline constexpr const char* DEFAULT_HOST_ENTRY = "KxStartHost";
inline constexpr DWORD FIRST_PSEUDO_PID = 0x40000000;

class KXOS_API HostInstance : public std::enable_shared_from_this<HostInstance> {
public:
    ~HostInstance();
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    DWORD processId() const { return m_pid; }
    const QString& commandLine() const { return m_commandLine; }
    // The command line split as the program's C runtime would; [0] is the
    // program as written.
    const QStringList& arguments() const { return m_arguments; }
    // The show state the starter asked for (SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2 ...).
    int showState() const { return m_showState; }
    const QString& currentDirectory() const { return m_currentDirectory; }

    bool isRunning() const;
    DWORD exitCode() const;  // STILL_ACTIVE while running

    // Ends the instance with `code`: its scheduled work is dropped, the
    // end listeners run (the window layer destroys its windows) and its
    // state is released. A second call does nothing. `reason`, when given,
    // is what the program said on its way out (what a real program writes
    // to its error stream), kept for endedHostInstance.
    void exit(DWORD code, const QString& reason = {});

    // Schedules `fn` on the event pump after `ms` milliseconds; dropped if
    // the instance has ended by then.
    void post(DWORD ms, std::function<void()> fn);

    // The plug-in's own data for this instance; released when it ends.
    void setState(std::shared_ptr<void> state);
    std::shared_ptr<void> state() const;
    template <class T>
    std::shared_ptr<T> stateAs() const { return std::static_pointer_cast<T>(state()); }

private:
    friend class HostInstanceTable;
    HostInstance(DWORD pid, QString commandLine, QStringList arguments, int showState,
                 QString currentDirectory);

    const DWORD m_pid;
    const QString m_commandLine;
    const QStringList m_arguments;
    const int m_showState;
    const QString m_currentDirectory;
    struct Shared;
    std::unique_ptr<Shared> d;
};

// The running instance with that pseudo process id, or null.
KXOS_API std::shared_ptr<HostInstance> findHostInstance(DWORD pid);
// Pseudo process ids of the instances that run now, oldest first.
KXOS_API QList<DWORD> runningHostInstances();

// What an instance that ended left: its arguments and the reason it gave
// on exit (empty when none). The last 64 ended instances are kept; false
// for a pid not among them (still running, or never started).
struct EndedInstance {
    QStringList arguments;
    DWORD exitCode = 0;
    QString reason;
};
KXOS_API bool endedHostInstance(DWORD pid, EndedInstance* out);

// Calls `fn(pid)` after each instance ends (on the thread that ended it);
// endedHostInstance already answers for it.
// Returns a number for removeInstanceEndListener.
KXOS_API int addInstanceEndListener(std::function<void(DWORD pid)> fn);
KXOS_API void removeInstanceEndListener(int id);

// The instance whose code runs on this thread now, or 0. A stand-in sets it
// (HostInstanceScope) around the calls into code that belongs to an
// instance, so that what that code publishes process-wide (entries in the
// running-object table) can be withdrawn when the instance ends. Inside
// the scope GetCurrentThreadId() answers the instance's pseudo thread id
// (its pseudo process id): the thread of the instance's windows.
KXOS_API DWORD currentHostInstance();

class KXOS_API HostInstanceScope {
public:
    explicit HostInstanceScope(DWORD pid);
    ~HostInstanceScope();
    HostInstanceScope(const HostInstanceScope&) = delete;
    HostInstanceScope& operator=(const HostInstanceScope&) = delete;

private:
    DWORD m_previous;
};

// Registration, as described above.
struct StandInProgram {
    QString name;    // the registry key's name
    QString path;    // the program it stands in for
    QString plugin;  // the library
    QString entry;   // the start function
};
KXOS_API QString standInProgramsKey();
// Finds the registration that matches a command line's program.
KXOS_API bool findStandInProgram(const QString& program, StandInProgram* out);
// Writes a registration; returns a registry status (0 on success).
KXOS_API int32_t registerStandInProgram(const StandInProgram& program);
KXOS_API int32_t unregisterStandInProgram(const QString& name);

// Starts an instance of a registered program (CreateProcess uses it). On
// failure returns null and sets the last error: ERROR_FILE_NOT_FOUND for a
// plug-in that does not exist, ERROR_BAD_EXE_FORMAT for one that cannot be
// loaded, ERROR_PROC_NOT_FOUND for a missing start function, or the code
// the start function returned.
KXOS_API std::shared_ptr<HostInstance> startHostInstance(const StandInProgram& program,
                                                        const QString& commandLine,
                                                        int showState,
                                                        const QString& currentDirectory);

}  // namespace os
