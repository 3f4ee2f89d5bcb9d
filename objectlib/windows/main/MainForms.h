#pragma once
// What the start-up dialog and the about box share: running an event
// handler under the handler convention (an error context kxlib.<form>.
// <handler>, alerts and logging on; an error is logged, never raised), and
// the help keys every window sees before its controls: F1 alone opens the
// user's guide at the window's topic, Shift+F1 alone the problem log.
// Concurrency: user-interface thread only.

#include "../../Kxlib.h"

#include <QString>

#include <functional>

class QKeyEvent;

namespace kxlib::MainForms {

KXLIB_API void RunHandler(const QString& form, const QString& handler, const std::function<void()>& body);
// True when the key is F1 (with any modifiers): the caller looks no further.
KXLIB_API bool HelpKey(const QString& form, QKeyEvent* event, int32_t topic);

}  // namespace kxlib::MainForms
