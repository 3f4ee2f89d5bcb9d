#pragma once
// Window procedures for Qt widgets: the raw messages that a few windows
// take before Qt handles the event.
//
// Every widget has a procedure; its own (DefWidgetProc) lets Qt handle the
// event. SetWindowProc replaces it and returns the previous one; from then
// on an event filter on the widget turns these events into messages and
// calls the procedure:
//   window activation / deactivation -> WM_NCACTIVATE, then WM_ACTIVATE
//                                        (wParam 1 active, 0 inactive)
//   application active / inactive    -> WM_ACTIVATEAPP (wParam 1 / 0)
//   left press, release, double click -> WM_LBUTTONDOWN / UP / DBLCLK
//                                        (lParam x | y << 16, client pixels;
//                                        wParam MK_LBUTTON, with MK_SHIFT and
//                                        MK_CONTROL while those keys are held)
//   resize of a top-level window      -> WM_SIZING: wParam the edge code of
//                                        the moved edges (WMSZ_*), lParam a
//                                        token for SizingRect; a rectangle
//                                        the procedure changed is applied
//   the widget's destruction          -> WM_NCDESTROY (after which the
//                                        procedure is forgotten)
// When the procedure chain does not reach DefWidgetProc (through
// CallWindowProc) the message counts as processed and the event is consumed
// (for a mouse event: the widget never sees it).
// UI thread only.

#include "UiGlobal.h"
#include <QRect>

namespace ui {

using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_SIZING = 0x0214;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

constexpr int WMSZ_LEFT = 1;
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HWNDPARENT = -8;

// A window's own procedure: returns 0 and lets Qt handle the event.
KXUI_API LRESULT DefWidgetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The window's procedure (DefWidgetProc unless replaced); null for a handle
// that is no widget.
KXUI_API WNDPROC GetWindowProc(HWND hwnd);
// Installs a procedure and returns the previous one; null (and nothing
// changed) for a handle that is no widget or a null procedure.
KXUI_API WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
// Calls a procedure (the previous one of a chain).
KXUI_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once; returns its result and whether the
// chain reached DefWidgetProc.
KXUI_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* reachedDefault = nullptr);

// The owner of a top-level window (GWL_HWNDPARENT): the window stays above
// its owner, which never destroys it. 0 removes the owner. False when either
// handle is no widget (the owner may be 0).
KXUI_API bool SetWindowOwner(HWND hwnd, HWND owner);
// The owner's handle, or 0.
KXUI_API HWND GetWindowOwner(HWND hwnd);

// The rectangle (top-level geometry, screen pixels) of a WM_SIZING
// message's lParam; null for a token that is not current.
KXUI_API QRect* SizingRect(LPARAM token);
// Makes a sizing token for a rectangle (for tests that send WM_SIZING);
// valid until releaseSizingRect.
KXUI_API LPARAM makeSizingRect(QRect* rect);
KXUI_API void releaseSizingRect(LPARAM token);

}  // namespace ui
