#pragma once
// What the document editor windows (the interface editor, the filter
// editors) share: the library's pictures without failure, their button
// tools and menu bar made from rows, and the minimum size a dragged edge
// keeps (WM_SIZING).
// Failure: Picture answers a null image for a picture that cannot be read;
// the toolkit helpers raise what ui::Toolkit raises (an id used twice).
// Concurrency: user-interface thread only.

#include "../../Kxlib.h"

#include <ui/ResPicture.h>

#include <QImage>
#include <QString>

#include <functional>
#include <span>
#include <vector>

namespace ui {
class Toolkit;
}

namespace kxlib {
struct _ObjectType;
}

namespace kxlib::DocumentWindows {

// A picture of the library (a bitmap by default); null when unreadable.
KXLIB_API QImage Picture(int id, int type = ui::vbResBitmap);

// A button tool: id, caption (null: the window's own, see AddButtonTools),
// shortcut ("" none) and bitmap (0 none).
struct ToolRow {
    const char* id;
    const char* caption;
    const char* shortcut;
    int bitmap;
};
// A menu of the menu bar; "|" in its entries is a separator.
struct MenuRow {
    const char* id;
    const char* caption;
    std::vector<const char*> entries;
};

// Adds the button tools in order; `caption` gives the caption of a row
// without one.
KXLIB_API void AddButtonTools(ui::Toolkit* toolkit, std::span<const ToolRow> rows,
                              const std::function<QString(const char* id)>& caption);
// Adds the menu bar `name` with its menus in order.
KXLIB_API void AddMenuBar(ui::Toolkit* toolkit, const QString& name, std::span<const MenuRow> menus);

// Saves a document: a new one (isNew) under the name the user chooses in
// Save As starting from `name` (false, nothing done, when cancelled): then
// rename(chosen) and save(); one that is not new by save() alone; each
// under the hourglass pointer.
KXLIB_API bool SaveDocument(_ObjectType* type, bool isNew, const QString& name,
                            const std::function<void(const QString& chosen)>& rename, const std::function<void()>& save);
// The question before a document window closes: "Do you wish to save the
// new <type> '<name>'?" or "... your changes to <type> '<name>'?".
KXLIB_API QString SavePrompt(_ObjectType* type, bool isNew, const QString& name);

// WM_SIZING: keeps the dragged rectangle of lParam at least minWidth x
// minHeight pixels (no maximum); true when it changed the rectangle.
KXLIB_API bool ConstrainSizing(int32_t wParam, int32_t lParam, int minWidth, int minHeight);

}  // namespace kxlib::DocumentWindows
