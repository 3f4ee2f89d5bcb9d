#pragma once
// The VB calendar functions on the automation DATE (days since 30 Dec 1899,
// time as the fraction). Reading, showing and splitting dates, and their
// range, are the runtime's (com/VariantText.h), shared with the conversions.

#include <com/Variant.h>
#include <com/VariantText.h>
#include <QDate>
#include <QString>

namespace script::dateutil {

using Parts = com::text::DateParts;

inline Parts split(com::DATE d) { return com::text::splitDate(d); }
// Builds a DATE from parts; months and days outside their range roll over
// (DateSerial semantics). False when the result is outside 100..9999.
bool make(int64_t year, int64_t month, int64_t day, com::DATE* out);
com::DATE timeValue(int hour, int minute, int second);  // fraction of a day
// Joins a date part and a time fraction the way VB stores them (for dates
// before 1900 the fraction counts away from zero).
com::DATE combine(com::DATE datePart, double timeFraction);
double dayNumber(com::DATE d);     // the whole day of d as a continuous day count
double timeFraction(com::DATE d);  // 0 <= t < 1
com::DATE fromDayAndTime(double day, double time);  // inverse of the two above

com::DATE now();

}  // namespace script::dateutil
