#include "LibraryPicture.h"

#include <com/Module.h>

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

}  // namespace kxlib
