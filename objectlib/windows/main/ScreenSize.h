#pragma once
// The size in pixels of the screen that the start-up dialog and the about
// box centre themselves on: the primary screen's (1024 x 768 without one),
// or the size a test states.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <QSize>

namespace kxlib::ScreenSize {

KXLIB_API QSize Pixels();
// A test's screen size; an empty size puts the primary screen back.
KXLIB_API void SetForTests(QSize size);

// A length in pixels as twips with the screen's twips per pixel rounded to
// a whole number, and twips back to (rounded) pixels.
KXLIB_API int32_t TwipsX(int32_t pixels);
KXLIB_API int32_t TwipsY(int32_t pixels);
KXLIB_API int32_t PixelsX(double twips);
KXLIB_API int32_t PixelsY(double twips);
// The factors p (horizontal) and q (vertical): twips per pixel, rounded.
KXLIB_API int32_t P();
KXLIB_API int32_t Q();

// The window size of the two dialogs, in twips: `width` x `height` pixels,
// or 0.95 of the screen's width when it is narrower than `width` and 0.85
// of its height when it is lower than `height` (rounded to whole twips).
KXLIB_API QSize DialogTwips(int32_t width, int32_t height);

}  // namespace kxlib::ScreenSize
