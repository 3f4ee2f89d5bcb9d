#pragma once
// What the start-up dialog, the about box and the document windows share: running an event
// handler under the handler convention (an error context kxlib.<form>.
// <handler>, alerts and logging on; an error is logged, never raised), and
// the help keys every window sees before its controls: F1 alone opens the
// user's guide at the window's topic, Shift+F1 alone the problem log.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <ui/ResPicture.h>

#include <QImage>
#include <QString>

#include <functional>
#include <span>
#include <vector>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace ui {
class ToolEntries;
class Toolkit;
}

namespace kxlib {
class CommandButton;
class ProblemIndicator;
class StatusBar;
}

namespace kxlib::MainForms {

KXLIB_API void RunHandler(const QString& form, const QString& handler, const std::function<void()>& body);
// True when the key is F1 (with any modifiers): the caller looks no further.
KXLIB_API bool HelpKey(const QString& form, QKeyEvent* event, int32_t topic);
// Fills a bar's or a menu tool's entries from a row of tool ids in which
// "|" stands for a separator: the tools first, then each separator right
// after the tool before it (that tool's position read afresh). Raises what
// ui::ToolEntries raises for an id without a tool.
KXLIB_API void FillToolEntries(ui::ToolEntries* entries, const std::vector<const char*>& row);
// The help button (cmdHelp, "Help") and the problem indicator
// (ProblemIndicator, "Problem Log") at the left end of a window's status bar.
KXLIB_API void AddHelpAndIndicator(StatusBar* bar, CommandButton*& help, ProblemIndicator*& indicator);

// Key preview of a window: each key press meant for one of its widgets
// reaches `onKey` once, before the widget, however far the key then travels
// up the parents (an event filter of the application calls filter); onKey
// answers true to swallow the key.
class KXLIB_API KeyPreview {
public:
    bool filter(QWidget* window, QObject* watched, QEvent* event, const std::function<bool(QKeyEvent*)>& onKey);

private:
    const QEvent* m_last = nullptr;
    quint64 m_time = 0;
    int m_key = 0;
};

// A picture of the library's resources; a null image when it is missing.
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
// without one. Raises what ui::Toolkit raises (an id used twice).
KXLIB_API void AddButtonTools(ui::Toolkit* toolkit, std::span<const ToolRow> rows,
                              const std::function<QString(const char* id)>& caption);
// Adds the menu bar `name` with its menus in order.
KXLIB_API void AddMenuBar(ui::Toolkit* toolkit, const QString& name, std::span<const MenuRow> menus);

}  // namespace kxlib::MainForms
