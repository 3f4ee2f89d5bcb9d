#pragma once
// Opening, creating, closing and renaming the forms and reports of the open
// file. An object open in design keeps its changes in memory (OpenDesign)
// until it is closed with saving (Close(…, 1), Quit(1)), which stores its
// canonical text in one transaction; closing without saving (Close(…, 2),
// Quit(2)) drops them, and a new object that was never saved is gone.
// An object another user (another process or instance) saved since it was
// opened here is not saved over: the save raises 3197 and stores nothing. An
// open object has a window "OForm" or "OReport", child of the main
// window's "MDIClient", captioned "<name> : Form" / "<name> : Report".
//
// An object under source control that is not checked out opens read-only
// after a notice (SourceControl.h): its changes raise 2135 and saving it
// stores nothing.
//
// Errors: 2102 (forms) and 2103 (reports) for an unknown name to open,
// 7874 for an unknown name to rename, 2467 without an open file. A rename
// onto another object's name asks (a popup of the instance, default No)
// whether to replace it: No, or an object open in a window, gives 2501 and
// nothing is renamed; Yes removes the other object and renames, in one
// transaction. Closing
// what is not open does nothing. Used on the instance's thread.

#include "AppState.h"
#include "DesignObject.h"

namespace acc {

struct OpenDesign {
    OpenDesign(DesignObject o) : object(std::move(o)) {}
    DesignObject object;
    // The text the file held when the object was opened or last saved
    // (none for a new object never saved): a save stores the object only
    // while the file still holds it (3197 otherwise, see DesignStore).
    std::optional<QString> stored;
    bool formView = false;  // a form open in form view: design properties are read-only
    bool closed = false;    // closed since: its objects raise 2467
    bool readOnly = false;  // under source control and not checked out: never saved
    bool visible = true;    // its window is shown (OpenForm's window mode 1, a report's Visible False: hidden)
    uintptr_t window = 0;
    QString kindName() const { return object.kindName(); }
    // 2467 once closed.
    void check() const;
    // 2135 for a change of an object open read-only.
    void checkWritable() const;
};

namespace designer {

// Kinds by Access's object type numbers: 2 form, 3 report, 4 macro, 5 module.
QString kindOfType(int objectType);

std::shared_ptr<OpenDesign> findOpen(const AppState& state, const QString& kind, const QString& name);
// `hidden`: the window is made without WS_VISIBLE (an object already open
// keeps its window as it is).
std::shared_ptr<OpenDesign> open(AppState& state, const QString& kind, const QString& name, bool formView,
                                 bool hidden = false);
// Shows or hides the object's window (a report's Visible).
void show(OpenDesign& open, bool visible);
// The header and footer sections `first` and `first` + 1 (1 and 2 the
// form's or report's, 3 and 4 the page's) of the object open last: added
// when it lacks them, else removed with the controls they hold.
void toggleSections(AppState& state, int first);
// A new object named "Form1"/"Report1" (the first free, case-blind), open in design.
std::shared_ptr<OpenDesign> create(AppState& state, const QString& kind);
// `save`: 1 save, 2 do not save, 0 ask (through the modal broker).
void close(AppState& state, const QString& kind, const QString& name, int save);
void rename(AppState& state, const QString& kind, const QString& newName, const QString& oldName);
// Stores an open object's text (it stays open).
void save(AppState& state, OpenDesign& open);

}  // namespace designer
}  // namespace acc
