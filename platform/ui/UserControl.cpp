#include "UserControl.h"

#include "Metrics.h"
#include "ModalBroker.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace ui {

UserControl::UserControl(QWidget* parent) : QWidget(requireWindows(parent)) {}

UserControl::~UserControl() = default;

void UserControl::InitNew()
{
    InitProperties();
}

void UserControl::Load(const PropertyBag& bag)
{
    ReadProperties(bag);
}

PropertyBag UserControl::Save()
{
    PropertyBag bag;
    WriteProperties(bag);
    return bag;
}

void UserControl::setAmbientUserMode(bool on)
{
    if (m_userMode == on) return;
    m_userMode = on;
    AmbientChanged(QStringLiteral("UserMode"));
}

QString UserControl::DisplayName() const
{
    return m_hasDisplayName ? m_displayName : objectName();
}

void UserControl::setAmbientDisplayName(const QString& name)
{
    m_displayName = name;
    m_hasDisplayName = true;
    AmbientChanged(QStringLiteral("DisplayName"));
}

void UserControl::setAmbientDisplayAsDefault(bool on)
{
    if (m_displayAsDefault == on) return;
    m_displayAsDefault = on;
    AmbientChanged(QStringLiteral("DisplayAsDefault"));
}

double UserControl::Left() const
{
    return x() * TwipsPerPixelX();
}

double UserControl::Top() const
{
    return y() * TwipsPerPixelY();
}

double UserControl::Width() const
{
    return width() * TwipsPerPixelX();
}

double UserControl::Height() const
{
    return height() * TwipsPerPixelY();
}

void UserControl::setLeft(double twips)
{
    Move(twips, Top());
}

void UserControl::setTop(double twips)
{
    Move(Left(), twips);
}

void UserControl::setWidth(double twips)
{
    Move(Left(), Top(), twips, Height());
}

void UserControl::setHeight(double twips)
{
    Move(Left(), Top(), Width(), twips);
}

void UserControl::Move(double left, double top, double width, double height)
{
    const int px = int(std::lround(left / TwipsPerPixelX()));
    const int py = int(std::lround(top / TwipsPerPixelY()));
    const int pw = width < 0 ? this->width() : int(std::lround(width / TwipsPerPixelX()));
    const int ph = height < 0 ? this->height() : int(std::lround(height / TwipsPerPixelY()));
    setGeometry(px, py, pw, ph);
}

QString UserControl::TypeName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype at = name.lastIndexOf(QStringLiteral("::"));
    return at < 0 ? name : name.mid(at + 2);
}

void UserControl::SetAccessKeys(const QString& keys)
{
    for (QShortcut* s : m_shortcuts) delete s;
    m_shortcuts.clear();
    m_accessKeys = keys;
    for (QChar c : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(c.toUpper().unicode()))), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int code = c.toUpper().unicode();
        connect(shortcut, &QShortcut::activated, this, [this, code] { AccessKeyPress(code); });
        m_shortcuts.push_back(shortcut);
    }
}

int UserControl::vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int UserControl::vbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int UserControl::vbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

QImage& UserControl::beginPaint(const QColor& back)
{
    m_ownerDrawn = true;
    // The surface has the device's pixels (twice the control's size at a
    // ratio of 2) and is drawn on in the control's own coordinates, so that
    // lines and text come out sharp instead of scaled up.
    const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
    const QSize size(std::max(1, width()), std::max(1, height()));
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (m_surface.size() != pixels || m_surface.devicePixelRatio() != ratio) {
        m_surface = QImage(pixels, QImage::Format_RGB32);
        m_surface.setDevicePixelRatio(ratio);
    }
    m_surface.fill(back);
    return m_surface;
}

void UserControl::endPaint()
{
    update();
}

void UserControl::paintEvent(QPaintEvent* event)
{
    if (!m_ownerDrawn) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
}

}  // namespace ui
