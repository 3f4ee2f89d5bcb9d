#include "Metrics.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {

QPalette palette()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::palette();
    return QPalette();
}

QScreen* primaryScreen()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QGuiApplication::primaryScreen();
    return nullptr;
}

}  // namespace

QColor sysColor(int index)
{
    const QPalette p = palette();
    switch (index) {
    case COLOR_SCROLLBAR: return p.color(QPalette::Button);
    case COLOR_BACKGROUND: return p.color(QPalette::Window);
    case COLOR_ACTIVECAPTION: return p.color(QPalette::Active, QPalette::Highlight);
    case COLOR_INACTIVECAPTION: return p.color(QPalette::Disabled, QPalette::Text);
    case COLOR_MENU: return p.color(QPalette::Window);
    case COLOR_WINDOW: return p.color(QPalette::Base);
    case COLOR_WINDOWFRAME: return p.color(QPalette::Shadow);
    case COLOR_MENUTEXT: return p.color(QPalette::WindowText);
    case COLOR_WINDOWTEXT: return p.color(QPalette::WindowText);
    case COLOR_CAPTIONTEXT: return p.color(QPalette::Active, QPalette::HighlightedText);
    case COLOR_HIGHLIGHT: return p.color(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return p.color(QPalette::HighlightedText);
    case COLOR_BTNFACE: return p.color(QPalette::Button);
    case COLOR_BTNSHADOW: return p.color(QPalette::Dark);
    case COLOR_GRAYTEXT: return p.color(QPalette::Disabled, QPalette::Text);
    case COLOR_BTNTEXT: return p.color(QPalette::ButtonText);
    case COLOR_INACTIVECAPTIONTEXT: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case COLOR_BTNHIGHLIGHT: return p.color(QPalette::Light);
    case COLOR_3DDKSHADOW: return p.color(QPalette::Shadow);
    case COLOR_3DLIGHT: return p.color(QPalette::Midlight);
    case COLOR_INFOTEXT: return p.color(QPalette::ToolTipText);
    case COLOR_INFOBK: return p.color(QPalette::ToolTipBase);
    default: return QColor(0, 0, 0);
    }
}

COLORREF GetSysColor(int index)
{
    return colorRef(sysColor(index));
}

QColor colorOf(COLORREF ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

COLORREF colorRef(const QColor& color)
{
    return COLORREF(color.red()) | (COLORREF(color.green()) << 8) | (COLORREF(color.blue()) << 16);
}

QColor TranslateColor(uint32_t oleColor)
{
    if ((oleColor & 0xFF000000u) == 0x80000000u) return sysColor(int(oleColor & 0xFF));
    return colorOf(oleColor & 0x00FFFFFFu);
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXVSCROLL && index != SM_CYHSCROLL) return 0;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

double logicalDpiX()
{
    QScreen* s = primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double logicalDpiY()
{
    QScreen* s = primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

double TwipsPerPixelX()
{
    return 1440.0 / logicalDpiX();
}

double TwipsPerPixelY()
{
    return 1440.0 / logicalDpiY();
}

// 2540 HIMETRIC to the inch.
double himetricToPixelsX(double himetric)
{
    return himetric * logicalDpiX() / 2540.0;
}

double himetricToPixelsY(double himetric)
{
    return himetric * logicalDpiY() / 2540.0;
}

double pixelsToHimetricX(double pixels)
{
    return pixels * 2540.0 / logicalDpiX();
}

double pixelsToHimetricY(double pixels)
{
    return pixels * 2540.0 / logicalDpiY();
}

int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode: to nearest, ties to even
}

namespace {

int64_t realTicks()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

ScopedTickSource::Source& tickSource()
{
    static ScopedTickSource::Source source;
    return source;
}

}  // namespace

int64_t tickMilliseconds()
{
    const ScopedTickSource::Source& source = tickSource();
    return source ? source() : realTicks();
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(tickMilliseconds());
}

ScopedTickSource::ScopedTickSource(Source source) : m_previous(std::move(tickSource()))
{
    tickSource() = std::move(source);
}

ScopedTickSource::~ScopedTickSource()
{
    tickSource() = std::move(m_previous);
}

void WaitPumping(int ms)
{
    const int64_t start = realTicks();
    while (realTicks() - start < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

QPoint GetCursorPos()
{
    return QCursor::pos();
}

QRect GetWindowRect(const QWidget* widget)
{
    if (!widget) return {};
    if (widget->isWindow()) return widget->frameGeometry();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace ui
