#pragma once
// The default printer as the library's procedures see it: its device and
// port names, the font families it prints, and the size at which it renders
// a font asked for at a size. The system's printer comes from Qt's print
// support (the default print queue: device = queue name, port = its
// location); Qt prints with the fonts of the font database, so a working
// printer offers those families, and renders a scalable font at any size, a
// bitmap font at the nearest size it has.
//
// A test replaces the printer with Printer::Scoped (no printer, or a fake
// one with fonts and sizes of its own).
//
// Failure: nothing raises; no default printer (or none reachable) is
// std::nullopt. Concurrency: user-interface thread only (the font database
// needs the application object).

#include "UiGlobal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {

struct PrinterDevice {
    QString deviceName;
    QString portName;
    QStringList fonts;
    // The point size the printer uses for `family` asked at `points`.
    std::function<double(const QString& family, double points)> renderedSize;
};

class KXUI_API Printer {
public:
    using Source = std::function<std::optional<PrinterDevice>()>;

    // The default printer, or nullopt when no printer works.
    static std::optional<PrinterDevice> defaultPrinter();

    // The font families of the screen (the font database's).
    static QStringList screenFonts();

    // Replaces the default printer while it lives; the previous source comes
    // back on destruction.
    class KXUI_API Scoped {
    public:
        explicit Scoped(Source source);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Source m_previous;
    };
};

}  // namespace ui
