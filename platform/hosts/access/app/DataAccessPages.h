#pragma once
// The data access pages of the open file (9.0). A page is a page file on
// disk (an .htm or .html file) and a catalogue entry: its document in the
// container "DataAccessPages" and one canonical text in MSysKxDesign (kind
// "Page") that names the page file, by its bare name when the file lies
// beside the open file, else by its absolute path.
//
// The page file rule (pageFile): a stored path counts only when it is a
// bare file name (beside the open file) or an absolute path, ends in
// ".htm" or ".html" (any case), and names neither a folder, a device nor
// any other thing that is not a regular file (a Windows device name such as
// "NUL.htm" included). Anything else gives "": no page file is ever read
// from or written to a place the rule refuses.
//
// A page opened or created is open in design: a window "ODataPage", child
// of the main window's "MDIClient", captioned "<name> : Data Access Page".
// A new page (CreateDataAccessPage) is stored only when it is closed with
// saving (Close(…, 1), Quit(1), CloseCurrentDatabase); closed without
// saving (Close(…, 2), Quit(2)) it is gone, and so is the page file that
// its creation wrote. Closing with 0 asks through the modal broker for a
// new page (Cancel: 2501); a stored page has no changes to ask about.
//
// Errors: 53 a page file to take over is missing, 58 a page file to write
// exists, 75 a path the rule refuses, 76 its folder is missing, 5 a file
// whose base name is no valid page name; 2501 a
// page name that is taken (creation, rename) and a page whose file is
// missing or refused (OpenDataAccessPage); 7874 an unknown page; 2101 a
// new name that is no valid object name; 2467 without an open file and for
// a closed page. Every error changes nothing. Used on the instance's thread.

#include "AppState.h"

namespace acc {

struct OpenPage {
    QString name;
    QString file;            // the page file, absolute
    bool stored = false;     // the open file holds the page
    bool madeFile = false;   // its creation wrote the page file, not yet stored
    bool closed = false;     // closed since: its objects raise 2467
    uintptr_t window = 0;
    // 2467 once closed.
    void check() const;
};

namespace pages {

// The page file a stored path names under the rule above, absolute, or "".
QString pageFile(const AppState& state, const QString& storedPath);
// The page file of the stored page `name` (case-blind), or "" (7874 unknown).
QString storedPageFile(AppState& state, const QString& name);

std::shared_ptr<OpenPage> findOpen(const AppState& state, const QString& name);
std::shared_ptr<OpenPage> create(AppState& state, const QString& fileName, bool createNewFile);
// Opens a stored page in design (an open one stays as it is).
std::shared_ptr<OpenPage> open(AppState& state, const QString& name);
// `save`: 1 save, 2 do not save, 0 ask.
void close(AppState& state, const QString& name, int save);
// Stores an open page (it stays open).
void save(AppState& state, OpenPage& page);
void rename(AppState& state, const QString& newName, const QString& oldName);

// A page open in design, as an object (Name).
com::ComPtr<com::IDispatch> makePageObject(const std::shared_ptr<AppState>& state,
                                           const std::shared_ptr<OpenPage>& page);
// Application.DataAccessPages: the open pages by name (2467 for one that is
// not open) or position from 0 (2456 outside).
com::ComPtr<com::IDispatch> makeOpenPages(const std::shared_ptr<AppState>& state);

}  // namespace pages
}  // namespace acc
