#pragma once
// The font list, the printer test, the toolbar options and the sizing of
// document windows: user-interface procedures of Utility used by most
// windows of the library.
//
// The font list holds the fonts that both the screen and the default
// printer offer (only the screen's while no printer works), names compared
// and sorted without regard to case. It is the instance of the FontList
// singleton row (a support-library Dictionary): start-up begins with an
// empty one, and every font call rebuilds it when the default printer
// (device or port) is not the one it was built for, or no printer works.
//
// Failure: a printer that cannot be reached is no error (screen fonts, no
// sizes); other failures are promoted with the context Utility.<procedure>.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <errors/Utility.h>

#include <com/Dispatch.h>
#include <ui/UiGlobal.h>

#include <QList>
#include <QString>

namespace ui {
class ToolBars;
}

namespace kxlib::Utility {

// The FontList row's factory: a new, empty list (not built yet).
KXLIB_API com::ComPtr<com::IDispatch> NewFontList();

// Rebuilds the font list when it is not current (see above).
KXLIB_API void LoadFonts();
// Preferred when listed, else Alternate, else "MS Sans Serif", else the
// first font of the list (empty when the list is).
KXLIB_API QString FindFont(const QString& Preferred, const QString& Alternate);
KXLIB_API int32_t GetFontCount();
// The name at a 0-based position; a position outside the list raises.
KXLIB_API QString GetFontName(int32_t Index);
// The sizes from Smallest to Largest at which the printer renders the font
// exactly (its read-back size rounded, halves up, equals the size asked);
// empty when no printer works.
KXLIB_API QList<int16_t> ListFontSizes(const QString& FontName, int16_t Smallest, int16_t Largest);
// Whether a default printer works.
KXLIB_API bool PrinterWorking();

// (InitWindowPos, which sizes a document window, is declared in Utility.h.)

// Applies Options.ShowToolTips to the control's tool-tip switch and
// Options.ShowToolBars to its toolbar "Standard", each only when it differs.
KXLIB_API void UpdateToolbars(ui::ToolBars* ToolBars);

}  // namespace kxlib::Utility
