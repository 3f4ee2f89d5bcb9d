#pragma once
// The platform's key codes and shift state of a Qt key event, as the
// controls raise them to their hosts (13 Enter, 27 Escape, 38 Up, 40 Down,
// 112 F1; shift 1 Shift, 2 Ctrl, 4 Alt). Shift+Tab arrives from Qt as its
// own key (Backtab) and is reported as Tab with Shift.

#include <QKeyEvent>

#include <ui/UserControl.h>

namespace kxlib::keys {

constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyEscape = 27;
constexpr int vbKeyUp = 38;
constexpr int vbKeyDown = 40;
constexpr int vbKeyF1 = 112;
constexpr int vbKeyF2 = 113;
constexpr int vbKeyZ = 90;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

inline int code(const QKeyEvent* event)
{
    struct Pair {
        int qt, vb;
    };
    static constexpr Pair named[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, vbKeyTab}, {Qt::Key_Backtab, vbKeyTab}, {Qt::Key_Return, vbKeyReturn},
        {Qt::Key_Enter, vbKeyReturn}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_Escape, vbKeyEscape}, {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35}, {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, vbKeyUp}, {Qt::Key_Right, 39},
        {Qt::Key_Down, vbKeyDown}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
    };
    const int k = event->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    for (const Pair& p : named)
        if (p.qt == k) return p.vb;
    // Letters and digits share their codes; anything else keeps its low word.
    return k & 0xFFFF;
}

inline int shift(const QKeyEvent* event)
{
    int s = ui::UserControl::vbShift(event->modifiers());
    if (event->key() == Qt::Key_Backtab) s |= vbShiftMask;
    return s;
}

}  // namespace kxlib::keys
