#pragma once
// One running IDE: the instance of the stand-in programs VB6 and VB5.
//
// Start (start()): argument 1 is a .vbp or .vbg (none: no project; more
// arguments: ERROR_INVALID_PARAMETER). The IDE makes its main window, then
// in posted work connects its add-ins (the "Add-Ins32" section of
// vbaddin.ini; the values "1" and "3" load: each is created by its ProgID
// and gets OnConnection(VBE, startup, AddIn, custom) and OnAddInsUpdate),
// loads the projects, fires ItemAdded for each in file order, and ends with
// OnStartupComplete. A project that does not load shows a message box
// "<file>(<line>): <reason>" and ends the instance with 13 (2 for a
// missing file), giving that text as its exit reason (os::EndedInstance),
// so that whoever started the IDE can tell why.
//
// End: however the instance ends (WM_CLOSE to the main window, exit,
// TerminateProcess) no events are fired; the running-object entries its
// code registered go with it (os::HostInstanceScope around every call into
// add-in code), and every object it handed out raises 462.
//
// The test interface (closeProject, disconnectAddIns, addUnsavedProject,
// saveProjectAs, connectAddIn, addUnsavedComponent, editComponent) does
// what a user would do in the IDE; on an ended instance each raises 462,
// and a project index or component name the IDE does not hold raises 9.
// Everything runs on the UI thread.

#include "IdeState.h"
#include "os/HostInstance.h"

namespace vbide {

class IdeHost : public std::enable_shared_from_this<IdeHost> {
public:
    ~IdeHost();

    // The start function of the programs; `major` 6 or 5.
    static os::DWORD start(os::HostInstance* instance, int major);
    // The IDE of a running instance, or null.
    static std::shared_ptr<IdeHost> of(os::DWORD pid);

    const std::shared_ptr<IdeState>& state() const { return m_state; }
    // The instance has ended: every object raises 462 from now on.
    void end();
    com::ComPtr<VBE> vbe() const { return makeVBE(m_state); }

    // Closes the project at `index` (0-based): ItemRemoved, then its objects raise 462.
    void closeProject(size_t index);
    // Disconnects every add-in (OnDisconnection with vbext_dm_UserClosed).
    void disconnectAddIns();
    // Adds a new project that has no file yet (FileName "") and fires ItemAdded.
    void addUnsavedProject(const QString& name);
    // Saves the project at `index` under another project file, as File,
    // Save Project As does: FileName reports the new path; no event.
    void saveProjectAs(size_t index, const QString& path);
    // Connects an add-in by its ProgID after start-up, as the Add-In
    // Manager does (OnConnection after startup, then OnAddInsUpdate);
    // false when it cannot be created.
    bool connectAddIn(const QString& progId);
    // Adds to the project at `index` a component that has no file yet, as
    // Project, Add Module (Add Class Module, ...) does before the first
    // save: `text` is its source as VB would write it (its VB_Name line
    // names it; `kind` the file kind, "bas", "cls", "frm" ...). FileNames(1)
    // reports "" and IsDirty true; no file is written and no event fires.
    // A text that does not parse raises the LoadError; a name the project
    // already holds (without regard to case) raises 380.
    Component* addUnsavedComponent(size_t index, const QString& kind, const QByteArray& text);
    // Types `text` (lines joined by CR LF) into the code window of the
    // component `name` of the project at `index`, before its code line
    // `line` (1-based; the line after the last appends), as a user would:
    // the component has unsaved changes and nothing is saved.
    void editComponent(size_t index, const QString& name, int line, const QString& text);

private:
    void startUp();
    bool running() const;
    void connectAddIns();
    void fireProjectEvent(com::DISPID id, Project* project);
    void call(com::IDispatch* addIn, const char* name, std::vector<com::Variant> args);

    os::HostInstance* m_instance = nullptr;
    std::shared_ptr<IdeState> m_state;
    std::vector<std::pair<QString, com::ComPtr<com::IDispatch>>> m_addIns;
};

}  // namespace vbide
