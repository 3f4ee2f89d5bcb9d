#include "Keyboard.h"

#include <QKeyEvent>

#include <array>
#include <atomic>

namespace ui {

namespace {

struct KeyState {
    std::array<std::atomic<bool>, 256> down{};
    std::array<std::atomic<bool>, 256> toggled{};
};

KeyState& keys()
{
    static KeyState k;
    return k;
}

bool isDown(int vk)
{
    if (vk < 0 || vk > 255) return false;
    auto& k = keys();
    switch (vk) {
    case VK_SHIFT: return k.down[VK_SHIFT] || k.down[VK_LSHIFT] || k.down[VK_RSHIFT];
    case VK_CONTROL: return k.down[VK_CONTROL] || k.down[VK_LCONTROL] || k.down[VK_RCONTROL];
    case VK_MENU: return k.down[VK_MENU] || k.down[VK_LMENU] || k.down[VK_RMENU];
    default: return k.down[size_t(vk)];
    }
}

}  // namespace

void keybd_event(BYTE vk, BYTE /*scan*/, DWORD flags, uintptr_t /*extraInfo*/)
{
    auto& k = keys();
    if (flags & KEYEVENTF_KEYUP) {
        k.down[vk] = false;
    } else {
        if (!k.down[vk]) k.toggled[vk] = !k.toggled[vk];
        k.down[vk] = true;
    }
}

SHORT GetAsyncKeyState(int vk) { return isDown(vk) ? SHORT(0x8000) : SHORT(0); }

SHORT GetKeyState(int vk)
{
    SHORT r = GetAsyncKeyState(vk);
    if (vk >= 0 && vk <= 255 && keys().toggled[size_t(vk)]) r = SHORT(r | 1);
    return r;
}

// The platform's key code of a Qt key: letters and digits are their
// upper-case characters; function and editing keys the VK codes.
int vbKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return k & 0xFFFF;
    }
}

}  // namespace ui
