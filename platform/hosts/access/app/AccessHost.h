#pragma once
// The Access application as the drivers see it: the interfaces of the
// Access type library {4AFFC9A0-5F99-101B-AF4E-00AA003F0F07} (version 9.0,
// Access 2000, and version 8.0, Access 97, built from one member table:
// a member that 8.0 lacks is missing from its library and its dispatch
// names, and raises 438 naming it when called in C++), the add-in
// interface IDTExtensibility2 that Access calls, and the constants the
// drivers pass.
//
// Header only: a driver includes it and links nothing of the stand-in. It
// reaches the application through the running-object table (the database
// path's entry) or the add-in's OnConnection.
//
// Members throw com::Error; VB run-time errors carry 0x800A0000 + number.
// 438 a member this version lacks, 462 the instance has ended (every object
// reached from outside the instance raises it once the instance is gone),
// 5 a bad argument.
//
// Threading: the objects live on the thread of the Access instance (the UI
// thread) and are called from there.

#include "com/DispatchObject.h"

#include <vector>

namespace acc {

inline const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(QStringLiteral("{4AFFC9A0-5F99-101B-AF4E-00AA003F0F07}"));
    return id;
}

#define KX_ACCESS_IID(text)                                                     \
    static const com::IID& iid()                                                \
    {                                                                           \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text)); \
        return id;                                                              \
    }

// Quit's option.
enum AcQuitOption : int32_t { acQuitPrompt = 0, acQuitSaveAll = 1, acQuitSaveNone = 2 };
// SysCmd's action that answers the version ("9.0", "8.0").
constexpr int32_t acSysCmdAccessVer = 7;
// RunCommand's commands: the active query in design view, in SQL view.
constexpr int32_t acCmdDesignView = 183;
constexpr int32_t acCmdSQLView = 184;
// Show or remove the header and footer sections of the object open in design.
constexpr int32_t acCmdPageHdrFtr = 35;
constexpr int32_t acCmdFormHdrFtr = 36;
constexpr int32_t acCmdReportHdrFtr = 37;
// The object type of data access pages (DoCmd.Close, Rename, OpenDataAccessPage).
constexpr int32_t acDataAccessPage = 6;

// The Access program's exports by ordinal, for the macro actions' arguments
// (os::GetProcAddress on os::GetModuleHandle("msaccess.exe"), called inside
// the instance): each takes a macro action's number and an argument index
// (0 to 9) and answers for the instance's version. 33 prepares (its answer
// means nothing), 34 gives the resource id of the argument's value list in
// Access's international resource file (0: none), 35 the argument's kind
// (-1: the action has no such argument).
using AccessArgumentExport = int32_t (*)(int32_t action, int32_t argument);
constexpr uint16_t kOrdinalPrepareArgument = 33;
constexpr uint16_t kOrdinalArgumentValueList = 34;
constexpr uint16_t kOrdinalArgumentKind = 35;

// The add-in interface (OnConnection's mode and OnDisconnection's mode).
enum ext_ConnectMode : int32_t {
    ext_cm_AfterStartup = 0,
    ext_cm_Startup = 1,
    ext_cm_External = 2,
    ext_cm_CommandLine = 3
};
enum ext_DisconnectMode : int32_t { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

struct IDTExtensibility2 : com::IDispatch {
    KX_ACCESS_IID("{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}")
    virtual void OnConnection(com::IDispatch* application, ext_ConnectMode mode, com::IDispatch* addInInst,
                              com::Variant& custom) = 0;
    virtual void OnDisconnection(ext_DisconnectMode mode, com::Variant& custom) = 0;
    virtual void OnAddInsUpdate(com::Variant& custom) = 0;
    virtual void OnStartupComplete(com::Variant& custom) = 0;
    virtual void OnBeginShutdown(com::Variant& custom) = 0;
};

// The add-in object Access hands to OnConnection.
struct COMAddIn : com::IDispatch {
    KX_ACCESS_IID("{3A6A9A61-7B2C-4F0E-9D5B-2C1E0F4A7B31}")
    virtual QString ProgId() = 0;
    virtual bool Connect() = 0;
};

// The open file (9.0 only).
struct CurrentProject : com::IDispatch {
    KX_ACCESS_IID("{3A6A9A62-7B2C-4F0E-9D5B-2C1E0F4A7B31}")
    virtual QString FullName() = 0;
    virtual QString Name() = 0;
    virtual QString Path() = 0;
    virtual int32_t ProjectType() = 0;
    // The saved objects of each kind: Count, Item (name or position), each
    // with Name and Properties (Count, Item, Add, Remove).
    virtual com::ComPtr<com::IDispatch> AllForms() = 0;
    virtual com::ComPtr<com::IDispatch> AllReports() = 0;
    virtual com::ComPtr<com::IDispatch> AllMacros() = 0;
    virtual com::ComPtr<com::IDispatch> AllModules() = 0;
    // The saved data access pages, as the lists above; each item also has
    // FullName, the path of its page file ("" when the stored path is not
    // an .htm or .html file beside the file or at an absolute place, or
    // names a folder or a device).
    virtual com::ComPtr<com::IDispatch> AllDataAccessPages() = 0;
    // The file's connection: Properties("Jet OLEDB:Connection Control")
    // with Value 1 (no new connections to the database) or 2 (admitted).
    // An Access project's connection never connects: its setting is kept
    // and changes nothing. Nothing when no file is open.
    virtual com::ComPtr<com::IDispatch> Connection() = 0;
};

// Run's thirty optional arguments.
#define KX_ACCESS_RUN_ARGUMENTS const com::Variant& arg1, const com::Variant& arg2, const com::Variant& arg3, const com::Variant& arg4, const com::Variant& arg5, \
    const com::Variant& arg6, const com::Variant& arg7, const com::Variant& arg8, const com::Variant& arg9, const com::Variant& arg10, \
    const com::Variant& arg11, const com::Variant& arg12, const com::Variant& arg13, const com::Variant& arg14, const com::Variant& arg15, \
    const com::Variant& arg16, const com::Variant& arg17, const com::Variant& arg18, const com::Variant& arg19, const com::Variant& arg20, \
    const com::Variant& arg21, const com::Variant& arg22, const com::Variant& arg23, const com::Variant& arg24, const com::Variant& arg25, \
    const com::Variant& arg26, const com::Variant& arg27, const com::Variant& arg28, const com::Variant& arg29, const com::Variant& arg30

struct _Application : com::IDispatch {
    KX_ACCESS_IID("{3A6A9A60-7B2C-4F0E-9D5B-2C1E0F4A7B31}")
    virtual QString Name() = 0;
    virtual QString Version() = 0;
    virtual int32_t hWndAccessApp() = 0;
    virtual QString CurrentUser() = 0;
    virtual com::ComPtr<com::IDispatch> DBEngine() = 0;
    virtual com::ComPtr<com::IDispatch> CurrentDb() = 0;
    virtual com::ComPtr<CurrentProject> GetCurrentProject() = 0;  // 9.0
    virtual QString ProductCode() = 0;                           // 9.0
    virtual com::Variant SysCmd(int32_t action, const com::Variant& argument2, const com::Variant& argument3) = 0;
    virtual com::Variant GetOption(const QString& name) = 0;
    virtual void SetOption(const QString& name, const com::Variant& value) = 0;
    virtual void Quit(AcQuitOption option) = 0;
    // The forms and reports open in windows (with an index: that item), and
    // the design-time commands.
    virtual com::ComPtr<com::IDispatch> Forms(const com::Variant& index) = 0;
    virtual com::ComPtr<com::IDispatch> Reports(const com::Variant& index) = 0;
    virtual com::ComPtr<com::IDispatch> DoCmd() = 0;
    virtual com::ComPtr<com::IDispatch> CreateForm(const com::Variant& database, const com::Variant& formTemplate) = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport(const com::Variant& database, const com::Variant& reportTemplate) = 0;
    virtual com::ComPtr<com::IDispatch> CreateControl(const QString& formName, int32_t controlType, int32_t section,
                                                      const com::Variant& parent, const com::Variant& columnName,
                                                      const com::Variant& left, const com::Variant& top,
                                                      const com::Variant& width, const com::Variant& height) = 0;
    virtual com::ComPtr<com::IDispatch> CreateReportControl(const QString& reportName, int32_t controlType,
                                                            int32_t section, const com::Variant& parent,
                                                            const com::Variant& columnName, const com::Variant& left,
                                                            const com::Variant& top, const com::Variant& width,
                                                            const com::Variant& height) = 0;
    virtual int32_t CreateGroupLevel(const QString& reportName, const QString& expression, bool header,
                                     bool footer) = 0;
    // The open modules (with an index: that item), the code editor (9.0),
    // and loading an object from its text file (4: a macro, 5: a module;
    // a text that does not load changes nothing).
    virtual com::ComPtr<com::IDispatch> Modules(const com::Variant& index) = 0;
    virtual com::ComPtr<com::IDispatch> VBE() = 0;  // 9.0
    virtual void LoadFromText(int32_t objectType, const QString& objectName, const QString& fileName) = 0;
    // Writing an object's text file (4: a macro).
    virtual void SaveAsText(int32_t objectType, const QString& objectName, const QString& fileName) = 0;
    // Saves the open objects (one transaction) and closes the file; Access goes on without one.
    virtual void CloseCurrentDatabase() = 0;
    // The command bars of the open file (Office CommandBars): the built-in
    // bars and the file's own; bars added are stored in the file at once.
    virtual com::ComPtr<com::IDispatch> CommandBars() = 0;
    // The references of the open file's code (Count, Item, AddFromFile, Remove).
    virtual com::ComPtr<com::IDispatch> References() = 0;
    // Runs a procedure of a referenced library database by name with up to
    // 30 arguments, each by reference; 2517 when no library has it.
    virtual com::Variant Run(const QString& procedure, KX_ACCESS_RUN_ARGUMENTS) = 0;
    // Switches the active query window to design view (183) or SQL view
    // (184); 2046 when no query window is open.
    virtual void RunCommand(int32_t command) = 0;
    // 9.0: the data access pages open in windows (with an index: that item).
    virtual com::ComPtr<com::IDispatch> DataAccessPages(const com::Variant& index) = 0;
    // 9.0: a new data access page named after its page file (an .htm or
    // .html file; relative paths lie beside the open file), open in design.
    // With `createNewFile` a small page file is written (58 when the file
    // exists), else the file must exist (53). The page is stored when it is
    // closed with saving; closed without, the file it wrote goes again.
    virtual com::ComPtr<com::IDispatch> CreateDataAccessPage(const QString& fileName, bool createNewFile) = 0;
    // 9.0: makes the Access project `filepath` (a file of design objects
    // only, no tables or queries) and opens it. `connect` is stored without
    // its password and never used: no connection is made. 7867 while a
    // file is open.
    virtual void NewAccessProject(const QString& filepath, const com::Variant& connect) = 0;
};

// The export of a native library that a library database names (see the
// registry key HKLM\SOFTWARE\Kestrix\StandIns\AccessLibraries): runs
// `procedure` with `arguments` (by reference: what it leaves there goes
// back to the caller of Application.Run) and sets `*result`. Returns false
// when the library has no such procedure; throws com::Error when the
// procedure fails. Called on the instance's thread, inside its scope.
using AccessLibraryEntry = bool (*)(com::IDispatch* application, const QString& procedure,
                                    std::vector<com::Variant>& arguments, com::Variant* result);

}  // namespace acc
