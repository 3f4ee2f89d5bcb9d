#pragma once
// The shared procedures of the Access test library's data sets:
//
//   CreateDatabase(path)  a new empty database made with DAO inside the
//                         workgroup of the build's options, Access started
//                         on it (/nostartup, minimised) and its Application
//                         handed back;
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
// before anything is made. An Access that does not register the database
// within 5000 ms fails with -32767 "Access did not open '<path>' within 5
// seconds." (a missing Application would only surface later as an unset
// object, with nothing held that a roll-back could quit). Every failure is
// promoted with "Module1" and the procedure's name; nothing is cleaned up.
//
// The workgroup, user name and password go on the command line each as one
// quoted argument (os::QuoteArgument): a quote or backslash in them cannot
// end the argument early. The password is never logged.
//
// AccessApplication is the library's one reference to the Access that a
// data set's Create is driving; the runner's thread only.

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
com::ComPtr<com::IDispatch> CreateProject(const QString& path);
QString Access9EXEPath();

// The Access application a data set's Create holds, or null.
com::ComPtr<com::IDispatch>& AccessApplication();

// The support library's GlobalUtility, late-bound.
com::ComPtr<com::IDispatch> globalUtility();

// The connect text of the Access project: no server, no login.
QString projectConnect();

}  // namespace kxacd
