#include "DialogUnits.h"

#include "Metrics.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace ui {

namespace {

// The design font's figures at 96 dpi.
constexpr double kDesignAverage = 5.75;
constexpr double kDesignLine = 13.0;

}  // namespace

DialogScale dialogScale(const QFont& font)
{
    const QFontMetricsF metrics(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The design figures scale with the dpi as the twips do.
    const double dpi = logicalDpiX() / 96.0;
    const double average = metrics.horizontalAdvance(letters) / double(letters.size());
    DialogScale s;
    s.x = std::max(1.0, average / (kDesignAverage * dpi));
    s.y = std::max(1.0, metrics.height() / (kDesignLine * logicalDpiY() / 96.0));
    return s;
}

}  // namespace ui
