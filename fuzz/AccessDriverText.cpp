// The Access driver's readers of what the host writes: a page file's text
// (lines ended at CR or CR LF, joined by CR LF) agrees with a plain line
// reader, and a macro's text agrees with the stand-in's reading of it:
// every block the stand-in reads from a macro text, written as the
// stand-in writes it and loaded value by value into the driver's macro
// line, gives the same label, condition, action, comment and arguments,
// and the driver's own text of the line loads back to itself. A value
// quoted by the driver unquotes to itself.
//
// Input: one byte (bit 0: a macro text, bit 2: Access 97), then the page
// file's or the macro text's bytes.

#include "FuzzSupport.h"

#include <MacroText.h>

#include <data/Macro.h>
#include <forms/DesignWrappers.h>

#include <com/Error.h>
#include <os/Ansi.h>

namespace {

struct Fields {
    QString label, condition, action, comment;
    QStringList arguments;
    bool operator==(const Fields&) const = default;
};

// The driver's macro line loaded from the lines of one block, each
// "<key> =<quoted value>" as a macro text holds it.
com::ComPtr<kxac90::MacroLine> load(const QStringList& block)
{
    auto line = com::make<kxac90::MacroLine>();
    for (const QString& raw : block) {
        const QString text = raw.trimmed();
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = text.left(eq).trimmed(), value = text.mid(eq + 1).trimmed();
        if (key == QStringLiteral("MacroName")) line->LoadMacroName(value);
        else if (key == QStringLiteral("Condition")) line->LoadCondition(value);
        else if (key == QStringLiteral("Action")) line->LoadAction(value);
        else if (key == QStringLiteral("Comment")) line->LoadComment(value);
        else if (key == QStringLiteral("Argument")) line->LoadArgument(value);
    }
    return line;
}

Fields fieldsOf(kxac90::MacroLine& line)
{
    Fields f{line.Label(), line.Condition(), line.Action(), line.Comment(), {}};
    for (int i = 0; i < line.argumentCount(); ++i) f.arguments << line.arguments()[size_t(i)];
    return f;
}

QString describe(const Fields& f)
{
    return QStringList{f.label, f.condition, f.action, f.comment, f.arguments.join(u',')}.join(u'|');
}

void macro(const QByteArray& bytes, int major)
{
    acc::MacroText read;
    try {
        read = acc::MacroText::parse(bytes, major, QStringLiteral("Input.txt"));
    } catch (const com::Error&) {
        return;
    }
    // The blocks of the stand-in's text, "Begin" to "End".
    const QStringList lines = os::ansiToUnicode(read.write()).split(QStringLiteral("\r\n"));
    std::vector<QStringList> blocks;
    for (const QString& l : lines) {
        if (l.trimmed() == QStringLiteral("Begin")) blocks.emplace_back();
        else if (l.trimmed() != QStringLiteral("End") && !blocks.empty()) blocks.back() << l;
    }
    kxfuzz::expect(blocks.size() == read.lines.size(), "the stand-in's text has other blocks than its lines");
    for (size_t i = 0; i < blocks.size(); ++i) {
        const acc::MacroLineText& s = read.lines[i];
        QStringList arguments = s.arguments;
        while (arguments.size() > 10) arguments.removeLast();
        const Fields expected{s.label, s.condition, s.action, s.comment, arguments};
        com::ComPtr<kxac90::MacroLine> line;
        try {
            line = load(blocks[i]);
        } catch (const com::Error& e) {
            kxfuzz::broken("the driver cannot load a block the stand-in wrote", e.description());
        }
        const Fields got = fieldsOf(*line);
        kxfuzz::expect(got.label == expected.label && got.condition == expected.condition &&
                           got.action == expected.action && got.comment == expected.comment &&
                           got.arguments.size() <= expected.arguments.size() &&
                           got.arguments == expected.arguments.mid(0, got.arguments.size()),
                       "the driver reads a block otherwise than the stand-in",
                       describe(expected) + QStringLiteral(" / ") + describe(got));
        // The driver's own text of the line loads back to the same line.
        const QStringList own = line->Text().split(QStringLiteral("\r\n"));
        const Fields again = fieldsOf(*load(own.mid(1, own.size() - 2)));
        kxfuzz::expect(again == got, "the driver's text of a line loads otherwise", describe(got) + QStringLiteral(" / ") + describe(again));
    }
}

void page(const QByteArray& bytes)
{
    const QString text = kxac90::forms::pageText(bytes);
    // The plain reader: CR LF and lone CRs end lines, LFs do not.
    QString plain = os::ansiToUnicode(bytes);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    if (plain.endsWith(u'\r')) plain.chop(1);
    plain.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    kxfuzz::expect(text == plain, "a page text reads otherwise than its lines", text + QStringLiteral(" / ") + plain);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) macro(bytes, data[0] & 4 ? 8 : 9);
    else page(bytes);
    const QString value = os::ansiToUnicode(bytes);
    const QString quoted = kxac90::MacroLine::Quote(value);
    kxfuzz::expect(kxac90::MacroLine::Unquote(quoted) == value, "a quoted macro value unquotes otherwise", quoted);
    return 0;
}
