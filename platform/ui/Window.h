#pragma once
// The window model: every top-level window has a handle (an integer that
// ui issues), an owning process id, style bits, an owner, ordered children,
// a class name and a text.
//
// Two kinds of window share it:
//  - Qt widgets of our own process. handleOf() issues a handle for one;
//    walking the desktop's children gives every top-level widget of the
//    QApplication a handle. Their facts are read live from the widget:
//    process id getpid(); class name the Qt class ("QLineEdit"); text the
//    window title (a line edit's, button's or label's own text for a child);
//    style WS_POPUP for every window kind but a plain Qt::Window, WS_CAPTION
//    and WS_SYSMENU unless the widget is frameless or customised without
//    them, WS_VISIBLE, WS_DISABLED, WS_MINIMIZE, WS_CHILD for children, and
//    ES_PASSWORD for a line edit that hides its text. The children are the
//    widget's direct child widgets that are no windows, in Qt's order.
//  - Window records of stand-in host instances: lightweight windows made by
//    createWindow() with the facts given there and a message handler. They
//    belong to the instance's pseudo process id and are destroyed with all
//    their children when the instance ends.
//
// Order: the desktop's children (the top-level windows) run from the most
// recently created to the oldest, as Windows lists the top of the z-order
// first. A record's children keep the order of their creation.
//
// Posted messages are queued on the event pump (os/EventPump.h) and
// delivered later (a record's, or at once by runPostedMessages): to a
// record's handler (a record without one closes on WM_CLOSE and ignores
// the rest), or to a Qt widget as a Qt key event
// (WM_CHAR: a key press carrying the character, without modifiers, so that
// it is inserted whatever key is held; WM_KEYDOWN/WM_KEYUP: a press or
// release of the mapped key, with Shift/Ctrl/Alt from the key state of
// Keyboard.h, except Enter, which goes without modifiers so that it
// completes a dialog while a starter holds a key) or, for WM_CLOSE,
// QWidget::close(). A key event that
// the widget ignores goes on to its parents as Qt propagates it, so Enter
// in a dialog's line edit presses the dialog's default button.
//
// A logon dialog that a starter types into is found by its style (popup,
// caption, system menu) and its direct children in order: the last child
// with ES_PASSWORD is the password field, the last child without it the
// name field, whatever its kind. A stand-in host's Qt logon dialog
// therefore makes its name field the last child without ES_PASSWORD (its
// buttons and labels before the edits), as the fixture host does.
//
// Use from the UI thread.

#include "UiGlobal.h"
#include <QString>
#include <functional>

class QWidget;

namespace ui {

using MessageHandler = std::function<void(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)>;

struct WindowDescription {
    QString className;
    QString text;
    DWORD style = 0;
    HWND parent = 0;     // a child window (give WS_CHILD) of this window; 0: a top-level window
    HWND owner = 0;      // for a top-level window: its owner
    DWORD processId = 0;  // the owning (pseudo) process; 0: the parent's, or ours for a top-level window
    MessageHandler handler;
    int x = 0, y = 0, width = 0, height = 0;  // the window rectangle, in screen coordinates
    UINT id = 0;                              // a child's identifier (CREATESTRUCT.hMenu)
};

// A window rectangle: right and bottom exclusive.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// SetWindowPos.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Makes a window record; 0 when the parent or owner is no window, or when
// a CBT hook of the record's thread refuses it (WindowHook.h: the hooks
// see HCBT_CREATEWND once the record exists).
KXUI_API HWND createWindow(const WindowDescription& description);
// Activates a window record: its thread's CBT hooks see HCBT_ACTIVATE
// first. False when a hook refused it or hwnd names no record.
KXUI_API bool activateWindow(HWND hwnd);
// Delivers now, in order, the messages posted to a window record that have
// not been delivered yet (as a modal window's loop runs them); returns how
// many ran. They are not delivered again later.
KXUI_API int runPostedMessages(HWND hwnd);
// Destroys a window with its children and the windows it owns.
KXUI_API bool DestroyWindow(HWND hwnd);
KXUI_API bool SetWindowText(HWND hwnd, const QString& text);
KXUI_API void setMessageHandler(HWND hwnd, MessageHandler handler);

// The handle of a Qt widget (issued on first use; forgotten when it dies).
KXUI_API HWND handleOf(QWidget* widget);
// The widget of a handle, or null for a record or an unknown handle.
KXUI_API QWidget* widgetOf(HWND hwnd);

KXUI_API HWND GetDesktopWindow();
// The related window, or 0 when there is none (or hwnd is no window; the
// last error is then ERROR_INVALID_WINDOW_HANDLE).
KXUI_API HWND GetWindow(HWND hwnd, UINT cmd);
// GWL_STYLE gives the style bits; another index gives 0.
KXUI_API LONG GetWindowLong(HWND hwnd, int index);
// Returns the thread id (equal to the process id here: one UI thread per
// process) and stores the process id into *processId when given.
KXUI_API DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
// Joins the input state of two threads. Every window of ours lives on the
// one user-interface thread of the process (the instances of stand-in
// programs included), so the threads share their input state already:
// TRUE for any pair of thread ids, joining or detaching alike.
KXUI_API bool AttachThreadInput(DWORD attachingThread, DWORD attachedToThread, bool attach);
KXUI_API QString GetClassName(HWND hwnd);
KXUI_API QString GetWindowText(HWND hwnd);
KXUI_API bool IsWindow(HWND hwnd);
// Shows a window record in a state: SW_SHOWNORMAL and SW_RESTORE clear
// WS_MINIMIZE and WS_MAXIMIZE, SW_SHOWMINIMIZED and SW_MINIMIZE set
// WS_MINIMIZE, SW_SHOWMAXIMIZED sets WS_MAXIMIZE (each clearing the other);
// all but SW_HIDE set WS_VISIBLE, SW_HIDE clears it. Returns whether the
// window was visible before; false with ERROR_INVALID_WINDOW_HANDLE for a
// handle that names no window. A Qt top-level widget takes SW_RESTORE and
// SW_SHOWNORMAL only (shown, un-minimised and un-maximised; other commands
// leave it alone and give false); a window of another process is restored
// there (false when it did not answer).
KXUI_API bool ShowWindow(HWND hwnd, int command);
// Queues a message for the window (see above); false for no window.
// A window of another process (below) takes only WM_CLOSE, which is
// delivered there; any other message is refused (ERROR_ACCESS_DENIED).
KXUI_API bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The first top-level window whose class name and text equal the given
// ones without regard to case (a null text matches any), hidden windows
// included: first the windows of this process in the desktop's order, then
// the visible top-level windows that other processes of the user publish
// (TopLevelWindows.h). A window of another process gets a local handle (a
// window record of that process id, kept while it is published): restore
// (ShowWindow SW_RESTORE), raise (SetForegroundWindow) and WM_CLOSE reach
// it through its process; nothing else does. 0 when none matches.
KXUI_API HWND FindWindow(const QString& className, const QString& windowName);
// Brings a top-level window to the front and activates it: a widget's
// window is raised and activated, a window of another process is raised
// there, a record goes first among its siblings. False for no window or
// when the other process did not answer.
KXUI_API bool SetForegroundWindow(HWND hwnd);

// Geometry. GetWindowRect gives a record's rectangle, or a Qt window's
// frame; IsIconic and IsZoomed whether it is minimised or maximised (a
// record's WS_MINIMIZE or WS_MAXIMIZE). MoveWindow and SetWindowPos move
// and size window records only (false with ERROR_INVALID_WINDOW_HANDLE for
// a Qt widget or no window, as ShowWindow). SetWindowPos keeps what its
// flags say to keep (SWP_NOMOVE, SWP_NOSIZE, SWP_NOZORDER); without
// SWP_NOZORDER it puts the record first among its siblings for HWND_TOP,
// last for HWND_BOTTOM, else right after the sibling `insertAfter`
// (false when that is no sibling); SWP_SHOWWINDOW and SWP_HIDEWINDOW set
// and clear WS_VISIBLE.
KXUI_API bool GetWindowRect(HWND hwnd, RECT* rect);
KXUI_API bool IsIconic(HWND hwnd);
KXUI_API bool IsZoomed(HWND hwnd);
KXUI_API bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
KXUI_API bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

}  // namespace ui
