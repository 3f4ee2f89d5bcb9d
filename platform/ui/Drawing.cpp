#include "Drawing.h"
#include "Metrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cstdlib>

namespace ui {

namespace {

// Bresenham's line; `includeEnd` decides the last pixel.
void plotLine(QPainter& p, QPoint a, QPoint b, const QColor& color, bool includeEnd)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        const bool atEnd = x == b.x() && y == b.y();
        if (atEnd && !includeEnd) break;
        p.fillRect(x, y, 1, 1, color);
        if (atEnd) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    p.restore();
}

QFontMetrics metricsOf(const QFont& font, QPaintDevice* device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

void drawPrefixText(QPainter& p, const PrefixText& t, int x, int y, const QColor& color)
{
    p.setPen(color);
    const QFontMetrics fm = p.fontMetrics();
    const int baseline = y + fm.ascent();
    p.drawText(x, baseline, t.text);
    if (t.underline >= 0 && t.underline < t.text.size()) {
        const int ux = x + fm.horizontalAdvance(t.text.left(t.underline));
        const int uw = fm.horizontalAdvance(t.text.mid(t.underline, 1));
        p.fillRect(ux, baseline + fm.underlinePos(), uw, std::max(1, fm.lineWidth()), color);
    }
}

}  // namespace

void LineTo(QPainter& p, QPoint from, QPoint to, const QColor& color)
{
    plotLine(p, from, to, color, false);
}

void drawLine(QPainter& p, QPoint from, QPoint to, const QColor& color)
{
    plotLine(p, from, to, color, true);
}

void drawBox(QPainter& p, QPoint c1, QPoint c2, const QColor& color)
{
    drawLine(p, c1, QPoint(c2.x(), c1.y()), color);
    drawLine(p, QPoint(c2.x(), c1.y()), c2, color);
    drawLine(p, c2, QPoint(c1.x(), c2.y()), color);
    drawLine(p, QPoint(c1.x(), c2.y()), c1, color);
}

PrefixText stripPrefix(const QString& caption)
{
    PrefixText out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != u'&') {
            out.text += c;
            continue;
        }
        if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            out.text += u'&';
            ++i;
            continue;
        }
        if (out.underline < 0 && i + 1 < caption.size()) out.underline = int(out.text.size());
    }
    return out;
}

QString accessKeyOf(const QString& caption)
{
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size()) return {};
    return caption.mid(at + 1, 1).toLower();
}

void DrawStateText(QPainter& p, const QString& caption, int x, int y, int width, int height, bool enabled,
                   const QColor& color)
{
    const PrefixText t = stripPrefix(caption);
    p.save();
    p.setClipRect(QRect(x, y, std::max(0, width) + 1, std::max(0, height)), Qt::IntersectClip);
    if (enabled) {
        drawPrefixText(p, t, x, y, color);
    } else {
        p.setClipRect(QRect(x, y, std::max(0, width) + 2, std::max(0, height) + 1), Qt::ReplaceClip);
        drawPrefixText(p, t, x + 1, y + 1, sysColor(COLOR_BTNHIGHLIGHT));
        drawPrefixText(p, t, x, y, sysColor(COLOR_BTNSHADOW));
    }
    p.restore();
}

void DrawStateImage(QPainter& p, const QImage& image, int x, int y, int width, int height,
                    const QColor& maskColor, bool useMask, bool enabled)
{
    if (image.isNull() || width <= 0 || height <= 0) return;
    QImage src = image.convertToFormat(QImage::Format_ARGB32);
    if (src.width() != width || src.height() != height) src = src.scaled(width, height);
    const QRgb mask = maskColor.rgb() & 0xFFFFFF;
    QImage out(width, height, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (enabled) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const QRgb px = src.pixel(i, j);
                if (useMask && (px & 0xFFFFFF) == mask) continue;
                out.setPixel(i, j, px | 0xFF000000u);
            }
        p.drawImage(x, y, out);
        return;
    }
    // Embossed: the dark pixels of the picture make the shape.
    const QRgb light = sysColor(COLOR_BTNHIGHLIGHT).rgb();
    const QRgb shadow = sysColor(COLOR_BTNSHADOW).rgb();
    QImage shape(width, height, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    QImage lift = shape;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const QRgb px = src.pixel(i, j);
            if (useMask && (px & 0xFFFFFF) == mask) continue;
            if (qGray(px) >= 128) continue;
            shape.setPixel(i, j, shadow);
            lift.setPixel(i, j, light);
        }
    p.drawImage(x + 1, y + 1, lift);
    p.drawImage(x, y, shape);
}

void DrawFocusRect(QPainter& p, const QRect& r)
{
    if (r.width() <= 0 || r.height() <= 0) return;
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    const int right = r.left() + r.width() - 1, bottom = r.top() + r.height() - 1;
    // Checkerboard dots: each edge pixel at most once, every other one.
    const int parity = (r.left() + r.top()) % 2;
    auto dot = [&](int x, int y) {
        if (((x + y) % 2 + 2) % 2 == (parity + 2) % 2) p.fillRect(x, y, 1, 1, white);
    };
    for (int x = r.left(); x <= right; ++x) {
        dot(x, r.top());
        if (bottom != r.top()) dot(x, bottom);
    }
    for (int y = r.top() + 1; y < bottom; ++y) {
        dot(r.left(), y);
        if (right != r.left()) dot(right, y);
    }
    p.restore();
}

void TextOut(QPainter& p, int x, int y, const QString& text, const QColor& color, const QRect& clip)
{
    p.save();
    if (clip.isValid()) p.setClipRect(clip, Qt::IntersectClip);
    p.setPen(color);
    p.drawText(x, y + p.fontMetrics().ascent(), text);
    p.restore();
}

int textWidth(const QFont& font, const QString& text, QPaintDevice* device)
{
    return metricsOf(font, device).horizontalAdvance(text);
}

int textHeight(const QFont& font, QPaintDevice* device)
{
    return metricsOf(font, device).height();
}

}  // namespace ui
