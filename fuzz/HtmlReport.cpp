// The diagnostics' HTML report writer: a text of a test (its name, a
// parameter, an expected or actual value, a problem log) escaped as the
// report escapes it and written as a line of the report reads back, in the
// ANSI code page with its numeric character references, as that escaped
// text with every unpaired surrogate as the replacement character, and
// nothing written outside the line's own CR LF.
//
// Input: the text as UTF-16 code units (little-endian pairs of bytes), so
// that any surrogate, paired or not, can be in it.

#include "FuzzSupport.h"

#include <runner/frmMain.h>

#include <os/Ansi.h>

#include <QRegularExpression>

namespace {

// The text a line of the report reads as: its references replaced by the
// characters they stand for.
QString readBack(const QByteArray& line)
{
    const QString text = os::ansiToUnicode(line);
    static const QRegularExpression reference(QStringLiteral("&#([0-9]+);"));
    QString out;
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        const char32_t code = m.captured(1).toUInt();
        // Not QString::fromUcs4, which drops a leading byte order mark.
        if (QChar::requiresSurrogates(code)) out += QChar(QChar::highSurrogate(code)), out += QChar(QChar::lowSurrogate(code));
        else out += QChar(char16_t(code));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// The text with each unpaired surrogate as the replacement character.
QString paired(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2) text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    const QString quoted = kxdiag::frmMain::QuoteHTML(text);
    const QString markup = QString(quoted).remove(QStringLiteral("<BR>"));
    kxfuzz::expect(!quoted.contains(QStringLiteral("\r\n")) && !markup.contains(u'<') && !markup.contains(u'>') &&
                       !markup.contains(u'"'),
                   "an escaped text keeps markup", quoted);
    const QByteArray line = kxdiag::frmMain::ReportLine(quoted);
    kxfuzz::expect(line.endsWith("\r\n"), "a report line does not end with CR LF");
    const QString back = readBack(line.chopped(2));
    kxfuzz::expect(back == paired(quoted), "a report line reads back otherwise", quoted + QStringLiteral(" / ") + back);
    return 0;
}
