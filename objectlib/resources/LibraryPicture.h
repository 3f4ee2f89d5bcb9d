#pragma once
// The object library's own pictures, read from its resources (bitmaps on a
// magenta ground; the author icon). Pictures are read once and kept.
// Throws com::Error as ui::LoadResPicture does.

#include <Kxlib.h>

#include <ui/ResPicture.h>

#include <QImage>

namespace kxlib {

// Bitmap ids of the library.
constexpr int kBitmapSystemResources = 3;
constexpr int kBitmapClear = 14;
constexpr int kBitmapTextPage = 16;
constexpr int kBitmapFolder = 20;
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
constexpr int kBitmapRename = 60;
constexpr int kBitmapSaveAs = 61;
constexpr int kBitmapSearch = 63;
constexpr int kBitmapSubstitutionList = 69;
constexpr int kBitmapLiveUpdate = 112;
constexpr int kBitmapProblemsLit = 87;
constexpr int kBitmapProblemsUnlit = 88;
// The search windows' pictures.
constexpr int kBitmapUnchecked = 7;
constexpr int kBitmapChecked = 8;
constexpr int kBitmapCopy = 11;
constexpr int kBitmapCut = 12;
constexpr int kBitmapShowExcluded = 22;
constexpr int kBitmapExclude = 31;
constexpr int kBitmapPaste = 45;
constexpr int kBitmapInclude = 46;
constexpr int kBitmapRefreshView = 58;
constexpr int kBitmapSaveReplacements = 62;
constexpr int kBitmapSizeColumnsToFit = 66;
constexpr int kBitmapSortAscending = 67;
constexpr int kBitmapSortDescending = 68;
constexpr int kBitmapUndoReplacements = 74;
constexpr int kBitmapViewAll = 76;
constexpr int kBitmapViewCompleted = 77;
constexpr int kBitmapViewPending = 80;
constexpr int kBitmapViewReadOnly = 81;
constexpr int kBitmapViewUnmodified = 82;
constexpr int kBitmapStart = 90;
constexpr int kBitmapStop = 91;
constexpr int kBitmapPause = 92;
constexpr int kBitmapPencil = 94;
constexpr int kBitmapGroupLikeValues = 115;
constexpr int kBitmapNewSearchDesignView = 120;  // 96 x 96
constexpr int kBitmapNewSearchWizard = 121;      // 96 x 96
// Icon ids.
constexpr int kIconAuthor = 2;
constexpr int kIconProject = 4;
constexpr int kIconSearch = 6;
// Cursor ids (32 x 32, black on white; white is transparent).
constexpr int kCursorSplitter = 1;

KXLIB_API QImage LoadLibraryPicture(int id, int type = ui::vbResBitmap);
// A cursor of the library as a picture (black on a white ground that
// stands for the transparent part); error 326 when it is missing.
KXLIB_API QImage LoadLibraryCursorPicture(int id);
// The file the library's resources are read from.
KXLIB_API QString LibraryFile();

}  // namespace kxlib
