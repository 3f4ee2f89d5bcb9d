#include "Printer.h"

#include <QFontDatabase>
#include <QPrinterInfo>

#include <cmath>
#include <utility>

namespace ui {

namespace {

double fontDatabaseSize(const QString& family, double points)
{
    if (QFontDatabase::isScalable(family)) return points;
    const QList<int> sizes = QFontDatabase::pointSizes(family);
    if (sizes.isEmpty()) return points;
    int nearest = sizes.first();
    for (int s : sizes)
        if (std::fabs(s - points) < std::fabs(nearest - points)) nearest = s;
    return nearest;
}

std::optional<PrinterDevice> systemPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty()) return std::nullopt;
    PrinterDevice device;
    device.deviceName = info.printerName();
    device.portName = info.location();
    device.fonts = QFontDatabase::families();
    device.renderedSize = fontDatabaseSize;
    return device;
}

Printer::Source& source()
{
    static Printer::Source s;
    return s;
}

}  // namespace

std::optional<PrinterDevice> Printer::defaultPrinter()
{
    return source() ? source()() : systemPrinter();
}

QStringList Printer::screenFonts()
{
    return QFontDatabase::families();
}

Printer::Scoped::Scoped(Source replacement) : m_previous(std::exchange(source(), std::move(replacement))) {}

Printer::Scoped::~Scoped()
{
    source() = std::move(m_previous);
}

}  // namespace ui
