#pragma once
// The object library's own pictures, read from its resources (bitmaps on a
// magenta ground; the author icon). Pictures are read once and kept.
// Throws com::Error as ui::LoadResPicture does.

#include "../Kxlib.h"

#include <ui/ResPicture.h>

#include <QImage>

namespace kxlib {

// Bitmap ids of the library.
constexpr int kBitmapClear = 14;
constexpr int kBitmapHelp = 23;
constexpr int kBitmapPrint = 47;
constexpr int kBitmapSaveAs = 61;
constexpr int kBitmapProblemsLit = 87;
constexpr int kBitmapProblemsUnlit = 88;
// Icon ids.
constexpr int kIconAuthor = 2;

KXLIB_API QImage LoadLibraryPicture(int id, int type = ui::vbResBitmap);
// The file the library's resources are read from.
KXLIB_API QString LibraryFile();

}  // namespace kxlib
