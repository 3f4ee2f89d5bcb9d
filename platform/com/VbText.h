#pragma once
// VB's text functions IsNumeric, Val and Format for texts, in the invariant
// (en-US) forms that all runtime conversions use: "." is the decimal point,
// "," the thousands separator, "$" the currency symbol.
//
// None of them raises; they work on any text and keep no state, so they may
// be called from any thread.

#include "Types.h"
#include <QString>

namespace com::text {

// True when the text reads as a number: optional sign, digits with
// thousands separators, decimal point, exponent, a leading currency symbol,
// surrounding blanks, or the "&H" / "&O" forms. "1,5" passes.
KXCOM_API bool isNumeric(const QString& s);

// Reads the number at the start of the text: blanks anywhere are skipped,
// "." is the only decimal point, an exponent and the "&H" / "&O" prefixes
// are understood, and reading stops at the first character that cannot
// continue the number ("1,5" reads 1, "12abc" reads 12, "abc" reads 0).
KXCOM_API double val(const QString& s);

// Formats a text with a format text of VB's Format: a text that reads as
// a number takes numeric formats (the placeholders "0" and "#", ".", ",",
// "%", up to four ";"-separated sections, quoted or escaped literals and the
// named formats "General Number", "Currency", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off"); a text that
// reads as a number (that day: 1 is 31 Dec 1899) or as a date takes the
// date formats of formatDateTime; every text takes the text formats ("<"
// lower case, ">" upper case, "@" and "&" character placeholders). Returns
// false, leaving `out` untouched, when the format does not apply to the
// text; the caller then keeps the text as it is.
KXCOM_API bool format(const QString& text, const QString& formatText, QString& out);

// True when the format text is a date format: one of the named formats
// "General Date", "Long Date", "Medium Date", "Short Date", "Long Time",
// "Medium Time", "Short Time", or a format of date placeholders and no
// numeric or text placeholder ("0", "#", "@", "&").
KXCOM_API bool isDateFormat(const QString& formatText);

// Formats a date (days since 30 Dec 1899, the time as the fraction) with a
// date format: the named formats ("Long Date": "Sunday, January 2, 2000",
// "Medium Date": "02-Jan-00", "Short Date": "1/2/2000", "Long Time":
// "3:04:05 PM", "Medium Time": "03:04 PM", "Short Time": "15:04", "General
// Date" as CStr shows a date) and the placeholders d dd ddd dddd ddddd
// dddddd (day, weekday names, short and long date), w ww (weekday, week of
// the year from Sunday), m mm mmm mmmm (month; m and mm are the minute
// after h or hh), q, y yy yyyy (day of the year, year), h hh n nn s ss,
// ttttt (long time), c (general date), AM/PM am/pm A/P a/p AMPM (a 12-hour
// clock), ":" and "/" as the separators, quoted or escaped literals; any
// other character shows as itself. Returns false, leaving `out` untouched,
// when the format is no date format or the date is out of range.
KXCOM_API bool formatDateTime(double date, const QString& formatText, QString& out);

}  // namespace com::text
