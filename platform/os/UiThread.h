#pragma once
// The user-interface thread, and the debug-build check of code that relies on
// running on it.
//
// The user-interface thread is the thread of the application object when
// there is one, and the process's first thread while there is none (a test
// program or a tool that makes no application object).
//
// AssertUiThread(where): in a debug build (NDEBUG not defined) a call on any
// other thread ends the process, after writing "<where>: called outside the
// user-interface thread" to standard error; in an optimised build it does
// nothing. Code whose state is unguarded because only the user-interface
// thread reaches it calls it at its entry points, so that a call from a
// worker thread shows at once in the debug and sanitizer builds instead of as
// a rare race.
//
// Concurrency: both callable from any thread. No state of their own.

#include "OsGlobal.h"

namespace os {

// Whether the calling thread is the user-interface thread.
KXOS_API bool OnUiThread() noexcept;

// Ends the process with the message above (the failure of AssertUiThread).
[[noreturn]] KXOS_API void UiThreadViolated(const char* where) noexcept;

inline void AssertUiThread([[maybe_unused]] const char* where) noexcept
{
#ifndef NDEBUG
    if (!OnUiThread()) UiThreadViolated(where);
#endif
}

}  // namespace os
