#pragma once
// The request-pending message of the process: the caption and text that a
// program states for the notice shown when the user clicks into it while a
// call it made to another application has not returned. Every call of this
// runtime stays inside the process and returns before the user can click,
// so the notice is never shown; the texts are kept for whoever asks.
//
// Failure: nothing raises. Concurrency: any thread (one mutex).

#include "Types.h"

#include <QString>

namespace com {

KXCOM_API void SetRequestPendingMessage(const QString& caption, const QString& text);
// The texts last set; empty until then.
KXCOM_API QString RequestPendingCaption();
KXCOM_API QString RequestPendingText();

}  // namespace com
