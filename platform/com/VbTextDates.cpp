// The date formats of VB's Format (com/VbText.h): isDateFormat and
// formatDateTime.
#include "VbText.h"
#include "VariantText.h"

#include <QDate>

#include <algorithm>

namespace com::text {

namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The named date and time formats as the user-defined formats they stand
// for in the invariant (en-US) forms; "General Date" is "c".
struct NamedDateFormat {
    const char* name;
    const char* pattern;
};
const NamedDateFormat kNamedDateFormats[] = {
    {"general date", "c"},           {"long date", "dddddd"},    {"medium date", "dd-mmm-yy"},
    {"short date", "ddddd"},         {"long time", "ttttt"},     {"medium time", "hh:nn AM/PM"},
    {"short time", "hh:nn"},
};

// The named formats of numbers, whose letters are no date placeholders.
const char* const kNamedNumericFormats[] = {"general number", "currency", "fixed",      "standard", "percent",
                                            "scientific",     "yes/no",   "true/false", "on/off"};

const char* namedDatePattern(const QString& formatText)
{
    const QString f = formatText.trimmed();
    for (const NamedDateFormat& n : kNamedDateFormats)
        if (f.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.pattern;
    return nullptr;
}

bool isNamedNumericFormat(const QString& formatText)
{
    const QString f = formatText.trimmed();
    for (const char* n : kNamedNumericFormats)
        if (f.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool startsWithAt(const QString& f, qsizetype i, const char* what)
{
    return f.mid(i, qsizetype(qstrlen(what))).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// The length of the AM/PM marker ("AM/PM", "A/P", "AMPM") at i, or 0.
qsizetype ampmAt(const QString& f, qsizetype i)
{
    if (startsWithAt(f, i, "AM/PM")) return 5;
    if (startsWithAt(f, i, "AMPM")) return 4;
    if (startsWithAt(f, i, "A/P")) return 3;
    return 0;
}

bool isDatePlaceholder(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'c': case 'd': case 'w': case 'm': case 'q': case 'y': case 'h': case 'n': case 's':
        return true;
    default:
        return false;
    }
}

// The length of the run of `c` (either case) at i.
qsizetype runAt(const QString& f, qsizetype i)
{
    const QChar c = f[i].toLower();
    qsizetype n = 0;
    while (i + n < f.size() && f[i + n].toLower() == c) ++n;
    return n;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A date in range as the user-defined format `f` shows it.
QString render(double d, const QString& f)
{
    const DateParts p = splitDate(d);
    // 30 Dec 1899 (day 0) was a Saturday.
    const int weekday = int(((p.days % 7) + 7 + 6) % 7);  // 0 = Sunday
    const QDate date(p.year, p.month, p.day);
    const int dayOfYear = date.dayOfYear();
    const int firstWeekday = (weekday - (dayOfYear - 1) % 7 + 7) % 7;  // the weekday of 1 January

    bool twelveHour = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? f.size() : end;
        } else if (f[i] == QLatin1Char('\\')) {
            ++i;
        } else if (ampmAt(f, i)) {
            twelveHour = true;
        }
    }
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    const int hour = twelveHour ? hour12 : p.hour;

    QString out;
    bool afterHour = false;  // the last placeholder shown was h or hh: m is the minute
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        const char16_t k = c.toLower().unicode();
        if (c == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < f.size()) out += f[i + 1];
            i += 2;
            continue;
        }
        if (const qsizetype n = ampmAt(f, i)) {
            const bool am = p.hour < 12;
            // "AM/PM" and "A/P" show the half as written ("am/pm": "pm");
            // "AMPM" the invariant "AM" or "PM".
            if (n == 5) out += am ? f.mid(i, 2) : f.mid(i + 3, 2);
            else if (n == 3) out += am ? f[i] : f[i + 2];
            else out += am ? QLatin1String("AM") : QLatin1String("PM");
            i += n;
            continue;
        }
        const qsizetype run = isDatePlaceholder(c) || k == 't' ? runAt(f, i) : 0;
        qsizetype used = 1;
        bool isHour = false;
        switch (k) {
        case 'c': {
            QString general;
            formatDate(d, general);
            out += general;
            break;
        }
        case 'd':
            used = std::min<qsizetype>(run, 6);
            if (used == 1) out += QString::number(p.day);
            else if (used == 2) out += two(p.day);
            else if (used == 3) out += QLatin1String(kDayNames[weekday]).left(3);
            else if (used == 4) out += QLatin1String(kDayNames[weekday]);
            else if (used == 5) out += QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year);
            else
                out += QStringLiteral("%1, %2 %3, %4")
                           .arg(QLatin1String(kDayNames[weekday]), QLatin1String(kMonthNames[p.month - 1]))
                           .arg(p.day)
                           .arg(p.year);
            break;
        case 'w':
            used = std::min<qsizetype>(run, 2);
            out += QString::number(used == 1 ? weekday + 1 : (dayOfYear - 1 + firstWeekday) / 7 + 1);
            break;
        case 'm':
            used = std::min<qsizetype>(run, 4);
            if (used <= 2 && afterHour) out += used == 1 ? QString::number(p.minute) : two(p.minute);
            else if (used == 1) out += QString::number(p.month);
            else if (used == 2) out += two(p.month);
            else if (used == 3) out += QLatin1String(kMonthNames[p.month - 1]).left(3);
            else out += QLatin1String(kMonthNames[p.month - 1]);
            break;
        case 'q':
            out += QString::number((p.month - 1) / 3 + 1);
            break;
        case 'y':
            used = run >= 4 ? 4 : run >= 2 ? 2 : 1;
            if (used == 1) out += QString::number(dayOfYear);
            else if (used == 2) out += two(p.year % 100);
            else out += QString::number(p.year);
            break;
        case 'h':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(hour) : two(hour);
            isHour = true;
            break;
        case 'n':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(p.minute) : two(p.minute);
            break;
        case 's':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(p.second) : two(p.second);
            break;
        case 't':
            if (run >= 5) {
                used = 5;
                out += QStringLiteral("%1:%2:%3 %4")
                           .arg(hour12)
                           .arg(two(p.minute), two(p.second), p.hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
            } else {
                out += c;
            }
            break;
        default:
            // ":" and "/" are the invariant separators; every other
            // character shows as itself.
            out += c;
            i += 1;
            continue;
        }
        // Separators and literals between h and m keep m the minute ("hh:mm").
        afterHour = isHour;
        i += used;
    }
    return out;
}

}  // namespace

bool isDateFormat(const QString& formatText)
{
    if (namedDatePattern(formatText)) return true;
    if (isNamedNumericFormat(formatText)) return false;
    const QString& f = formatText;
    bool placeholder = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? f.size() : end;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('@') || c == QLatin1Char('&')) {
            return false;  // a numeric or text format
        } else if (const qsizetype n = ampmAt(f, i)) {
            placeholder = true;
            i += n - 1;
        } else if (isDatePlaceholder(c) || (c.toLower() == QLatin1Char('t') && runAt(f, i) >= 5)) {
            placeholder = true;
        }
    }
    return placeholder;
}

bool formatDateTime(double date, const QString& formatText, QString& out)
{
    if (!dateInRange(date) || !isDateFormat(formatText)) return false;
    const char* named = namedDatePattern(formatText);
    out = render(date, named ? QString::fromLatin1(named) : formatText);
    return true;
}

}  // namespace com::text
