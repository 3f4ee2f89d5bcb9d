// The clipboard's tab-delimited text: what ParseDelimitedText reads, each
// row written again by BuildTabDelimitedRow and ended by CR LF, reads as
// the same rows of the same fields; and fields written as one row read back
// as that row. (A row of one empty field is written as an empty line, which
// reads as a row of none: such rows are left out of both checks.)
//
// Input: one byte (bit 0: the fields check), then UTF-8: the text to read,
// or the fields separated by NUL.

#include "ObjectLibrary.h"

#include <basics/DelimitedText.h>

namespace {

using kxlib::Utility::DelimitedText;

QStringList rowOf(const DelimitedText& d, size_t row)
{
    const qsizetype first = d.rowStarts[row];
    const qsizetype end = row + 1 < d.rowStarts.size() ? d.rowStarts[row + 1] : d.fields.size();
    return d.fields.mid(first, end - first);
}

bool oneEmptyField(const QStringList& row) { return row.size() == 1 && row.front().isEmpty(); }

QString describe(const DelimitedText& d)
{
    QString out;
    for (size_t r = 0; r < d.rowStarts.size(); ++r) out += u'[' + rowOf(d, r).join(u'|') + u']';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    using namespace kxlib::Utility;
    if (data[0] & 1) {
        const QStringList fields = text.split(QChar(0));
        if (oneEmptyField(fields)) return 0;
        const DelimitedText read = ParseDelimitedText(BuildTabDelimitedRow(fields, int32_t(fields.size())));
        kxfuzz::expect(read.rowStarts.size() == 1 && read.fields == fields, "a written row reads back otherwise",
                       fields.join(u'|') + QStringLiteral(" read as ") + describe(read));
        return 0;
    }
    const DelimitedText read = ParseDelimitedText(text);
    QString again;
    for (size_t r = 0; r < read.rowStarts.size(); ++r) {
        kxfuzz::expect(read.rowStarts[r] >= (r ? read.rowStarts[r - 1] : 0) && read.rowStarts[r] <= read.fields.size(),
                       "the rows' starts are out of order");
        const QStringList row = rowOf(read, r);
        if (oneEmptyField(row)) return 0;
        again += BuildTabDelimitedRow(row, int32_t(row.size())) + QStringLiteral("\r\n");
    }
    const DelimitedText reread = ParseDelimitedText(again);
    kxfuzz::expect(reread.fields == read.fields && reread.rowStarts == read.rowStarts,
                   "rows written again read otherwise", describe(read) + QStringLiteral(" became ") + describe(reread));
    return 0;
}
