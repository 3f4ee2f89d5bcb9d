#pragma once
// DialogUnits: how much wider and taller a font draws than the dialog font
// the windows' twips layouts were designed for (MS Sans Serif 8 pt: its 52
// letters average 5.75 pixels, its lines are 13 pixels, at 96 dpi). A
// window laid out in design twips multiplies its twips by these factors, so
// that its texts fit whatever font this machine gives it, at any scale.
//
// Both factors are at least 1: a narrower font keeps the design's size.
// The factors are per font and dpi; nothing is cached. Use from the UI
// thread.

#include "UiGlobal.h"

class QFont;

namespace ui {

struct DialogScale {
    double x = 1.0;
    double y = 1.0;
};

KXUI_API DialogScale dialogScale(const QFont& font);

}  // namespace ui
