#pragma once
// VB's Format of a Variant, in the invariant (en-US) forms that every
// runtime conversion uses: "." is the decimal point, "," the thousands
// separator, dates are month/day/year with English names.
//
// Formats understood:
// - none (empty): the value's own text, as CStr gives it ("1.5", "True",
//   "1/2/2000 3:04:05 PM");
// - the numeric formats of com::text::format ("0", "00", "0.000000", "#,0",
//   sections, literals, "General Number", "Fixed", "Standard", "Percent",
//   "Currency", "Scientific", "Yes/No", ...), a half rounded away from zero
//   ("0" of 2.5 is "3", of -2.5 is "-3");
// - the text formats of com::text::format ("<", ">", "@", "&");
// - the date formats of com::text::formatDateTime (the named "General
//   Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium
//   Time", "Short Time", and "dd", "mmm", "yyyy", "hh:nn", "AM/PM", ...)
//   for dates, for numbers taken as dates and for texts that read as dates.
// Booleans take numeric formats as -1 and 0. A format that does not apply to
// the value (a numeric format on a text that is no number, a date format on
// something that is no date) leaves the value's own text.
//
// Null and Empty give "". An object is formatted through its default value.
//
// Failure: throws com::Error when the value has no text (an object without a
// default value, an array: DISP_E_TYPEMISMATCH) or a date is out of range
// (DISP_E_OVERFLOW). Keeps no state; callable from any thread.

#include "Variant.h"
#include <QString>

namespace com {

KXCOM_API QString format(const Variant& value, const QString& formatText = QString());

}  // namespace com
