#pragma once
// What the report engine measures on: the current printer when one works
// (ui::Printer), else the fixed no-printer figures (144 twips a character,
// 240 twips a line). Fonts are looked up as the library's font list does:
// among the families that both the screen and the current printer offer,
// the preferred one, else the alternate, else "MS Sans Serif", else the
// first (names compared without regard to case).
//
// Failure: none raises. Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QFont>
#include <QString>

#include <vector>

namespace kxlib::ReportPrinter {

KXLIB_API bool Working();
// The first of Preferred, Alternate, "MS Sans Serif" and the system's
// general font that the current printer (and the screen) has, in the
// printer's spelling; else the first font in the list (empty without fonts).
KXLIB_API QString FindFont(const QString& Preferred, const QString& Alternate);
// A font of a family at a size in points.
KXLIB_API QFont MakeFont(const QString& family, double points, bool bold);
// Widths and the height of "M", rounded to whole twips (a height).
KXLIB_API double TextWidth(const QFont& font, const QString& text);
KXLIB_API int32_t TextHeight(const QFont& font);
// The running sums of the printer's advances of a text's characters in a
// font (entry i: the width of the first i characters), the characters'
// advances measured once per font: a text column breaks a cell into lines
// by them instead of measuring every candidate line anew.
KXLIB_API void Advances(const QFont& font, const QString& text, std::vector<double>& prefix);

}  // namespace kxlib::ReportPrinter
