#pragma once
// Text procedures of the library: tab-delimited rows for the clipboard,
// trimming of typed texts, document names from any text and the
// normalised form of VB source.
//
// Delimited text: rows end with CR LF (a lone CR also ends a row), fields
// are separated by TAB. A field holding a double quote, a TAB, a CR or an LF is
// enclosed in double quotes with its inner quotes doubled; inside quotes
// TAB, CR and LF are content. A TAB outside quotes always ends a field and
// begins the next, so an empty last field survives a round trip.
//
// Failure: BuildTabDelimitedRow raises run-time error 9 when count exceeds
// the list; the others accept any text. No state is kept.

#include <Kxlib.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace kxlib::Utility {

KXLIB_API QString BuildTabDelimitedRow(const QStringList& fields, int32_t count);

struct DelimitedText {
    QStringList fields;              // every field of every row, in order
    std::vector<int32_t> rowStarts;  // index in fields of each row's first field
};
KXLIB_API DelimitedText ParseDelimitedText(const QString& text);

// Removes characters 0..32 from both ends.
KXLIB_API QString TrimWhiteSpace(const QString& text);
// Non-identifier characters become "_"; "ID_" goes in front when the
// first character is no letter; empty stays empty.
KXLIB_API QString MakeIdentifier(const QString& text);
// Per CR LF line: trimmed, blanks outside string literals removed and the
// rest outside literals upper-cased.
KXLIB_API QString NormalizeVB(const QString& source);

}  // namespace kxlib::Utility
