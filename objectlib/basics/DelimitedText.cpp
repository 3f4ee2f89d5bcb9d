#include "DelimitedText.h"

#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib::Utility {

namespace {
constexpr QChar kTab = u'\t';
constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';
constexpr QChar kQuote = u'"';
}  // namespace

QString BuildTabDelimitedRow(const QStringList& fields, int32_t count)
{
    return zkhandler::guard(u"Utility", u"BuildTabDelimitedRow", [&] {
        if (count < 0 || count > fields.size()) throw com::vbError(9);
        QString row;
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0) row += kTab;
            const QString& field = fields.at(i);
            // A lone CR ends a row when read back, and spreadsheets end a row
            // at a lone LF: both are quoted too.
            if (!field.contains(kQuote) && !field.contains(kTab) && !field.contains(kCr) && !field.contains(kLf)) {
                row += field;
                continue;
            }
            QString inner = field;
            inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            row += kQuote + inner + kQuote;
        }
        return row;
    });
}

DelimitedText ParseDelimitedText(const QString& text)
{
    DelimitedText out;
    QString field;
    bool started = false;  // the current field has content or an opening quote
    bool owed = false;     // a TAB ended the previous field: this one exists, even empty
    bool quoted = false;
    int32_t rowStart = 0;
    auto emitField = [&] {
        out.fields << field;
        field.clear();
        started = false;
        owed = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == kQuote) {
                if (i + 1 < n && text.at(i + 1) == kQuote) {
                    field += kQuote;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == kCr) {
            if (started || owed) emitField();
            out.rowStarts.push_back(rowStart);
            rowStart = static_cast<int32_t>(out.fields.size());
            if (i + 1 < n && text.at(i + 1) == kLf) ++i;
        } else if (c == kTab) {
            emitField();
            owed = true;
        } else if (c == kQuote && !started) {
            quoted = true;
            started = true;
        } else {
            field += c;
            started = true;
        }
    }
    if (started || owed) emitField();
    if (static_cast<int32_t>(out.fields.size()) > rowStart) out.rowStarts.push_back(rowStart);
    return out;
}

QString TrimWhiteSpace(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32) ++first;
    while (last > first && text.at(last - 1).unicode() <= 32) --last;
    return text.mid(first, last - first);
}

QString MakeIdentifier(const QString& text)
{
    return zkhandler::guard(u"Utility", u"MakeIdentifier", [&] {
        QString id;
        id.reserve(text.size());
        for (const QChar c : text) {
            const bool keep = (c >= u'0' && c <= u'9') || c == u'_' || zkwin32::IsLetter(QString(c));
            id += keep ? c : QChar(u'_');
        }
        if (!id.isEmpty() && !zkwin32::IsLetter(id.left(1))) id.prepend(QStringLiteral("ID_"));
        return id;
    });
}

QString NormalizeVB(const QString& source)
{
    QStringList lines = source.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        qsizetype first = 0;
        qsizetype last = line.size();
        while (first < last && line.at(first) == u' ') ++first;
        while (last > first && line.at(last - 1) == u' ') --last;
        const QString trimmed = line.mid(first, last - first);
        QString normal;
        bool literal = false;
        for (const QChar c : trimmed) {
            if (c == kQuote) literal = !literal;
            if (literal || c == kQuote)
                normal += c;
            else if (c != u' ')
                normal += c.toUpper();
        }
        line = normal;
    }
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace kxlib::Utility
