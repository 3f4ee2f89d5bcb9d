#pragma once
// The start-up of kxmain40, the product's program: it states the process's
// request-pending texts, ends at once when a workspace window of the
// product is shown already (bringing that window back to the front), asks
// the installer stand-in about the product's feature and warns when it is
// neither local nor run from source (OK goes on, Cancel ends), then loads
// the hidden Form1, which creates kxlib.Workspace and polls it until its
// window has gone.
//
// Main returns kRunning when Form1 is loaded and the caller must run the
// event loop until Form1 ends (Form1::unloaded), or the exit code: 0 after
// a found instance or a Cancel, 1 after an error in creating the workspace
// or in its Interact (reported in a message box first, as a run-time
// error). The command line is accepted and not used.
//
// Failure: nothing raises out of Main. Concurrency: the user-interface
// thread of a QApplication only.

#include <com/Dispatch.h>

#include <QString>

#include <functional>

namespace kxmain40 {

// The installer's code of the product and the feature that must be there.
inline constexpr char kProductCode[] = "{A8F7C0F9-4C08-4B7C-BB31-9B456DF2A0A4}";
inline constexpr char kFeatureName[] = "Kestrix";
// The program's own title, and the caption of the request-pending notice.
inline constexpr char kApplicationTitle[] = "kxmain40";
inline constexpr char kRequestPendingCaption[] = "Kestrix 4.0";
// The workspace window of a running instance: its class and caption.
inline constexpr char kWindowClass[] = "kxlib::frmWorkspace";
inline constexpr char kWindowCaption[] = "Kestrix 4.0 (SR-1)";

namespace Utility {

inline constexpr int kRunning = -1;

int Main(const QString& commandLine);

// The notice text of a pending request, exactly as stated.
QString RequestPendingText();
// The state text of an installer answer: empty for 3 and 4.
QString InstallStateText(int32_t state);
// The warning shown for a state text.
QString InstallWarning(const QString& stateText);
// The run-time error text of the message box for an error.
QString RuntimeErrorText(const com::Error& error);

// What makes the workspace: kxlib.Workspace by its ProgID unless a test
// states another; an empty function restores the ProgID.
using WorkspaceFactory = std::function<com::ComPtr<com::IDispatch>()>;
void SetWorkspaceFactory(WorkspaceFactory factory);
com::ComPtr<com::IDispatch> CreateWorkspace();

}  // namespace Utility

}  // namespace kxmain40
