#pragma once
// The state of one Access instance, shared by every object the instance
// hands out. When the instance ends the state is marked dead: the objects
// raise 462 from then on and keep the state alive as long as a client holds
// them.
//
// Used on the instance's thread only.

#include "AccessHost.h"
#include "JetFile.h"
#include "os/OsGlobal.h"

#include <QMap>
#include <memory>
#include <vector>

namespace acc {

// What the command line asked for (StartArguments).
struct StartRequest {
    QString path;       // the database, as given ("" when none)
    QString workgroup;  // /wrkgrp
    QString user;       // /user
    QString password;   // /pwd: kept in the instance, never shown or stored
    bool noStartup = false;
    bool exclusive = false;  // /excl: the file is opened for this instance alone
};

struct OpenDesign;
struct OpenModule;
struct OpenPage;

struct AppState {
    int major = 9;  // 9 (Access 2000) or 8 (Access 97)
    bool alive = true;
    os::DWORD pid = 0;
    uintptr_t mainWindow = 0;  // "OMain"
    uintptr_t mdiClient = 0;   // its "MDIClient"
    uintptr_t vbeWindow = 0;   // 9: the code editor's main window
    uintptr_t vbeClient = 0;   // and its "MDIClient"
    StartRequest request;
    QString fullName;      // the open file, absolute ("" when none)
    QString databasePassword;  // as typed; used for CurrentDb only
    QString user = QStringLiteral("Admin");
    QString workgroup;     // the workgroup in use
    std::unique_ptr<jet::JetFile> file;
    QMap<QString, com::Variant> options;  // by lower-case name
    com::ComPtr<com::IDispatch> dbEngine;
    // The instance's Application as code inside it sees it (not owned: set
    // and cleared by the Application itself), for the objects whose
    // Application member answers it.
    com::IDispatch* application = nullptr;
    // Startup: the form opened in form view at start ("" when none), and
    // whether there is an AutoExec macro (noted, never run).
    QString startupFormShown;
    bool autoExecFound = false;
    // The design objects open in windows (Designer.h), in order of opening.
    std::vector<std::shared_ptr<OpenDesign>> openDesigns;
    std::vector<std::shared_ptr<OpenModule>> openModules;
    // The stored text of each macro as SaveAsText last gave it out (or
    // LoadFromText stored it), by lower-case name: LoadFromText replaces a
    // macro only while the file still holds that text (3197 otherwise, see
    // DesignStore), so a macro read, changed and loaded again does not
    // overwrite what another user stored meanwhile.
    QMap<QString, QString> macroTextsGiven;
    const jet::JetFile* macroTextsOf = nullptr;  // the file they were given of
    // The open file's references (name and stored data) as this instance's
    // code project holds them: read from the file at their first use, then
    // changed only by this instance's AddFromFile and Remove (each stored at
    // once), as Access loads a database's references when it opens it: what
    // another instance on the same file adds or removes meanwhile shows
    // here only once the file is opened again. `referencesOf` is the file
    // they were read from.
    QList<QPair<QString, QByteArray>> references;
    const jet::JetFile* referencesOf = nullptr;
    // The file's change stamp (JetFile::changeStamp) when its code last
    // compiled with no module or design object open; 0 when it did not.
    // While the stamp stays and nothing is open, the code still compiles.
    qint64 compiledAt = 0;
    // Tables (0) and queries (1) open in datasheet windows.
    struct DataWindow {
        int type = 0;
        QString name;
        uintptr_t window = 0;
        int view = 0;  // 0 datasheet, 1 design, 2 SQL (queries)
    };
    std::vector<DataWindow> dataWindows;
    // The data access pages open in design (DataAccessPages.h).
    std::vector<std::shared_ptr<OpenPage>> openPages;
    // The relationships window "OSysRel" of the open database (0: closed).
    uintptr_t relationshipsWindow = 0;
    // An Access project's "Jet OLEDB:Connection Control": kept, never applied.
    int projectConnectionControl = 2;

    // Throws 462 once the instance has ended.
    void check() const;
    // Throws 438 naming `member` when this version lacks it (it came in `since`).
    void require(int since, const QString& member) const;
    QString versionText() const { return major == 9 ? QStringLiteral("9.0") : QStringLiteral("8.0"); }
};

// The errors of the application: 462 after the end, 438 naming a member.
com::Error endedError();
com::Error missingMember(const QString& member);

}  // namespace acc
