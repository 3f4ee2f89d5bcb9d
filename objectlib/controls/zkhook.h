#pragma once
// zkhook: routes the raw messages of registered windows to message sinks.
//
// A table of at most 256 registrations (window handle, sink, the window's
// previous procedure), filled from position 0 in the order of registration.
// Registering subclasses the window with WindowProc; every message of that
// window then goes to its sink first (see IWindowProc.h). The table holds
// its sink alive until the registration is removed, so a form that is its
// own sink removes its registration at WM_NCDESTROY.
//
//  - A 257th registration leaves the window as it is and logs a run-time
//    error in the problem log (no alert).
//  - An error a sink raises is logged in the problem log with alerts off,
//    and the message then passes to the window's previous procedure as if
//    the sink had not processed it.
//  - The previous procedure is read before the sink runs, so a sink may
//    remove its own registration while it handles a message.
// UI thread only; no lock.

#include <Kxlib.h>
#include "IWindowProc.h"

#include <com/Unknown.h>
#include <ui/WindowProc.h>

namespace kxlib::zkhook {

constexpr int32_t kMaxRegistrations = 256;

KXLIB_API void EnableWindowProc(ui::HWND hWnd, const com::ComPtr<_IWindowProc>& Sink);
KXLIB_API void DisableWindowProc(ui::HWND hWnd);
// The shared procedure of every registered window.
KXLIB_API ui::LRESULT WindowProc(ui::HWND hWnd, ui::UINT iMsg, ui::WPARAM wParam, ui::LPARAM lParam);

// The registered handles in table order (for diagnostics and tests).
KXLIB_API std::vector<ui::HWND> Registrations();

}  // namespace kxlib::zkhook
