#include "LibraryPicture.h"

#include <com/Module.h>
#include <com/VbErrors.h>
#include <os/ResourceContainer.h>

#include <map>

namespace kxlib {

namespace {

const char kAnchor = 0;

}  // namespace

QString LibraryFile()
{
    return com::modulePath(&kAnchor);
}

QImage LoadLibraryPicture(int id, int type)
{
    static std::map<std::pair<int, int>, QImage> cache;
    const auto key = std::make_pair(type, id);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QImage image = ui::LoadResPicture(LibraryFile(), id, type);
    cache[key] = image;
    return image;
}

QImage LoadLibraryCursorPicture(int id)
{
    constexpr os::DWORD kCursorType = 12;  // a cursor group
    os::ResourceContainer resources;
    os::DWORD error = 0;
    if (!os::ResourceContainer::readFile(LibraryFile(), &resources, &error)) throw com::vbError(53);
    QByteArray bytes;
    if (!resources.find(kCursorType, os::DWORD(id), os::LANG_NEUTRAL, &bytes)) throw com::vbError(326);
    QImage image;
    if (!image.loadFromData(bytes)) throw com::vbError(481);
    return image;
}

}  // namespace kxlib
