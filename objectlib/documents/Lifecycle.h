#pragma once
// The process-wide state of the object library and the four procedures
// that bring it up and down:
//   Main           once, before the library's first object;
//   GlobalAddRef   every Workspace construction: a fresh problem log, and
//                  the first one creates the 25 singletons (Singletons.h);
//   GlobalUnload   unloads every loaded document, then every window; a
//                  refusing document stops it and leaves the windows open;
//   GlobalRelease  every Workspace destruction; the last one releases all.
//
// Failure: GlobalAddRef promotes with context Utility.GlobalAddRef and
// takes back its increment and the singletons it made when it fails;
// GlobalUnload promotes with context Utility.GlobalUnload after clearing its
// re-entry guard; GlobalRelease never raises (a failing step is skipped).
// Concurrency: user-interface thread only; IsUnloading is a re-entry guard,
// not a lock.

#include <Kxlib.h>

#include <functional>
#include "Documents.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kxlib::Utility {

KXLIB_API void Main();
KXLIB_API void GlobalAddRef();
KXLIB_API bool GlobalUnload(int32_t save);
KXLIB_API void GlobalRelease();

// Number of live Workspace objects.
KXLIB_API int32_t WorkspaceCount();
// The workspace window while it is shown; null otherwise.
KXLIB_API QWidget* MainForm();
KXLIB_API void SetMainForm(QWidget* window);
// The alternate data-store root (empty: the options' data store).
KXLIB_API QString AlternateDataStore();
KXLIB_API void SetAlternateDataStore(const QString& root);
KXLIB_API bool IsUnloading();
KXLIB_API bool DriverEventLogging();
KXLIB_API int32_t HelpCookie();

// The per-user settings key used before the product information exists.
KXLIB_API QString FixedPerUserSettingsKey();

// What makes the workspace window: the workspace part states the product's
// window (the window part's frmWorkspace) when the library is loaded.
struct WorkspaceWindowSlot {
    using Value = std::function<QWidget*()>;
};
// The workspace window (created on first use through WorkspaceWindowSlot,
// kept until the last workspace is released); raises -32750 when nothing
// makes it.
KXLIB_API QWidget* WorkspaceWindow();
// The workspace window's unload path: GlobalUnload with the prompt; False
// cancels the closing. Otherwise clears MainForm.
KXLIB_API bool UnloadForm();


}  // namespace kxlib::Utility
