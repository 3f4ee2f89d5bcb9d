#include "Printer.h"

#include "PrinterSurface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageSize>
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

// The font families, once a GUI application exists (the font database
// needs one); none before.
QStringList familiesIfAny()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QFontDatabase::families() : QStringList();
}

int localeDefaultPaper()
{
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 9;
}

PrinterDevice fromInfo(const QPrinterInfo& info)
{
    PrinterDevice device;
    device.deviceName = info.printerName();
    device.portName = info.location();
    device.fonts = familiesIfAny();
    device.renderedSize = fontDatabaseSize;
    for (const QPageSize& size : info.supportedPageSizes())
        if (const int id = size.windowsId(); id > 0 && !device.paperSizes.contains(id)) device.paperSizes << id;
    const int id = info.defaultPageSize().windowsId();
    device.defaultPaperSize = id > 0 ? id : 0;
    device.resolution = 600;
    device.edge = 0;
    return device;
}

// The printers in use and the current one with its paper settings.
struct World {
    bool scoped = false;
    bool listed = false;  // the system's list was read (unscoped)
    Printer::Source source;  // a scoped single source
    QList<PrinterDevice> list;
    bool sourced = false;  // the list comes from `source` at every look-up
    int current = -1;      // index into list; -1: not chosen yet
    int paperSize = 0, paperBin = kPaperBinAutomatic, orientation = kOrientationPortrait;
};

World& world()
{
    static World w;
    return w;
}

int defaultPaperOf(const PrinterDevice& d)
{
    if (d.defaultPaperSize > 0) return d.defaultPaperSize;
    return localeDefaultPaper();
}

void resetPaper(World& w)
{
    w.paperBin = kPaperBinAutomatic;
    w.orientation = kOrientationPortrait;
    w.paperSize = w.current >= 0 && w.current < w.list.size() ? defaultPaperOf(w.list[w.current]) : 0;
}

void refresh(World& w)
{
    if (w.sourced) {
        std::optional<PrinterDevice> d = w.source ? w.source() : std::nullopt;
        const bool same = d && !w.list.isEmpty() && w.list[0].deviceName == d->deviceName &&
                          w.list[0].portName == d->portName;
        if (!d) {
            w.list.clear();
            w.current = -1;
        } else if (!same) {
            w.list = {*d};
            w.current = 0;
            resetPaper(w);
        } else {
            w.list[0] = *d;
        }
        return;
    }
    if (w.scoped) return;
    if (w.listed) {
        // Listed before the application existed: the fonts come now.
        if (!w.list.isEmpty() && w.list.back().fonts.isEmpty())
            for (PrinterDevice& d : w.list)
                if (d.fonts.isEmpty()) d.fonts = familiesIfAny();
        return;
    }
    w.listed = true;
    w.list.clear();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (!info.isNull() && !info.printerName().isEmpty()) w.list << fromInfo(info);
    w.list << Printer::pdfFile();
    const QString def = QPrinterInfo::defaultPrinterName();
    w.current = static_cast<int>(w.list.size()) - 1;
    for (int i = 0; i < w.list.size(); ++i)
        if (!def.isEmpty() && w.list[i].deviceName == def && !w.list[i].pdfFile) {
            w.current = i;
            break;
        }
    resetPaper(w);
}

const PrinterDevice* currentDevice()
{
    World& w = world();
    refresh(w);
    return w.current >= 0 && w.current < w.list.size() ? &w.list[w.current] : nullptr;
}

QImage& measuringImage(int dpi)
{
    static QImage image(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    if (image.dotsPerMeterX() != dpm) {
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    return image;
}

int measuringResolution()
{
    const PrinterDevice* d = currentDevice();
    return d ? d->resolution : 96;
}

}  // namespace

std::optional<PrinterDevice> Printer::defaultPrinter()
{
    const PrinterDevice* d = currentDevice();
    return d ? std::optional<PrinterDevice>(*d) : std::nullopt;
}

QList<PrinterDevice> Printer::printers()
{
    World& w = world();
    refresh(w);
    return w.list;
}

PrinterDevice Printer::pdfFile()
{
    PrinterDevice device;
    device.deviceName = QStringLiteral("PDF File");
    device.portName = QStringLiteral("FILE:");
    device.fonts = familiesIfAny();
    device.renderedSize = [](const QString&, double points) { return points; };
    device.paperSizes = {1, 5, 7, 8, 9, 11};
    device.defaultPaperSize = localeDefaultPaper();
    device.resolution = 1440;
    device.edge = 0;
    device.pdfFile = true;
    return device;
}

bool Printer::makeCurrent(const QString& deviceName, const QString& port)
{
    World& w = world();
    refresh(w);
    for (int i = 0; i < w.list.size(); ++i) {
        if (w.list[i].deviceName == deviceName && w.list[i].portName == port) {
            if (i != w.current) {
                w.current = i;
                resetPaper(w);
            }
            return true;
        }
    }
    return false;
}

QStringList Printer::screenFonts()
{
    return QFontDatabase::families();
}

QString Printer::desktopFont()
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QString resolved = QFontInfo(general).family();
    return resolved.isEmpty() ? general.family() : resolved;
}

int Printer::paperSize() { return currentDevice() ? world().paperSize : 0; }
void Printer::setPaperSize(int id)
{
    if (currentDevice()) world().paperSize = id;
}
int Printer::paperBin() { return currentDevice() ? world().paperBin : 0; }
void Printer::setPaperBin(int bin)
{
    if (currentDevice()) world().paperBin = bin;
}
int Printer::orientation() { return currentDevice() ? world().orientation : 0; }
void Printer::setOrientation(int orientation)
{
    if (currentDevice() && (orientation == kOrientationPortrait || orientation == kOrientationLandscape))
        world().orientation = orientation;
}

QSizeF Printer::paperTwips(int id)
{
    const QPageSize size = QPageSize::id(id);
    if (!size.isValid() || id <= 0) return {};
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {std::round(mm.width() * 1440.0 / 25.4), std::round(mm.height() * 1440.0 / 25.4)};
}

namespace {

QSizeF currentPaper()
{
    const PrinterDevice* d = currentDevice();
    if (!d) return {};
    QSizeF paper = Printer::paperTwips(world().paperSize);
    if (paper.isEmpty()) paper = Printer::paperTwips(defaultPaperOf(*d));
    if (world().orientation == kOrientationLandscape) paper.transpose();
    return paper;
}

int currentEdge()
{
    const PrinterDevice* d = currentDevice();
    return d ? d->edge : 0;
}

}  // namespace

double Printer::width() { return currentPaper().width(); }
double Printer::height() { return currentPaper().height(); }
double Printer::scaleWidth() { return currentDevice() ? width() - 2.0 * currentEdge() : 0; }
double Printer::scaleHeight() { return currentDevice() ? height() - 2.0 * currentEdge() : 0; }

namespace {

// The metrics of the font last measured: a report measures thousands of
// texts in one font before it changes.
const QFontMetricsF& metricsOf(const QFont& font, int dpi)
{
    struct Last {
        QFont font;
        int dpi = 0;
        std::optional<QFontMetricsF> metrics;
    };
    static Last last;
    if (!last.metrics || last.dpi != dpi || !(last.font == font)) {
        last.font = font;
        last.dpi = dpi;
        last.metrics.emplace(font, &measuringImage(dpi));
    }
    return *last.metrics;
}

}  // namespace

double Printer::textWidth(const QFont& font, const QString& text)
{
    const int dpi = measuringResolution();
    return metricsOf(font, dpi).horizontalAdvance(text) * 1440.0 / dpi;
}

double Printer::textHeight(const QFont& font, const QString& text)
{
    const int dpi = measuringResolution();
    const QFontMetricsF& metrics = metricsOf(font, dpi);
    const int lines = std::max<int>(1, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    return metrics.height() * lines * 1440.0 / dpi;
}

PrinterSurface& Printer::job()
{
    static PrinterSurface surface;
    return surface;
}

struct Printer::Scoped::Saved {
    World world;
};

Printer::Scoped::Scoped(Source source) : m_saved(new Saved{world()})
{
    World& w = world();
    w = World{};
    w.scoped = true;
    w.sourced = true;
    w.source = std::move(source);
}

Printer::Scoped::Scoped(QList<PrinterDevice> printers) : m_saved(new Saved{world()})
{
    World& w = world();
    w = World{};
    w.scoped = true;
    w.list = std::move(printers);
    w.current = w.list.isEmpty() ? -1 : 0;
    resetPaper(w);
}

Printer::Scoped::~Scoped()
{
    world() = std::move(m_saved->world);
    delete m_saved;
}

}  // namespace ui
