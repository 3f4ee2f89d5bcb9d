#pragma once
// The process-wide values of the object library that the error handling
// stands on, and the shared text and binding procedures it uses.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>
#include <basics/ProductInfo.h>

#include <zkhandler.h>
#include <zkwin32.h>

#include <QString>
#include <ui/UiGlobal.h>

namespace kxlib::Utility {

// The process's problem log; any use while there is none creates a new,
// empty one.
KXLIB_API com::ComPtr<IProblemLog> ProblemLog();
// Replaces the process's problem log (start-up gives each new workspace a
// fresh log; null empties the reference).
KXLIB_API void SetProblemLog(const com::ComPtr<IProblemLog>& log);

// Diagnostic mode: problem texts keep their program-context trail and
// diagnostic details.
KXLIB_API bool DiagnosticMode();
KXLIB_API void SetDiagnosticMode(bool on);

// Profiling: every procedure opens a probe while it is set. The switch is
// the flag the error module's binding points at, read by every guard.
KXLIB_API bool ProfilingEnabled();
KXLIB_API void SetProfilingEnabled(bool on);

// The object library's profiler, created on first use and kept.
KXLIB_API com::ComPtr<IProfiler> Profiler();

// The system's product information, created and initialised on first use.
KXLIB_API com::ComPtr<_ProductInfo> ProductInfo();

// The exit copy of the problem log: when the log holds problems and the
// workspace window was shown when the release of the last workspace began,
// the log is saved as "ProblemLog_OnExit.htm" in the data-store root.
// Never raises: a missing or unwritable data store only loses the copy.
KXLIB_API void SaveProblemLogOnExit(const QString& dataStoreRoot, bool windowWasShown);

// "&" "<" ">" and the double quote as HTML entities, then CR LF as "<BR>".
KXLIB_API QString QuoteHTML(const QString& text);

// What a copy of the error module (zkhandler) needs to serve this library:
// project kxlib 4.0.2116, the process's problem log, the library's classes,
// its profiler and its profiling flag (which lives as long as the process).
// The library binds its own copy with it when it is loaded; code that links
// its own copy of the module into the object library's side (tests) binds
// it with zkhandler::BindComponent.
KXLIB_API zkhandler::Component ErrorModuleBinding();

// The library's own copy of the platform utilities reads the handler that
// opens addresses and the performance counter from these slots of the
// workspace's service root in use (a test's own; empty functions: the
// system's desktop services and steady clock).
struct UrlOpenerSlot {
    using Value = zkwin32::UrlOpener;
};
struct CounterSource {
    std::function<int64_t()> counter;
    std::function<int64_t()> frequency;
};
struct CounterSourceSlot {
    using Value = CounterSource;
};
// Whether the root in use replaces the system's handler of addresses.
KXLIB_API bool HasUrlOpener();

// The text that names a project, a collection or an object in progress
// reports and problem descriptions: "Projects(P)", "Projects(P).C" or
// "Projects(P).C(O)" (this form also when C is empty); no quotes are added.
KXLIB_API QString ComposeSiteName(const QString& projectName, const QString& collectionName,
                                  const QString& objectName);
// The key of a named item in a site name, a problem's key and a progress
// text: ("name"), a quote inside the name doubled so that the key reads
// back as one name: ("dbo.""Order Details""").
KXLIB_API QString NamedSiteKey(const QString& name);

// The one message box of the library (ui::MsgBox through the modal broker):
// Buttons are the message-box style flags (ui/MessageBox.h), the result the
// button chosen (vbOK ...). An empty Title gives ProductInfo().Title(). While
// the box shows the mouse pointer is the default one; the previous pointer
// comes back on every way out. A failure is promoted with the context
// Utility.MessageBox.
KXLIB_API int32_t MessageBox(const QString& Prompt, int32_t Buttons = 0, const QString& Title = {},
                             const QString& HelpFile = {}, int32_t Context = 0);

// Window placement per user under ProductInfo().PerUserSettingsKey() + "\" +
// WindowName: "WindowLeft", "WindowTop", "WindowWidth", "WindowHeight" in
// pixels (a value of 0 is not stored). The placement is the window's normal
// (not maximised or minimised) position and size. A handle that is no Qt
// widget of this process raises invalid argument; registry failures are
// promoted.
KXLIB_API void SaveAppWindow(const QString& WindowName, ui::HWND hWnd);
// Moves the window to its saved placement; a missing size gives
// DefaultWidth x DefaultHeight (both 0: the whole work area of the primary
// screen), a missing position centres it, and the result is pulled wholly
// inside the work area (shrunk to it when larger).
KXLIB_API void RestoreAppWindow(const QString& WindowName, int32_t DefaultWidth, int32_t DefaultHeight,
                                ui::HWND hWnd);
// Sizes a document window: at least MinWidth x MinHeight, at most the
// primary screen's work area, its normal position pulled inside the work
// area. A handle that is no widget of this process raises invalid argument.
KXLIB_API void InitWindowPos(ui::HWND hWnd, int32_t Width, int32_t Height, int32_t MinWidth, int32_t MinHeight);

}  // namespace kxlib::Utility
