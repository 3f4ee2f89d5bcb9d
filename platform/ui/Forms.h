#pragma once
// Forms: the loaded windows of the process's components, in the order in
// which they joined (their creation order). A window joins once, when it is
// made, and leaves by itself when it is destroyed; closing without
// destroying keeps it loaded, as a hidden form stays loaded.
//
// The global unload of the object library walks this list to unload every
// window but its main one, oldest first.
//
// A window of the product goes through dispose(): it is hidden at once and
// its delete is posted, so that no window is deleted inside one of its own
// events (the click of its menu, a key of its shortcut), whose delivery
// would go on in freed memory. Whoever drops its hold on a window calls it.
//
// Failure: nothing raises; joining null or a window already in the list
// does nothing. Concurrency: user-interface thread only.

#include "UiGlobal.h"

#include <QList>

class QWidget;

namespace ui {

class KXUI_API Forms {
public:
    // Adds a window at the end of the list (no-op when already there).
    static void join(QWidget* window);
    // Removes a window (no-op when not there).
    static void leave(QWidget* window);
    // The live windows, oldest first.
    static QList<QWidget*> all();
    static qsizetype count();
    // Hides the window and posts its delete (null does nothing). The window
    // stays loaded until the event loop runs the delete.
    static void dispose(QWidget* window);
};

}  // namespace ui
