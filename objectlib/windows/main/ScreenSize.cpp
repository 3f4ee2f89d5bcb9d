#include "ScreenSize.h"

#include <ui/Metrics.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace kxlib::ScreenSize {

namespace {

QSize& stated()
{
    static QSize size;
    return size;
}

}  // namespace

QSize Pixels()
{
    if (!stated().isEmpty()) return stated();
    if (QScreen* primary = QGuiApplication::primaryScreen()) return primary->geometry().size();
    return QSize(1024, 768);
}

void SetForTests(QSize size)
{
    stated() = size;
}

int32_t P()
{
    return int32_t(std::lround(ui::TwipsPerPixelX()));
}

int32_t Q()
{
    return int32_t(std::lround(ui::TwipsPerPixelY()));
}

int32_t TwipsX(int32_t pixels)
{
    return pixels * P();
}

int32_t TwipsY(int32_t pixels)
{
    return pixels * Q();
}

int32_t PixelsX(double twips)
{
    return int32_t(std::lround(twips / P()));
}

int32_t PixelsY(double twips)
{
    return int32_t(std::lround(twips / Q()));
}

QSize DialogTwips(int32_t width, int32_t height)
{
    const QSize screen = Pixels();
    const int32_t w = screen.width() < width ? int32_t(std::lround(0.95 * TwipsX(screen.width()))) : TwipsX(width);
    const int32_t h = screen.height() < height ? int32_t(std::lround(0.85 * TwipsY(screen.height()))) : TwipsY(height);
    return QSize(w, h);
}

}  // namespace kxlib::ScreenSize
