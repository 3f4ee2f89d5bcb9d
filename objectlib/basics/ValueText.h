#pragma once
// Texts and scores of values: the whole numbers and dates the property
// sheets show, elapsed times for the search statistics and the suitability
// of a type library's locale.
//
// Failure: none raise. Concurrency: user-interface thread only (the locale
// facts are read once and cached).

#include <Kxlib.h>

#include <QString>
#include <cstdint>

namespace kxlib::Utility {

// "7", "3:07" or "1:03:07". The whole seconds are rounded (halves away from
// zero) before the split into hours and minutes, so 119,600 ms is "2:00".
KXLIB_API QString FormatElapsedTime(int32_t milliseconds);

// A date (days since 30 December 1899, the time as the fraction) as the
// general date format shows it in the user's locale (QLocale()): the short
// date and the long time; a value below one day as the time alone, a value
// exactly on a midnight after that as the date alone.
KXLIB_API QString FormatGeneralDate(double date);

// A number as the "#,0" format shows it in the user's locale (QLocale()):
// rounded to a whole number as VB's Format rounds (halves away from zero),
// digits grouped with the locale's separator ("1,234,567" under en-US,
// "1.234.567" under de-DE; the C locale groups none). Not finite: empty.
KXLIB_API QString FormatWholeNumber(double value);

// 0..35: 27 for the user's primary language, else 18 for the system's,
// else 9 for the neutral language; +6 for the reference sublanguage (else
// +3 for neutral); +2 for the reference sort (else +1 for 0).
KXLIB_API int32_t SuitabilityOfLocale(int32_t lcid);
// Forgets the cached user and system locales (tests change them).
KXLIB_API void ResetLocaleFacts();

}  // namespace kxlib::Utility
