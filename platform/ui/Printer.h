#pragma once
// The printers of the process and the current one, as the library's
// procedures see them: the system's print queues (Qt's print support, in the
// order it lists them: device = queue name, port = its location), then the
// built-in "PDF File" on the port "FILE:", which writes a PDF document to a
// file the user names when the first page is drawn (PrinterSurface.h).
//
// The current printer is process-wide: at first use the system's default
// queue, else "PDF File". makeCurrent() switches it; the switch stays (a
// report made later takes its printer values from it). Paper size, paper
// bin and orientation belong to the current printer and are set on it; a
// switch of printer gives the new one its own default paper, the bin
// "Automatically Select" (7) and portrait.
//
// Paper sizes are the platform's device-mode paper ids (QPageSize's Windows
// ids: 1 Letter, 5 Legal, 7 Executive, 8 A3, 9 A4, 11 A5...); sizes without
// an id are left out. Metrics are in twips (1/1440 inch): width() and
// height() the paper as oriented, scaleWidth() and scaleHeight() its
// printable area. Text is measured with QFontMetricsF at the printer's
// resolution.
//
// A test replaces the printers with Printer::Scoped: no printer at all, one
// printer (a source giving a device, or none), or a list of printers of its
// own (the first current). defaultPrinter() keeps its name from the time
// there was no choice of printer: it is the current printer.
//
// Failure: nothing raises; no printer (or none reachable) is std::nullopt,
// and the paper setters ignore what the current printer cannot take apart
// from storing the value (the device-mode codes are not interpreted).
// Concurrency: user-interface thread only (the font database needs the
// application object).

#include "UiGlobal.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {

class PrinterSurface;

struct PrinterDevice {
    QString deviceName;
    QString portName;
    QStringList fonts;
    // The point size the printer uses for `family` asked at `points`.
    std::function<double(const QString& family, double points)> renderedSize;
    // The paper ids it offers (empty: Letter and A4) and its default paper
    // (0: Letter where the locale measures in inches, else A4).
    QList<int> paperSizes = {};
    int defaultPaperSize = 0;
    // Dots per inch of its pages.
    int resolution = 600;
    // The unprintable edge of the paper on every side, in twips.
    int edge = 0;
    // True for the built-in "PDF File".
    bool pdfFile = false;
};

// Paper sources and orientations as the device mode names them.
constexpr int kPaperBinAutomatic = 7;
constexpr int kOrientationPortrait = 1;
constexpr int kOrientationLandscape = 2;

class KXUI_API Printer {
public:
    using Source = std::function<std::optional<PrinterDevice>()>;

    // The current printer, or nullopt when no printer works.
    static std::optional<PrinterDevice> defaultPrinter();
    static std::optional<PrinterDevice> current() { return defaultPrinter(); }

    // Every printer in order: the system's queues, then "PDF File".
    static QList<PrinterDevice> printers();
    // The built-in PDF printer.
    static PrinterDevice pdfFile();

    // Makes the first printer with exactly this device name and port the
    // current one (names compared case-sensitively). False when there is
    // none; nothing changes then.
    static bool makeCurrent(const QString& deviceName, const QString& port);

    // The font families of the screen (the font database's).
    static QStringList screenFonts();
    // The desktop's ordinary font: the family its general font resolves to
    // ("DejaVu Sans" where the general font is the alias "Sans Serif"); the
    // fallback wherever a font a user or a document names is missing.
    static QString desktopFont();

    // The current printer's paper settings (0 each when no printer works).
    static int paperSize();
    static void setPaperSize(int id);
    static int paperBin();
    static void setPaperBin(int bin);
    static int orientation();
    static void setOrientation(int orientation);

    // The current printer's paper in twips, as oriented, and its printable
    // area (0 when no printer works).
    static double width();
    static double height();
    static double scaleWidth();
    static double scaleHeight();

    // Text measured on the current printer in twips (the screen's
    // resolution when no printer works).
    static double textWidth(const QFont& font, const QString& text);
    static double textHeight(const QFont& font, const QString& text);

    // The size of a paper id in twips, portrait (invalid: an empty size).
    static QSizeF paperTwips(int id);

    // The process's print job on the current printer (PrinterSurface.h).
    static PrinterSurface& job();

    // Replaces the printers while it lives; the previous ones (and the
    // previous current printer with its paper settings) come back on
    // destruction.
    class KXUI_API Scoped {
    public:
        explicit Scoped(Source source);
        explicit Scoped(QList<PrinterDevice> printers);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        struct Saved;
        Saved* m_saved;
    };
};

}  // namespace ui
