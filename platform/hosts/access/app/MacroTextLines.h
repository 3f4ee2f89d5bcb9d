#pragma once
// How Access's macro text (SaveAsText and LoadFromText with object type 4)
// divides into lines and keys: the one rule by which Access reads the text
// it is given and the drivers read the text Access wrote.
//
// A physical line ends with CR LF; a lone CR or LF is a character of its
// line. Each line is trimmed of blanks (spaces and tabs) at both ends, so
// indentation is free and every other character of a value is kept. A line
// that then begins with a double quote continues the one before: that one
// loses its last character (its closing quote) and gets this line without
// its first (its opening quote). An empty line after the last break ends
// the text; an empty line anywhere else is a line of its own. A key line's
// key is the text before its first "=", its value the text after it, both
// trimmed of blanks; a line without "=" has the empty key and itself as the
// value.
//
// Header only: a driver includes it and links nothing of the stand-in.
// Pure functions of their arguments; nothing is refused here.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace acc {

struct MacroTextLine {
    QString text;  // trimmed, continuations joined
    int line = 0;  // the physical line it starts on, from 1
};

struct MacroTextKey {
    QString key;
    QString value;
};

inline QString trimMacroBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.sliced(begin, end - begin).toString();
}

inline std::vector<MacroTextLine> macroTextLines(const QString& text)
{
    std::vector<MacroTextLine> lines;
    const QStringList physical = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const QString t = trimMacroBlanks(physical[i]);
        if (i == physical.size() - 1 && t.isEmpty()) break;  // the break after the last line
        if (t.startsWith(u'"') && !lines.empty()) {
            lines.back().text.chop(1);
            lines.back().text += QStringView(t).sliced(1);
        } else {
            lines.push_back({t, int(i + 1)});
        }
    }
    return lines;
}

inline MacroTextKey macroTextKey(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return {QString(), line};
    return {trimMacroBlanks(QStringView(line).left(eq)), trimMacroBlanks(QStringView(line).sliced(eq + 1))};
}

}  // namespace acc
