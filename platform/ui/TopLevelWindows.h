#pragma once
// The top-level windows that a process shows, published for the other
// processes of the same user, so that a program started a second time can
// find the first one's window, bring it back and close it.
//
// PublishTopLevelWindows writes the class, text and state of this
// process's visible top-level widgets to
//   <runtime>/kestrix/windows/<pid>        (JSON, replaced atomically)
// and listens on the local socket
//   <runtime>/kestrix/ui-<pid>
// where <runtime> is $XDG_RUNTIME_DIR (else Qt's runtime folder). Both
// folders are the user's own, mode 0700: a folder of another owner, or a
// symbolic link, is refused and nothing is published. From the first call
// on, every show, hide, title or state change of a top-level widget
// publishes the list again (at the next turn of the event loop), and the
// file and socket go when the application quits. A reader drops the files
// of processes that have ended.
//
// The socket carries one request a connection, a line "restore <handle>",
// "raise <handle>" or "close <handle>" naming a window of the published
// list, and answers "ok" or "no": restore un-minimises the window, raise
// brings it to the front, close posts it WM_CLOSE. Any other request, or a
// handle that is not published, is answered "no" and changes nothing.
// ui::FindWindow reads the published lists; the requests are sent by
// ShowWindow, SetForegroundWindow and PostMessage on the handle it gives,
// each waiting at most 2 s for the answer.
//
// Failure: nothing raises; PublishTopLevelWindows returns false when the
// folder or the socket cannot be made. Concurrency: user-interface thread
// of a QApplication only; the requests are served by its event loop.

#include "Window.h"

#include <functional>

namespace ui {

// Publishes this process's visible top-level windows now and keeps the
// list current from then on (see above).
KXUI_API bool PublishTopLevelWindows();
// <runtime>/kestrix: the folder of the published lists and the sockets.
KXUI_API QString publishedWindowsRoot();

namespace detail {

enum class RemoteVerb { Restore, Raise, Close };
// Carries a request to the window's process; true when it answered "ok".
using RemoteCommand = std::function<bool(RemoteVerb verb)>;

// A window record that stands for a window of another process.
KXUI_API HWND createRemoteWindow(const WindowDescription& description, RemoteCommand remote);
KXUI_API void updateRemoteWindow(HWND hwnd, const QString& text, DWORD style);
// The first published window of another live process that matches (null
// texts match any), as a local handle; 0 when none.
HWND findPublishedWindow(const QString& className, const QString& windowName);

}  // namespace detail

}  // namespace ui
