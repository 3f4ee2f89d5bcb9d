#pragma once
// HelpViewer: the product's own window for the pages of a help set (a
// folder of HTML pages), used when the desktop has no browser to open them.
// One viewer serves the process: showing a page again replaces the page of
// the viewer already open and brings it to the front. Links between pages
// of the set are followed in the viewer; web and mail addresses go to the
// desktop's handler. Escape and Alt+F4 close it; closing deletes it.
//
// Failure: a page that cannot be read shows the viewer with its text
// saying so; nothing raises. Concurrency and lifetime: user-interface
// thread of a QApplication; the viewer lives until it is closed or the
// application ends.

#include "UiGlobal.h"

#include <QUrl>

class QWidget;

namespace ui {

// Shows the local page `page` (a file: address, fragment allowed) in the
// viewer and answers the viewer's window.
KXUI_API QWidget* ShowHelpPage(const QUrl& page);

// The viewer's window while one is open, else null.
KXUI_API QWidget* OpenHelpViewer();

// The page the open viewer shows (empty without a viewer).
KXUI_API QUrl HelpViewerPage();

}  // namespace ui
