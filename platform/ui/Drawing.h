#pragma once
// Pixel drawing helpers for the owner-drawn controls: whole-pixel
// coordinates, no antialiasing, the rules of the platform's line and state
// drawing:
//  - LineTo draws from its start up to, not including, its end pixel;
//    drawLine includes both ends.
//  - Text with "&" prefixes: the first single "&" is hidden and the
//    character after it underlined, "&&" shows one "&", later single "&"
//    are hidden.
//  - Disabled (embossed) state: a copy in button highlight at +1,+1, then
//    the shape in button shadow.
//  - Images with a mask colour leave the mask colour's pixels undrawn.
// The painter must paint on a QImage or widget; none of them raises.

#include "UiGlobal.h"
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QFont;
class QPaintDevice;

namespace ui {

// Horizontal, vertical or slanted one-pixel line from `from` up to, not
// including, `to`.
KXUI_API void LineTo(QPainter& p, QPoint from, QPoint to, const QColor& color);
// The same line including its end pixel.
KXUI_API void drawLine(QPainter& p, QPoint from, QPoint to, const QColor& color);
// A one-pixel outline through both corners, both included.
KXUI_API void drawBox(QPainter& p, QPoint corner1, QPoint corner2, const QColor& color);

// A caption's text without its prefix marks, and the index in that text of
// the underlined character (-1 for none).
struct PrefixText {
    QString text;
    int underline = -1;
};
KXUI_API PrefixText stripPrefix(const QString& caption);
// The access key of a caption: the lower-cased character after the first
// "&" (which may be "&" itself), empty when there is none.
KXUI_API QString accessKeyOf(const QString& caption);

// Prefix text at (x, y) (top-left of the text box), clipped to width x
// height from there; disabled draws it embossed, enabled in `color`.
KXUI_API void DrawStateText(QPainter& p, const QString& caption, int x, int y, int width, int height,
                            bool enabled, const QColor& color);
// An image at (x, y) scaled to width x height; with `useMask` the pixels of
// `maskColor` are left undrawn. Disabled draws it embossed: its non-mask
// pixels darker than the middle grey as a highlight copy at +1,+1 and a
// shadow shape.
KXUI_API void DrawStateImage(QPainter& p, const QImage& image, int x, int y, int width, int height,
                             const QColor& maskColor, bool useMask, bool enabled);
// A dotted rectangle that inverts every other pixel along its edges;
// right and bottom exclusive. Drawing it twice restores the pixels.
KXUI_API void DrawFocusRect(QPainter& p, const QRect& rect);
// Plain text with its top-left at (x, y), clipped to `clip`; transparent
// background.
KXUI_API void TextOut(QPainter& p, int x, int y, const QString& text, const QColor& color,
                      const QRect& clip = QRect());

// Text width in pixels of a font on a paint device (null: the screen).
KXUI_API int textWidth(const QFont& font, const QString& text, QPaintDevice* device = nullptr);
// The height of "M" in pixels of a font on a paint device (null: the screen).
KXUI_API int textHeight(const QFont& font, QPaintDevice* device = nullptr);

}  // namespace ui
