#pragma once
// Pictures among a library's resources (os/ResourceContainer.h), read from
// the file without loading the library:
//   vbResBitmap (0): a bitmap resource (RT_BITMAP) holding PNG or BMP bytes;
//   vbResIcon (1):   an icon, stored as image bytes under resource type 14.
// Throws com::Error: 53 (file not found) when the file cannot be read or
// carries no resources, 326 (resource not found) for a missing id, 481
// (invalid picture) for bytes that are no image, 5 for another type.

#include "UiGlobal.h"
#include <QImage>
#include <QString>

namespace ui {

constexpr int vbResBitmap = 0;
constexpr int vbResIcon = 1;

KXUI_API QImage LoadResPicture(const QString& file, int id, int type);

}  // namespace ui
