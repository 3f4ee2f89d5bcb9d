#pragma once
// Starting programs: real processes, and stand-in host programs that run as
// instances inside our process (HostInstance.h).
//
// The command line is never handed to a shell. Its first token names the
// program, split the way the C runtime of the started program splits its
// command line (CommandLineToArgv): a token in double quotes may hold
// blanks. The token is taken as written: a program path with blanks must be
// quoted; no shorter or longer prefix of an unquoted line is tried.
//
// A program with a "/" in its name is used as it is (relative to the
// current folder); a bare name is searched in PATH. The started process
// inherits our environment, current folder and standard streams, and no
// other open file.

#include "OsGlobal.h"
#include <QString>
#include <QStringList>

namespace os {

// Show states of a started program's first window.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;

struct PROCESS_INFORMATION {
    HANDLE hProcess = 0;
    HANDLE hThread = 0;  // the main thread; close it with CloseHandle
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;  // the main thread's id: equal to the process id here
};

// Starts the program that the command line names. Returns false and sets
// the last error on failure: ERROR_FILE_NOT_FOUND (2) for a program that
// does not exist (or an empty command line), ERROR_PATH_NOT_FOUND (3) when
// its folder does not exist, ERROR_ACCESS_DENIED (5) for a folder or a file
// that may not be run, ERROR_BAD_EXE_FORMAT (193) for a file that is no
// program, ERROR_DIRECTORY (267) for a current folder that does not exist.
// `showState` is passed to a stand-in host instance; a real
// process is started with its own window settings. An empty
// `currentDirectory` keeps ours.
KXOS_API bool CreateProcess(const QString& commandLine, int showState, PROCESS_INFORMATION* info,
                            const QString& currentDirectory = {});

// The exit status of the process: STILL_ACTIVE (259) while it runs, else
// the code it ended with (a real process killed by a signal gives
// 128 + the signal's number, as a shell reports it). Does not wait.
KXOS_API bool GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Closes a process or thread handle (ERROR_INVALID_HANDLE for anything
// else). Closing does not end the process; a real process that ends later
// is reaped by the next call of this file's functions after its end (no
// thread waits for it), and one still unreaped when our process exits goes
// with it.
KXOS_API bool CloseHandle(HANDLE handle);

// Ends the process with `exitCode` (a real one by SIGKILL; its status then
// reads `exitCode`). Ending a process that has already ended fails with
// ERROR_ACCESS_DENIED, as on Windows.
KXOS_API bool TerminateProcess(HANDLE process, DWORD exitCode);

// The process id of a process handle (0 and ERROR_INVALID_HANDLE otherwise).
KXOS_API DWORD GetProcessId(HANDLE process);

// Our own process id (getpid()).
KXOS_API DWORD GetCurrentProcessId();

// The calling thread's id (gettid()): what a driver attaches its input
// handling to. Inside a HostInstanceScope it is the instance's pseudo
// thread id, equal to its pseudo process id (the thread that owns the
// instance's windows, as GetWindowThreadProcessId reports it).
KXOS_API DWORD GetCurrentThreadId();

// Splits a command line the way the Microsoft C runtime does: the program
// name ends at the first blank or tab outside double quotes, quotes are
// removed; in the arguments, 2n backslashes before a quote give n
// backslashes and the quote opens or closes a quoted part, 2n+1 give n
// backslashes and a literal quote, other backslashes are literal, and two
// quotes inside a quoted part give one literal quote.
KXOS_API QStringList CommandLineToArgv(const QString& commandLine);

// One argument written so that CommandLineToArgv gives it back whole: in
// double quotes, each quote inside escaped with a backslash and the
// backslashes before a quote, or before the closing quote, doubled. For an
// argument after the program name only: the program name itself takes no
// escapes, so a program path holding a quote cannot be written at all.
KXOS_API QString QuoteArgument(const QString& argument);

}  // namespace os
