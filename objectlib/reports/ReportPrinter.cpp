#include "ReportPrinter.h"

#include <ui/Printer.h>

#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace kxlib::ReportPrinter {

namespace {

struct FontCache {
    QString key;
    QStringList fonts;  // sorted without regard to case
    QHash<QString, QString> byLower;
};

FontCache& cache()
{
    static FontCache c;
    return c;
}

const FontCache& currentFonts()
{
    const std::optional<ui::PrinterDevice> printer = ui::Printer::current();
    const QString key = printer ? printer->deviceName + QChar(0) + printer->portName +
                                      QString::number(printer->fonts.size())
                                : QStringLiteral("-");
    FontCache& c = cache();
    if (c.key == key && !c.fonts.isEmpty()) return c;
    c = FontCache{};
    c.key = key;
    QHash<QString, QString> screen;
    for (const QString& f : ui::Printer::screenFonts()) screen.insert(f.toLower(), f);
    if (printer && !printer->fonts.isEmpty()) {
        for (const QString& f : printer->fonts)
            if (screen.contains(f.toLower()) && !c.byLower.contains(f.toLower())) c.byLower.insert(f.toLower(), screen.value(f.toLower()));
    } else {
        c.byLower = screen;
    }
    c.fonts = c.byLower.values();
    std::sort(c.fonts.begin(), c.fonts.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return c;
}

}  // namespace

bool Working()
{
    return ui::Printer::current().has_value();
}

QString FindFont(const QString& Preferred, const QString& Alternate)
{
    const FontCache& c = currentFonts();
    // The last resort is the system's own dialog font, as "MS Sans Serif"
    // is on Windows: here the desktop's general font. Without it a report
    // would take whichever font sorts first, and its layout would follow
    // the fonts a machine happens to have.
    const QString systemFont = ui::Printer::desktopFont();
    for (const QString& name : {Preferred, Alternate, QStringLiteral("MS Sans Serif"), systemFont}) {
        const auto it = c.byLower.constFind(name.toLower());
        if (it != c.byLower.constEnd()) return it.value();
    }
    return c.fonts.isEmpty() ? QString() : c.fonts.first();
}

QFont MakeFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(std::max(points, 0.1));
    font.setBold(bold);
    // A report shows names and values as they are: no ligature may stand
    // for their letters (a PDF's "fi" would then not be found as "fi").
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double TextWidth(const QFont& font, const QString& text)
{
    if (!Working()) return 144.0 * text.size();
    return ui::Printer::textWidth(font, text);
}

void Advances(const QFont& font, const QString& text, std::vector<double>& prefix)
{
    struct Cache {
        QFont font;
        int resolution = -1;
        bool valid = false;
        QHash<char16_t, double> advance;
    };
    static Cache cache;
    const std::optional<ui::PrinterDevice> printer = ui::Printer::current();
    const int resolution = printer ? printer->resolution : 0;
    if (!cache.valid || cache.resolution != resolution || !(cache.font == font)) {
        cache.font = font;
        cache.resolution = resolution;
        cache.valid = true;
        cache.advance.clear();
    }
    prefix.resize(size_t(text.size()) + 1);
    prefix[0] = 0;
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        auto it = cache.advance.constFind(c);
        if (it == cache.advance.constEnd()) it = cache.advance.insert(c, TextWidth(font, QString(QChar(c))));
        sum += it.value();
        prefix[size_t(i) + 1] = sum;
    }
}

int32_t TextHeight(const QFont& font)
{
    if (!Working()) return 240;
    return static_cast<int32_t>(std::nearbyint(ui::Printer::textHeight(font, QStringLiteral("M"))));
}

}  // namespace kxlib::ReportPrinter
