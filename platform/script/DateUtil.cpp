#include "DateUtil.h"

#include <QDateTime>
#include <cmath>

namespace script::dateutil {

namespace {
const QDate kEpoch(1899, 12, 30);
}

double dayNumber(com::DATE d)
{
    // The integer part is the day (towards zero); the fraction is the time
    // of that day, also for days before the epoch.
    return std::trunc(d);
}

double timeFraction(com::DATE d)
{
    double t = std::fabs(d - std::trunc(d));
    return t >= 1.0 ? 0.0 : t;
}

com::DATE fromDayAndTime(double day, double time)
{
    return day < 0 ? day - time : day + time;
}

com::DATE combine(com::DATE datePart, double time)
{
    return fromDayAndTime(dayNumber(datePart), time);
}

bool make(int64_t year, int64_t month, int64_t day, com::DATE* out)
{
    // Year and month carry into each other first, then the days count from
    // the first of that month. Everything is 64-bit: parts from a script are
    // 32-bit and may lie far outside their ranges as long as the date that
    // results is inside 100..9999.
    int64_t m0 = year * 12 + (month - 1);
    int64_t y = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    int64_t m = m0 - y * 12 + 1;
    constexpr int64_t kSlack = 6000000;  // years that days of a 32-bit count can span
    if (y < 100 - kSlack || y > 9999 + kSlack) return false;
    QDate first(static_cast<int>(y), static_cast<int>(m), 1);
    if (!first.isValid()) return false;
    QDate date = first.addDays(day - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) return false;
    *out = static_cast<double>(kEpoch.daysTo(date));
    return true;
}

com::DATE timeValue(int hour, int minute, int second)
{
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

com::DATE now()
{
    QDateTime n = QDateTime::currentDateTime();
    double day = static_cast<double>(kEpoch.daysTo(n.date()));
    QTime tm = n.time();
    return fromDayAndTime(day, timeValue(tm.hour(), tm.minute(), tm.second()));
}

}  // namespace script::dateutil
