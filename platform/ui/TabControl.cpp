#include "TabControl.h"

#include "ImageList.h"
#include "Metrics.h"
#include "UserControl.h"

#include <com/VbErrors.h>

#include <QMouseEvent>
#include <QTabBar>

namespace ui {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_selecting && index >= 0) emit TabClick(index + 1);
    });
}

TabControl::~TabControl() = default;

QWidget* TabControl::AddTab(const QString& key, const QString& caption, const QString& pictureKey, int tag)
{
    if (!key.isEmpty() && IndexOf(key))
        throw com::Error(com::vbErrorHResult(35602), QStringLiteral("Key is not unique in collection"));
    auto* panel = new QWidget;
    panel->setObjectName(key);
    m_tabs.push_back({key, pictureKey, tag});
    m_selecting = true;  // the first tab becomes current by itself
    addTab(panel, caption);
    m_selecting = false;
    refreshIcons();
    return panel;
}

int TabControl::IndexOf(const QString& key) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].key == key) return int(i) + 1;
    return 0;
}

int TabControl::checked(int index) const
{
    if (index < 1 || index > count()) throw com::vbError(9);
    return index - 1;
}

QString TabControl::Key(int index) const { return m_tabs[size_t(checked(index))].key; }
QString TabControl::Caption(int index) const { return tabText(checked(index)); }
void TabControl::SetCaption(int index, const QString& caption) { setTabText(checked(index), caption); }
QString TabControl::PictureKey(int index) const { return m_tabs[size_t(checked(index))].pictureKey; }

void TabControl::SetPictureKey(int index, const QString& pictureKey)
{
    m_tabs[size_t(checked(index))].pictureKey = pictureKey;
    refreshIcons();
}

int TabControl::Tag(int index) const { return m_tabs[size_t(checked(index))].tag; }
void TabControl::SetTag(int index, int tag) { m_tabs[size_t(checked(index))].tag = tag; }
QWidget* TabControl::Panel(int index) const { return widget(checked(index)); }

QString TabControl::SelectedKey() const
{
    return currentIndex() >= 0 ? m_tabs[size_t(currentIndex())].key : QString();
}

void TabControl::SelectTab(int index)
{
    const int i = checked(index);
    m_selecting = true;
    setCurrentIndex(i);
    m_selecting = false;
    emit TabClick(index);
}

void TabControl::SelectTab(const QString& key)
{
    const int index = IndexOf(key);
    if (!index) throw com::Error(com::vbErrorHResult(35601), QStringLiteral("Element not found"));
    SelectTab(index);
}

void TabControl::setImageList(ImageList* images)
{
    if (m_images) disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images) connect(images, &ImageList::changed, this, &TabControl::refreshIcons);
    refreshIcons();
}

void TabControl::refreshIcons()
{
    for (int i = 0; i < count(); ++i)
        setTabIcon(i, m_images ? m_images->icon(m_tabs[size_t(i)].pictureKey) : QIcon());
}

double TabControl::ClientWidth() const
{
    const QWidget* w = currentWidget();
    const int px = w ? w->width() : std::max(0, width() - 4);
    return px * TwipsPerPixelX();
}

double TabControl::ClientHeight() const
{
    const QWidget* w = currentWidget();
    const int px = w ? w->height() : std::max(0, height() - tabBar()->sizeHint().height() - 4);
    return px * TwipsPerPixelY();
}

bool TabControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPointF p = e->position();
        const int button = UserControl::vbButton(e->button());
        const int shift = UserControl::vbShift(e->modifiers());
        const float x = float(p.x() * TwipsPerPixelX()), y = float(p.y() * TwipsPerPixelY());
        if (event->type() == QEvent::MouseButtonPress) emit MouseDown(button, shift, x, y);
        else emit MouseUp(button, shift, x, y);
    }
    return QTabWidget::eventFilter(watched, event);
}

}  // namespace ui
