#pragma once
// The application's mouse pointer as the windowing toolkit's screen object
// keeps it: one pointer code (0 default arrow, 1 arrow, 2 cross, 3 I-beam,
// 4 icon, 5 size, 6 size NE-SW, 7 size N-S, 8 size NW-SE, 9 size W-E,
// 10 up arrow, 11 hourglass, 12 no drop, 13 arrow and hourglass, 14 arrow
// and question mark, 15 size all) shown as one application override cursor.
// Code 0 shows no override (each widget's own cursor).
//
// Use from the UI thread. Without a QGuiApplication the code is still kept
// and read back, nothing is shown.

#include "UiGlobal.h"

namespace ui {

constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbIconPointer = 4;
constexpr int vbSizePointer = 5;
constexpr int vbSizeNESW = 6;
constexpr int vbSizeNS = 7;
constexpr int vbSizeNWSE = 8;
constexpr int vbSizeWE = 9;
constexpr int vbUpArrow = 10;
constexpr int vbHourglass = 11;
constexpr int vbNoDrop = 12;
constexpr int vbArrowHourglass = 13;
constexpr int vbArrowQuestion = 14;
constexpr int vbSizeAll = 15;

// The pointer code showing now.
KXUI_API int MousePointer();
// Shows the pointer of a code at once. A code outside 0..15 throws
// com::Error 380 (invalid property value) and changes nothing.
KXUI_API void SetMousePointer(int code);

}  // namespace ui
