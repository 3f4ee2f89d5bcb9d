#pragma once
// The object library's own pictures, read from its resources (bitmaps on a
// magenta ground; the author icon). Pictures are read once and kept.
// Throws com::Error as ui::LoadResPicture does.

#include "../Kxlib.h"

#include <ui/ResPicture.h>

#include <QImage>

namespace kxlib {

// Bitmap ids of the library.
constexpr int kBitmapSystemResources = 3;
constexpr int kBitmapClear = 14;
constexpr int kBitmapHelp = 23;
constexpr int kBitmapInterface = 24;
constexpr int kBitmapNew = 41;
constexpr int kBitmapObjectFilter = 42;
constexpr int kBitmapOpen = 44;
constexpr int kBitmapPrint = 47;
constexpr int kBitmapProject = 52;
constexpr int kBitmapProperties = 54;
constexpr int kBitmapPropertyFilter = 55;
constexpr int kBitmapRefreshCache = 57;
constexpr int kBitmapSaveAs = 61;
constexpr int kBitmapSearch = 63;
constexpr int kBitmapSubstitutionList = 69;
constexpr int kBitmapLiveUpdate = 112;
constexpr int kBitmapProblemsLit = 87;
constexpr int kBitmapProblemsUnlit = 88;
// Icon ids.
constexpr int kIconAuthor = 2;

KXLIB_API QImage LoadLibraryPicture(int id, int type = ui::vbResBitmap);
// The file the library's resources are read from.
KXLIB_API QString LibraryFile();

}  // namespace kxlib
