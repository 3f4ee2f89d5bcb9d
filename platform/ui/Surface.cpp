#include "Surface.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

Surface::Surface()
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPointSizeF(8);
    // Text is drawn letter by letter as written: no ligatures, which would
    // stand for several letters in a printed or exported page.
    m_font.setStyleStrategy(QFont::PreferNoShaping);
}

Surface::~Surface() = default;

void Surface::setFontSize(double points)
{
    // A font needs a positive size; the smallest stands for anything below.
    m_font.setPointSizeF(std::max(points, 0.1));
}

QPointF Surface::toDevice(double x, double y) const
{
    const double k = dotsPerTwip();
    return {(x - m_scaleLeft) * k, (y - m_scaleTop) * k};
}

void Surface::line(double x1, double y1, double x2, double y2, std::optional<QColor> color)
{
    QPainter* p = painter();
    if (!p) return;
    QPen pen(color.value_or(m_foreColor));
    pen.setWidthF(std::max(1.0, m_drawWidth * 15.0 * dotsPerTwip()));
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void Surface::box(double x1, double y1, double x2, double y2, std::optional<QColor> color, bool filled)
{
    QPainter* p = painter();
    if (!p) return;
    const QRectF rect = QRectF(toDevice(x1, y1), toDevice(x2, y2)).normalized();
    const QColor c = color.value_or(m_foreColor);
    if (filled) {
        p->fillRect(rect, c);
        return;
    }
    QPen pen(c);
    pen.setWidthF(std::max(1.0, m_drawWidth * 15.0 * dotsPerTwip()));
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(rect);
}

double Surface::textWidth(const QString& text) const
{
    // Measured on a device of this surface's resolution.
    QImage probe(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dotsPerTwip() * 1440.0 / 0.0254));
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    return QFontMetricsF(m_font, &probe).horizontalAdvance(text) / dotsPerTwip();
}

double Surface::textHeight(const QString&) const
{
    QImage probe(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dotsPerTwip() * 1440.0 / 0.0254));
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    return QFontMetricsF(m_font, &probe).height() / dotsPerTwip();
}

void Surface::print(const QString& text, bool endLine)
{
    if (QPainter* p = painter()) {
        if (p->font() != m_font) p->setFont(m_font);
        if (p->pen().color() != m_foreColor || p->pen().style() != Qt::SolidLine) p->setPen(m_foreColor);
        const QPointF at = toDevice(m_currentX, m_currentY);
        const QFontMetricsF metrics = p->fontMetrics();
        p->drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
        const double advance = metrics.horizontalAdvance(text) / dotsPerTwip();
        const double height = metrics.height() / dotsPerTwip();
        if (endLine) {
            m_currentX = m_scaleLeft;
            m_currentY += height;
        } else {
            m_currentX += advance;
        }
        return;
    }
    if (endLine) {
        m_currentX = m_scaleLeft;
        m_currentY += textHeight(text);
    } else {
        m_currentX += textWidth(text);
    }
}

void Surface::cls()
{
    if (QPainter* p = painter()) {
        p->save();
        p->resetTransform();
        p->fillRect(QRectF(QPointF(0, 0), QSizeF(width() * dotsPerTwip(), height() * dotsPerTwip())), m_backColor);
        p->restore();
    }
    m_currentX = m_scaleLeft;
    m_currentY = m_scaleTop;
}

PictureSurface::PictureSurface(QSize pixels, int twipsPerPixel)
    : m_image(pixels, QImage::Format_RGB32), m_twipsPerPixel(std::max(1, twipsPerPixel))
{
    const int dpm = static_cast<int>(std::lround(1440.0 / m_twipsPerPixel / 0.0254));
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
    m_image.fill(Qt::white);
}

PictureSurface::~PictureSurface()
{
    if (m_painter) m_painter->end();
}

double PictureSurface::width() const { return double(m_image.width()) * m_twipsPerPixel; }
double PictureSurface::height() const { return double(m_image.height()) * m_twipsPerPixel; }

const QImage& PictureSurface::image()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    return m_image;
}

QPainter* PictureSurface::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return m_painter.get();
}

}  // namespace ui
