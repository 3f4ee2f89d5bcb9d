#pragma once
// The ways out to the desktop that the library adds to zkwin32: the check
// that help pages can be shown, and the trash.
//
// Failure: VerifyHTMLHelpViewer promotes with the context
// Utility.VerifyHTMLHelpViewer (registry failures while reading the download
// address); SendFileToRecycleBin reports nothing.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QString>

namespace kxlib::Utility {

// True when web pages can be opened (xdg-open on the PATH, or an opener in
// the service root's UrlOpenerSlot). Otherwise asks whether to download a browser (Yes
// opens the address of the per-user value "BrowserDownloadURL") and
// returns False. The library's help requests do not ask it: a help set
// without a browser opens in the product's own viewer (zkwin32::ShowHelpFile).
KXLIB_API bool VerifyHTMLHelpViewer();

// The address that VerifyHTMLHelpViewer offers.
KXLIB_API QString BrowserDownloadURL();

// Moves a file to the desktop's trash (the freedesktop Trash of the file's
// volume), without asking; a file that cannot be moved stays.
KXLIB_API void SendFileToRecycleBin(const QString& Path);

}  // namespace kxlib::Utility
