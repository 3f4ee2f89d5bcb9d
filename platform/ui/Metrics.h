#pragma once
// Screen metrics, system colours, time and pointer facts of the window
// layer, read live from Qt at each call:
//  - twips: 1440 per logical inch, so a pixel is 1440 / logical dpi twips
//    (15 on the offscreen platform's 96 dpi); HIMETRIC (hundredths of a
//    millimetre) converts at the same dpi. Without a screen 96 dpi is taken.
//  - system colours: the application palette at each call, as COLORREFs
//    (red in the low byte). Button face, highlight and shadow are the
//    palette's Button, Light and Dark roles.
//  - OLE colours: 0x800000nn stands for system colour nn.
// Use from the UI thread.

#include "UiGlobal.h"
#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

class QWidget;

namespace ui {

using COLORREF = uint32_t;

// System colour indices.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;

// The system colour of an index as a COLORREF; an unknown index gives 0.
KXUI_API COLORREF GetSysColor(int index);
// The same as a QColor.
KXUI_API QColor sysColor(int index);
// A COLORREF (0x00BBGGRR) as a QColor and back.
KXUI_API QColor colorOf(COLORREF ref);
KXUI_API COLORREF colorRef(const QColor& color);
// An OLE colour: a system colour for 0x800000nn, else the COLORREF itself.
KXUI_API QColor TranslateColor(uint32_t oleColor);

// Scroll-bar extents from the application style; other indices give 0.
KXUI_API int GetSystemMetrics(int index);

KXUI_API double logicalDpiX();
KXUI_API double logicalDpiY();
KXUI_API double TwipsPerPixelX();
KXUI_API double TwipsPerPixelY();
// HIMETRIC to pixels, unrounded.
KXUI_API double himetricToPixelsX(double himetric);
KXUI_API double himetricToPixelsY(double himetric);
KXUI_API double pixelsToHimetricX(double pixels);
KXUI_API double pixelsToHimetricY(double pixels);
// Rounds to the nearest whole number, halves to even, as the measured
// sizes of the controls are rounded.
KXUI_API int roundHalfEven(double value);

// Milliseconds of a monotonic clock since an arbitrary start. Any thread.
KXUI_API int64_t tickMilliseconds();
// The same clock wrapping at 2^32.
KXUI_API DWORD GetTickCount();
// Processes pending events until `ms` milliseconds have passed on the real
// clock (a ScopedTickSource does not shorten or stretch the wait).
KXUI_API void WaitPumping(int ms);

// Replaces the clock of tickMilliseconds and GetTickCount while it lives, so
// that a test moves time by hand and bounds what a procedure charges to a
// run without reading the wall clock; the previous source comes back on
// destruction. Sources nest; install and remove them on one thread while no
// other thread reads the clock.
class KXUI_API ScopedTickSource {
public:
    using Source = std::function<int64_t()>;
    explicit ScopedTickSource(Source source);
    ~ScopedTickSource();
    ScopedTickSource(const ScopedTickSource&) = delete;
    ScopedTickSource& operator=(const ScopedTickSource&) = delete;

private:
    Source m_previous;
};
// The pointer's screen position.
KXUI_API QPoint GetCursorPos();
// A widget's screen rectangle including its frame, right and bottom
// inclusive as the pointer test of the controls compares them.
KXUI_API QRect GetWindowRect(const QWidget* widget);

}  // namespace ui
