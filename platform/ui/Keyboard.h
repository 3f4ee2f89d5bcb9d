#pragma once
// The key state of the stand-in desktop. keybd_event() presses and releases
// keys in it; GetAsyncKeyState() and GetKeyState() read it, so that a
// stand-in host instance sees a key that its starter holds down (Shift held
// while a host starts, for example). The state is process-wide and is not
// fed by the real keyboard. A key event reaches no window: windows receive
// keys only through posted messages (Window.h).

#include "UiGlobal.h"

class QKeyEvent;

namespace ui {

// Presses (flags without KEYEVENTF_KEYUP) or releases (KEYEVENTF_KEYUP) the
// virtual key `vk`. The left and right forms of Shift, Ctrl and Alt also
// count as the generic key.
KXUI_API void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extraInfo);
// The high bit (0x8000, a negative SHORT) is set while the key is down.
KXUI_API SHORT GetAsyncKeyState(int vk);
// As GetAsyncKeyState, and the low bit (1) toggles with every press.
KXUI_API SHORT GetKeyState(int vk);

// The platform's key code of a Qt key event (letters and digits their
// upper-case characters, function and editing keys their VK codes), as
// controls raise it in their KeyDown and KeyUp events.
KXUI_API int vbKeyCode(const QKeyEvent* event);

}  // namespace ui
