#pragma once
// Stand-in for the about box window until its own class is built: one
// window per process, 750 by 500 pixels (at most 95 % of the screen's width
// and 85 % of its height), centred, titled ProductInfo.Title, with a
// welcome text, the licence agreement and a Close button; shown modeless
// and owned by the window that asked for it.
//
// Failure: what reading the product information raises reaches the caller.
// Concurrency: user-interface thread only.
// Lifetime: the window lives until it is closed; it joins ui::Forms.

#include "../../Kxlib.h"

#include <ui/UiGlobal.h>

class QWidget;

namespace kxlib {

// Shows the about box owned by hWndParent (0: no owner) and returns at once.
KXLIB_API void ShowPendingAboutBox(ui::HWND hWndParent);
// The about box while it is open; null otherwise.
KXLIB_API QWidget* PendingAboutBox();

}  // namespace kxlib
