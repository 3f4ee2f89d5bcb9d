#include "ImageList.h"

#include <QPixmap>

namespace ui {

QImage maskedImage(const QImage& picture, uint32_t colorRef)
{
    if (picture.isNull()) return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF)) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    return image;
}

ImageList::ImageList(QObject* parent) : QObject(parent) {}

ImageList::~ImageList() = default;

void ImageList::add(const QString& key, const QImage& picture)
{
    QImage image = m_useMask ? maskedImage(picture, m_maskColor) : picture;
    for (Item& i : m_items)
        if (i.key == key) {
            i.image = image;
            emit changed();
            return;
        }
    m_items.push_back({key, image});
    emit changed();
}

const ImageList::Item* ImageList::item(const QString& key) const
{
    for (const Item& i : m_items)
        if (i.key == key) return &i;
    return nullptr;
}

bool ImageList::contains(const QString& key) const { return item(key) != nullptr; }

QImage ImageList::image(const QString& key) const
{
    const Item* i = item(key);
    return i ? i->image : QImage();
}

QIcon ImageList::icon(const QString& key) const
{
    const Item* i = item(key);
    return i && !i->image.isNull() ? QIcon(QPixmap::fromImage(i->image)) : QIcon();
}

QStringList ImageList::keys() const
{
    QStringList out;
    for (const Item& i : m_items) out << i.key;
    return out;
}

void ImageList::clear()
{
    m_items.clear();
    emit changed();
}

}  // namespace ui
