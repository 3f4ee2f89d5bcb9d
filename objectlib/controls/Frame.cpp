#include "Frame.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QMouseEvent>
#include <QPainter>

namespace kxlib {

namespace {

const QString kBorderStyle = QStringLiteral("BorderStyle");
const QString kCaption = QStringLiteral("Caption");

}  // namespace

Frame::Frame(QWidget* parent) : ui::UserControl(parent)
{
    handle(u"UserControl_Initialize", [&] {
        m_isShown = true;
        m_fontName = QStringLiteral("MS Sans Serif");
        m_fontSize = 8;
        m_fontBold = true;
    });
}

Frame::~Frame() = default;

void Frame::handle(QStringView name, const std::function<void()>& body)
{
    auto context =
        zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("Frame"), name.toString(), true, true);
    zkhandler::guard(u"Frame", name, body);
}

void Frame::setBorderStyle(int32_t style)
{
    zkhandler::guard(u"Frame", u"BorderStyle", [&] {
        m_borderStyle = style;
        PropertyChanged(kBorderStyle);
        Paint();
    });
}

void Frame::setCaption(const QString& caption)
{
    zkhandler::guard(u"Frame", u"Caption", [&] {
        m_caption = caption;
        PropertyChanged(kCaption);
        Paint();
    });
}

void Frame::setFontName(const QString& name)
{
    m_fontName = name;
}

void Frame::setFontSize(int32_t points)
{
    m_fontSize = points;
}

void Frame::setFontBold(bool bold)
{
    m_fontBold = bold;
}

void Frame::setMaskColor(int32_t color)
{
    m_maskColor = color;
}

void Frame::setUseMaskColor(bool use)
{
    m_useMaskColor = use;
}

void Frame::setPicture(const QImage& picture)
{
    zkhandler::guard(u"Frame", u"Picture", [&] {
        // The old picture goes first, so a failure below leaves none.
        m_picture = QImage();
        m_pictureWidth = 0;
        if (!picture.isNull()) {
            m_picture = picture;
            const double millimetres = ui::pixelsToHimetricX(picture.width()) / 100.0;
            m_pictureWidth = ui::roundHalfEven(millimetres * ui::logicalDpiX() / 25.4);
        }
        Paint();
    });
}

QImage* Frame::hdc()
{
    if (surface().isNull()) Paint();
    return const_cast<QImage*>(&surface());
}

void Frame::Refresh()
{
    zkhandler::guard(u"Frame", u"Refresh", [&] { Paint(); });
}

void Frame::Paint()
{
    handle(u"UserControl_Paint", [&] { render(); });
}

void Frame::render()
{
    QImage& surface = beginPaint(ui::sysColor(ui::COLOR_BTNFACE));
    {
        QPainter p(&surface);
        const QColor light = ui::sysColor(ui::COLOR_BTNHIGHLIGHT);
        const QColor shadow = ui::sysColor(ui::COLOR_BTNSHADOW);
        int x = 6;
        if (m_pictureWidth != 0) {
            ui::DrawStateImage(p, m_picture, 4, 4, m_picture.width(), m_picture.height(),
                               ui::colorOf(ui::COLORREF(m_maskColor)), m_useMaskColor, true);
            x = m_pictureWidth + 10;
        }
        if (!m_caption.isEmpty()) {
            QFont f(m_fontName);
            f.setPointSizeF(m_fontSize);
            f.setBold(m_fontBold);
            p.setFont(f);
            ui::TextOut(p, x - 1, 2, m_caption, light);
            ui::TextOut(p, x + 1, 4, m_caption, shadow);
            ui::TextOut(p, x, 3, m_caption, ui::sysColor(m_isShown ? ui::COLOR_ACTIVECAPTION : ui::COLOR_INACTIVECAPTION));
        }
        const int W = ScaleWidth() - 1, H = ScaleHeight() - 1;
        auto ring = [&](int inset, const QColor& leftTop, const QColor& rightBottom) {
            const int l = inset, t = inset, r = W - inset, b = H - inset;
            ui::LineTo(p, {l, b}, {l, t}, leftTop);
            ui::LineTo(p, {l, t}, {r, t}, leftTop);
            ui::LineTo(p, {r, t}, {r, b}, rightBottom);
            ui::LineTo(p, {r, b}, {l, b}, rightBottom);
        };
        switch (m_borderStyle) {
        case 1: ring(0, shadow, shadow); break;
        case 2: ring(0, light, shadow); break;
        case 3: ring(0, shadow, light); break;
        case 4:
            ring(0, light, shadow);
            ring(1, shadow, light);
            break;
        case 5:
            ring(0, shadow, light);
            ring(1, light, shadow);
            break;
        default: break;
        }
    }
    endPaint();
}

void Frame::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] {
        setCaption(DisplayName());
        setBorderStyle(2);
    });
}

void Frame::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] {
        m_borderStyle = com::vb::CLng(bag.ReadProperty(kBorderStyle));
        m_caption = com::vb::CStr(bag.ReadProperty(kCaption));
    });
}

void Frame::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] {
        bag.WriteProperty(kBorderStyle, int(m_borderStyle));
        bag.WriteProperty(kCaption, m_caption);
    });
}

void Frame::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { Paint(); });
}

void Frame::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] {
        if (UserMode()) m_isShown = true;
    });
}

void Frame::hideEvent(QHideEvent*)
{
    handle(u"UserControl_Hide", [&] {
        if (UserMode()) m_isShown = false;
    });
}

void Frame::raiseMouse(QMouseEvent* event, QStringView handler,
                       void (Frame::*signal)(int16_t, int16_t, float, float))
{
    handle(handler, [&] {
        const QPointF at = event->position();
        const int16_t button = int16_t(event->type() == QEvent::MouseMove ? vbButtons(event->buttons())
                                                                          : vbButton(event->button()));
        emit(this->*signal)(button, int16_t(vbShift(event->modifiers())), float(at.x() * ui::TwipsPerPixelX()),
                            float(at.y() * ui::TwipsPerPixelY()));
    });
}

void Frame::mousePressEvent(QMouseEvent* event)
{
    raiseMouse(event, u"UserControl_MouseDown", &Frame::MouseDown);
}

void Frame::mouseMoveEvent(QMouseEvent* event)
{
    raiseMouse(event, u"UserControl_MouseMove", &Frame::MouseMove);
}

void Frame::mouseReleaseEvent(QMouseEvent* event)
{
    raiseMouse(event, u"UserControl_MouseUp", &Frame::MouseUp);
}

}  // namespace kxlib
