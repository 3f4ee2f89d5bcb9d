#pragma once
// Twips to pixels of the screen for the print windows' layout, at the
// screen's twips per pixel rounded to a whole number (15 at 96 dots per
// inch), as the windows' lengths were always measured.
// Concurrency: user-interface thread only.

#include <ui/Metrics.h>

#include <cmath>

namespace kxlib::printtwips {

inline double perPixelX()
{
    return std::round(ui::TwipsPerPixelX());
}

inline double perPixelY()
{
    return std::round(ui::TwipsPerPixelY());
}

inline int toPixelsX(double twips)
{
    return int(std::lround(twips / perPixelX()));
}

inline int toPixelsY(double twips)
{
    return int(std::lround(twips / perPixelY()));
}

}  // namespace kxlib::printtwips
