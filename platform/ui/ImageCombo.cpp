#include "ImageCombo.h"

#include "ImageList.h"

#include <com/VbErrors.h>

namespace ui {

namespace {
constexpr int kComboKeyRole = Qt::UserRole + 81;
constexpr int kImageRole = Qt::UserRole + 82;
}  // namespace

ImageCombo::ImageCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit Click(); });
}

ImageCombo::~ImageCombo() = default;

void ImageCombo::setImageList(ImageList* images)
{
    if (m_images) disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images) {
        connect(images, &ImageList::changed, this, &ImageCombo::refreshIcons);
        const QImage first = images->count() ? images->image(images->keys().front()) : QImage();
        if (!first.isNull()) setIconSize(first.size());
    }
    refreshIcons();
}

void ImageCombo::ClearItems()
{
    clear();
}

void ImageCombo::AddItem(const QString& key, const QString& text, const QString& imageKey)
{
    if (findData(key, kComboKeyRole, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        throw com::Error(com::vbErrorHResult(35602), QStringLiteral("Key is not unique in collection"));
    const QSignalBlocker quiet(this);  // adding to an empty box selects nothing yet
    addItem(m_images ? m_images->icon(imageKey) : QIcon(), text);
    setItemData(count() - 1, key, kComboKeyRole);
    setItemData(count() - 1, imageKey, kImageRole);
    if (count() == 1) setCurrentIndex(-1);
}

QString ImageCombo::KeyAt(int index) const { return itemData(index, kComboKeyRole).toString(); }

QString ImageCombo::SelectedKey() const { return currentIndex() >= 0 ? KeyAt(currentIndex()) : QString(); }

void ImageCombo::setSelectedKey(const QString& key)
{
    setCurrentIndex(findData(key, kComboKeyRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ImageCombo::refreshIcons()
{
    for (int i = 0; i < count(); ++i)
        setItemIcon(i, m_images ? m_images->icon(itemData(i, kImageRole).toString()) : QIcon());
}

}  // namespace ui
