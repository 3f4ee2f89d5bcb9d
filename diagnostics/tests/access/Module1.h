#pragma once
// The shared procedures of the Access test library's data sets:
//
//   CreateDatabase(path)  a new empty database made with DAO inside the
//                         workgroup of the build's options, Access started
//                         on it (/nostartup, minimised) and its Application
//                         handed back;
//
// and in the Access 2000 build only:
//
//   CreateProject(path)   Access started on a throw-away database that then
//                         makes the Access project at `path` (an existing
//                         file there is replaced) and keeps it open;
//   Access9EXEPath()      the Access 2000 program through the installer:
//                         the first product named "Microsoft Office 2000*"
//                         or "Microsoft Access 2000*" whose program
//                         component is local or runs from source; empty
//                         when none.
//
// The caller owns the returned Application and ends it with Quit; neither
// procedure quits Access itself on success. An empty or missing workgroup
// fails both with -32767 "Couldn't find the workgroup file '<path>'."
// before anything is made. Every failure is promoted with "Module1" and the
// procedure's name; nothing is cleaned up.
//
// Access 2000 is started through the support library's CreateProcess on
// the program Access9EXEPath finds; one that does not register the
// database within 5000 ms fails with -32767 "Access did not open '<path>'
// within 5 seconds." (a missing Application would only surface later as
// an unset object, with nothing held that a roll-back could quit).
//
// Access 97 is the registered server of "Access.Application.8"
// (GlobalUtility.GetServerPath), started minimised and active (window style
// 2) without waiting; its Application is then bound by the database's path
// (com::getObject) after each 50 ms sleep while that gives 429, until 3000
// ms of ui::GetTickCount have passed since the start. The last 429, or any
// other binding error at once, is raised with its number and description;
// a program that cannot be started raises 53 "File not found". Access keeps
// running after such a failure.
//
// The workgroup, user name and password go on the command line each as one
// quoted argument (os::QuoteArgument): a quote or backslash in them cannot
// end the argument early. The password is never logged.
//
// AccessApplication is the library's one reference to the Access that a
// data set's Create is driving; the runner's thread only.

#include "Build.h"

#include <com/Dispatch.h>

#include <QString>

namespace kxacd {

struct Logon {
    QString workgroup, username, password;
};

// The build's workgroup, user name ("Admin" when none is stored) and
// password, read from a new diagnostics Options object.
Logon readLogon();

// The command line Access is started with: the program, the file, then
// /wrkgrp, /user and /pwd where given, then /nostartup.
QString accessCommandLine(const QString& program, const QString& file, const Logon& logon);

com::ComPtr<com::IDispatch> CreateDatabase(const QString& path);
#if KXAC_TEST_BUILD != 80
com::ComPtr<com::IDispatch> CreateProject(const QString& path);
QString Access9EXEPath();
#endif

// What both builds' CreateDatabase share: the workgroup check (-32767 when
// the file is not there or the path is empty), and a new database at
// `path` in a DAO workspace named `workspace` of the workgroup, the
// database and the workspace closed again (the engine's errors raised as
// they come).
void checkWorkgroup(const Logon& logon);
void createEmptyDatabase(const Logon& logon, const QString& workspace, const QString& path);
// The build's Access started on the new database at `path`, its
// Application once it has the file open (the waits told above).
com::ComPtr<com::IDispatch> startAccess(const Logon& logon, const QString& path);

// The Access application a data set's Create holds, or null.
com::ComPtr<com::IDispatch>& AccessApplication();

// The support library's GlobalUtility, late-bound.
com::ComPtr<com::IDispatch> globalUtility();

// The connect text of the Access project: no server, no login.
QString projectConnect();

}  // namespace kxacd
