#pragma once
// One running Access: the instance of the stand-in programs Access2000
// (major 9) and Access97 (major 8).
//
// Start (start()): the command line (StartArguments) is checked first; a
// refused line shows Access's message (a popup of the instance, Popups.h)
// and ends the instance with 2; the logon and file errors below show theirs
// the same way. The main window "OMain" with its "MDIClient" is made
// at once (9: the code editor's main window with its own "MDIClient" too);
// the rest is posted work, in order:
//   1. add-ins (9 only): every ProgID under
//      HKCU, then HKLM, "Software\Microsoft\Office\Access\Addins" whose
//      LoadBehavior has bit value 2, created and given OnConnection
//      (Application, ext_cm_Startup, AddInInst, custom);
//   2. logon: the account (/user, else Admin) and /pwd against the
//      workgroup (/wrkgrp, else the engine's registered SystemDB; without
//      one only Admin without a password). A wrong account shows the
//      "Logon" popup (PasswordPopup); a wrong answer there ends with 1;
//   3. the file: 3343 (a foreign file, or a Jet 4 file under 8.0) and other
//      open failures show the Jet text and end with 2; a protected file
//      shows "Password Required", a wrong password ends with 1. A file that
//      has no AccessVersion gets "08.50" (9) or "07.53" (8);
//   4. startup, unless Shift is held while bypassing is allowed
//      (AllowBypassKey not False) or /nostartup was given: the StartupForm
//      opens in form view (its "OForm" window closes it on WM_CLOSE); one
//      the file lacks opens nothing; an AutoExec macro is noted, never run;
//   5. OnStartupComplete for each add-in;
//   6. the running-object entry of the file's full path: the Application.
//
// CloseCurrentDatabase saves the open objects in one transaction, closes
// the file's windows (the relationships window too) and the file, and
// withdraws the file's entry. NewAccessProject (9, no file open) makes the
// project file (AccessProjectFile.h; a relative path from the instance's
// current folder), opens it and registers its entry as a start does.
//
// End: Quit (and WM_CLOSE to the main window) closes the open forms and
// reports (Quit(1) saving them, Quit(2) dropping their changes, Quit(0)
// asking), then calls OnBeginShutdown and
// OnDisconnection(ext_dm_HostShutdown) of each add-in and ends the instance
// with 0. However it ends (TerminateProcess included) the instance's
// running-object entries go, the file is closed and every object handed
// out raises 462.
//
// Everything that leaves the instance is a boundary proxy (BoundaryProxy.h).
// Everything runs on the UI thread.

#include "ApplicationObject.h"
#include "os/HostInstance.h"

namespace acc {

class AppHost : public std::enable_shared_from_this<AppHost> {
public:
    ~AppHost();

    // The start function of the programs; `major` 9 or 8.
    static os::DWORD start(os::HostInstance* instance, int major);
    // The Access of a running instance, or null.
    static std::shared_ptr<AppHost> of(os::DWORD pid);

    const std::shared_ptr<AppState>& state() const { return m_state; }
    // The Application as code inside the instance sees it, and as the
    // outside sees it (a proxy).
    com::ComPtr<com::IDispatch> application() const { return m_application; }
    com::ComPtr<com::IDispatch> outsideApplication() const;
    // Whether start-up has finished (the running-object entry is there).
    bool started() const { return m_started; }

    // The instance has ended: every object raises 462 from now on.
    void end();

private:
    void startUp();
    bool running() const;
    void connectAddIns();
    void logOn();
    bool tryLogOn(const QString& user, const QString& password);
    void openFile();
    void openWith(const QString& password);
    void finishStart();
    void quit(AcQuitOption option);
    // Closes the open objects (`save` as DoCmd.Close; saving all in one transaction).
    void closeObjects(int save);
    void closeDatabase();
    void newProject(const QString& path, const QString& connect);
    // The running-object entry of the open file: the Application.
    void registerFile();
    void fail(const QString& text, os::DWORD code);
    void call(com::IDispatch* addIn, const QString& member, std::vector<com::Variant> args);

    os::HostInstance* m_instance = nullptr;
    std::shared_ptr<AppState> m_state;
    std::shared_ptr<AppControl> m_control;
    com::ComPtr<com::IDispatch> m_application;
    std::vector<std::pair<QString, com::ComPtr<com::IDispatch>>> m_addIns;
    bool m_started = false;
    uint32_t m_entry = 0;  // the file's running-object entry
    bool m_shiftHeld = false;
};

}  // namespace acc
