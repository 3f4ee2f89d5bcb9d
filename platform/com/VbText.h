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
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off"); every text
// takes the text formats ("<" lower case, ">" upper case, "@" and "&"
// character placeholders). Returns false, leaving `out` untouched, when the
// format does not apply to the text; the caller then keeps the text as it is.
KXCOM_API bool format(const QString& text, const QString& formatText, QString& out);

}  // namespace com::text
