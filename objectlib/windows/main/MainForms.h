#pragma once
// What the start-up dialog, the about box and the document windows share: running an event
// handler under the handler convention (an error context kxlib.<form>.
// <handler>, alerts and logging on; an error is logged, never raised), and
// the help keys every window sees before its controls: F1 alone opens the
// user's guide at the window's topic, Shift+F1 alone the problem log.
// Concurrency: user-interface thread only.

#include "../../Kxlib.h"

#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;

namespace ui {
class ToolEntries;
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

}  // namespace kxlib::MainForms
