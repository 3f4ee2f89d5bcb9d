#include "ValueText.h"

#include <os/SystemFacts.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <optional>

namespace kxlib::Utility {

QString FormatGeneralDate(double date)
{
    if (!std::isfinite(date)) return QString();
    double whole = std::trunc(date);
    int64_t seconds = std::llround(std::fabs(date - whole) * 86400.0);
    if (seconds >= 86400) {  // rounds up to the next midnight
        seconds = 0;
        whole += date < 0 ? -1 : 1;
    }
    const QLocale locale;
    // The long time without the time zone that Qt's long format carries.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\b"))).remove(QRegularExpression(QStringLiteral("\\bt+\\s*")));
    const QString time = locale.toString(QTime(0, 0).addSecs(int(seconds)), timeFormat.trimmed());
    if (whole == 0) return time;
    const QString day = locale.toString(QDate(1899, 12, 30).addDays(int64_t(whole)), QLocale::ShortFormat);
    return seconds == 0 ? day : day + QLatin1Char(' ') + time;
}

QString FormatWholeNumber(double value)
{
    if (!std::isfinite(value)) return QString();
    const double rounded = std::round(value);  // halves away from zero
    if (std::fabs(rounded) < 9.0e18) return QLocale().toString(qlonglong(rounded));
    // Beyond 64 bits: Qt groups a double's digits the same way.
    return QLocale().toString(rounded, 'f', 0);
}

QString FormatElapsedTime(int32_t milliseconds)
{
    const auto totalSeconds = static_cast<int64_t>(std::llround(static_cast<double>(milliseconds) / 1000.0));
    const int64_t hours = totalSeconds / 3600;
    const int64_t minutes = (totalSeconds % 3600) / 60;
    const int64_t seconds = totalSeconds % 60;
    auto two = [](int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (hours <= 0 && minutes <= 0) return QString::number(seconds);
    if (hours <= 0) return QString::number(minutes) + QLatin1Char(':') + two(seconds);
    return QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

namespace {

struct LocaleParts {
    int32_t primary = 0;
    int32_t sub = 0;
    int32_t sort = 0;
};

LocaleParts split(uint32_t lcid)
{
    return {static_cast<int32_t>(lcid & 0x3FF), static_cast<int32_t>((lcid >> 10) & 0x3F),
            static_cast<int32_t>((lcid >> 16) & 0xF)};
}

struct LocaleFacts {
    LocaleParts user;
    LocaleParts system;
};

std::optional<LocaleFacts>& cachedFacts()
{
    static std::optional<LocaleFacts> facts;
    return facts;
}

const LocaleFacts& facts()
{
    auto& cached = cachedFacts();
    if (!cached)
        cached = LocaleFacts{split(os::SystemFacts::userDefaultLcid()), split(os::SystemFacts::systemDefaultLcid())};
    return *cached;
}

}  // namespace

int32_t SuitabilityOfLocale(int32_t lcid)
{
    const LocaleParts l = split(static_cast<uint32_t>(lcid));
    const LocaleFacts& f = facts();
    int32_t score = 0;
    LocaleParts reference;
    if (l.primary == f.user.primary) {
        score = 27;
        reference = f.user;
    } else if (l.primary == f.system.primary) {
        score = 18;
        reference = f.system;
    } else if (l.primary == 0) {
        score = 9;
    }
    if (l.sub == reference.sub)
        score += 6;
    else if (l.sub == 0)
        score += 3;
    if (l.sort == reference.sort)
        score += 2;
    else if (l.sort == 0)
        score += 1;
    return score;
}

void ResetLocaleFacts()
{
    cachedFacts().reset();
}

}  // namespace kxlib::Utility
