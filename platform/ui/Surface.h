#pragma once
// Drawing surfaces in twips, with the drawing members of the toolkit's
// Printer object and picture box: an outer size (Width, Height) and an inner
// one (ScaleWidth, ScaleHeight), an origin (ScaleLeft, ScaleTop: the
// coordinate of the inner area's corner), colours, a pen width, one font,
// the current position, lines, boxes and text.
//
// Print(text, endLine) draws the text with its top at (CurrentX, CurrentY);
// continuing the line moves CurrentX by the text's width, ending it moves
// CurrentX back to ScaleLeft and CurrentY down by the text's height.
//
// Two kinds exist: PictureSurface over a QImage at the screen's twips per
// pixel (the preview sheet, tests, PNGs), and the print job of the current
// printer (PrinterSurface.h). isPrinter() tells them apart.
//
// Failure: drawing raises nothing; a job that could not start (the user
// cancelled the PDF file's name, the queue refused it) is abandoned and
// draws nothing. Concurrency: user-interface thread only.
// Lifetime: a picture lives as long as its owner holds it.

#include "UiGlobal.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace ui {

class KXUI_API Surface {
public:
    virtual ~Surface();

    virtual bool isPrinter() const = 0;

    // Outer and inner size in twips.
    virtual double width() const = 0;
    virtual double height() const = 0;
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;

    double scaleLeft() const { return m_scaleLeft; }
    void setScaleLeft(double v) { m_scaleLeft = v; }
    double scaleTop() const { return m_scaleTop; }
    void setScaleTop(double v) { m_scaleTop = v; }

    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& c) { m_foreColor = c; }
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& c) { m_backColor = c; }
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int w) { m_drawWidth = w; }

    QString fontName() const { return m_font.family(); }
    void setFontName(const QString& name) { m_font.setFamily(name); }
    double fontSize() const { return m_font.pointSizeF(); }
    void setFontSize(double points);
    bool fontBold() const { return m_font.bold(); }
    void setFontBold(bool b) { m_font.setBold(b); }
    bool fontItalic() const { return m_font.italic(); }
    void setFontItalic(bool b) { m_font.setItalic(b); }
    bool fontUnderline() const { return m_font.underline(); }
    void setFontUnderline(bool b) { m_font.setUnderline(b); }
    const QFont& font() const { return m_font; }

    double currentX() const { return m_currentX; }
    void setCurrentX(double v) { m_currentX = v; }
    double currentY() const { return m_currentY; }
    void setCurrentY(double v) { m_currentY = v; }

    // A line between two points (both ends drawn), in `color` or ForeColor.
    virtual void line(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt);
    // A box through two corners: outlined in `color` (or ForeColor), or
    // filled with it.
    virtual void box(double x1, double y1, double x2, double y2, std::optional<QColor> color, bool filled);
    // Text at the current position (see above).
    virtual void print(const QString& text, bool endLine);

    // Text measured in this surface's font, in twips.
    virtual double textWidth(const QString& text) const;
    virtual double textHeight(const QString& text) const;

    // Fills the surface with BackColor and sets the position to the origin.
    void cls();

protected:
    Surface();
    // The painter to draw with (started on demand), or null when nothing
    // can be drawn; device dots per twip.
    virtual QPainter* painter() = 0;
    virtual double dotsPerTwip() const = 0;
    // The device point of a coordinate.
    QPointF toDevice(double x, double y) const;

    QFont m_font;

private:
    double m_scaleLeft = 0, m_scaleTop = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    int m_drawWidth = 1;
    double m_currentX = 0, m_currentY = 0;
};

// A picture over a QImage of a size in pixels, at the screen's twips per
// pixel (1440 / 96 = 15): Width = ScaleWidth = pixels × 15.
class KXUI_API PictureSurface : public Surface {
public:
    explicit PictureSurface(QSize pixels, int twipsPerPixel = 15);
    ~PictureSurface() override;

    bool isPrinter() const override { return false; }
    double width() const override;
    double height() const override;
    double scaleWidth() const override { return width(); }
    double scaleHeight() const override { return height(); }

    // The drawing so far (the painter is ended for the read).
    const QImage& image();

protected:
    QPainter* painter() override;
    double dotsPerTwip() const override { return 1.0 / m_twipsPerPixel; }

private:
    QImage m_image;
    int m_twipsPerPixel;
    std::unique_ptr<QPainter> m_painter;
};

}  // namespace ui
