#include "ResPicture.h"

#include <com/VbErrors.h>
#include <os/ResourceContainer.h>

namespace ui {

namespace {

constexpr DWORD kIconType = 14;

}  // namespace

QImage LoadResPicture(const QString& file, int id, int type)
{
    if (type != vbResBitmap && type != vbResIcon) throw com::vbError(5);
    os::ResourceContainer resources;
    DWORD error = 0;
    if (!os::ResourceContainer::readFile(file, &resources, &error)) throw com::vbError(53);
    QByteArray bytes;
    const bool found = type == vbResBitmap ? resources.bitmap(DWORD(id), &bytes)
                                           : resources.find(kIconType, DWORD(id), os::LANG_NEUTRAL, &bytes);
    if (!found) throw com::vbError(326);
    QImage image;
    if (!image.loadFromData(bytes)) throw com::vbError(481);
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace ui
