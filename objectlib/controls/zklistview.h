#pragma once
// List-view utilities: item keys made from names, fitting the columns to the
// list's width, and the height a number of rows needs. Lengths in twips.
//
// lvwFitColumns keeps the first `fixedColumns` columns (by display position)
// and scales the others in proportion so that all fill the list's outer
// Width less 6 pixels, and less a vertical scroll bar when two or more rows
// overflow the list's height. A call while a fit is under way returns at
// once. More fixed columns than columns is an invalid argument.
// Errors are promoted with the context zklistview. UI thread only.

#include <Kxlib.h>

#include <ui/ListView.h>

namespace kxlib::zklistview {

KXLIB_API QString lvwEncodeKey(const QString& text);
KXLIB_API QString lvwDecodeKey(const QString& key);
KXLIB_API void lvwFitColumns(ui::ListView* listView, int32_t fixedColumns);
KXLIB_API int32_t lvwRequiredHeight(ui::ListView* listView, int32_t rows);

}  // namespace kxlib::zklistview
