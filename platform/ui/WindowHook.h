#pragma once
// Thread hooks of the window layer: the CBT hook (WH_CBT) that a host's own
// code installs on its thread to watch its window records being created
// and activated.
//
// A hook belongs to one thread: a stand-in host instance's pseudo thread
// (os::GetCurrentThreadId() inside its HostInstanceScope, equal to its
// pseudo process id) or the calling thread. It sees only the window records
// of that thread, i.e. those whose process id equals the thread id
// (GetWindowThreadProcessId): the records an instance creates. Qt widgets,
// among them every box the product itself shows, never reach a hook. There
// are no global hooks (thread id 0 is refused).
//
// Events (the window layer raises them, Window.h):
//  - HCBT_CREATEWND: a record was made; wParam is its handle, lParam the
//    address of a creation record readable through the peek table
//    (os/PeekRecords.h) in its 32-bit layout: at offset 0 the address of a
//    CREATESTRUCT (lpCreateParams 0, hInstance 4, hMenu 8, hwndParent 12,
//    cy 16, cx 20, y 24, x 28, style 32, lpszName 36, lpszClass 40,
//    dwExStyle 44; the two texts are addresses of zero-terminated ANSI
//    texts), at offset 4 hwndInsertAfter (0). The records live for the
//    call only. A non-zero answer refuses the window: it is destroyed.
//  - HCBT_ACTIVATE: a record is being activated; wParam is its handle,
//    lParam 0. A non-zero answer refuses the activation.
// The newest hook of the thread is called first; it passes the event on
// with CallNextHookEx, or answers by itself.
//
// Failure behaviour: SetWindowsHookEx returns 0 and sets the last error
// (ERROR_INVALID_HOOK_FILTER for a kind other than WH_CBT,
// ERROR_INVALID_FILTER_PROC for no procedure, ERROR_INVALID_PARAMETER for
// thread 0 or a thread that is neither the caller's nor a running
// instance's); UnhookWindowsHookEx of an unknown handle returns false with
// ERROR_INVALID_HOOK_HANDLE. An instance's hooks go when it ends.
//
// Concurrency: hooks run on the thread that creates or activates the
// window (the UI thread); the table is locked, a hook is called unlocked,
// so a hook may unhook itself or install another.

#include "UiGlobal.h"

#include <functional>

namespace ui {

using LRESULT = intptr_t;
using HHOOK = uintptr_t;  // 0 is no hook

constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_ACTIVATE = 5;

constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;

using HOOKPROC = std::function<LRESULT(int code, WPARAM wParam, LPARAM lParam)>;

// `module` is not used (hooks of this process need none).
KXUI_API HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, void* module, DWORD threadId);
KXUI_API bool UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before `hook` on its thread; 0 when there is none.
KXUI_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// For the window layer: raises a CBT event on a thread's hooks and returns
// the answer (0 when the thread has none).
KXUI_API LRESULT callCbtHooks(DWORD threadId, int code, WPARAM wParam, LPARAM lParam);
KXUI_API bool hasCbtHooks(DWORD threadId);

}  // namespace ui
