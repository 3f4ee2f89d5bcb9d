#include "MacroText.h"

#include "AccessError.h"
#include "MacroActionTable.h"
#include "MacroTextLines.h"
#include "os/Ansi.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

QString quote(const QString& text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'"')
            out += u"\\\""_s;
        else if (c.unicode() < 32)
            out += u'\\' + QString::number(c.unicode() / 64) + QString::number((c.unicode() / 8) % 8)
                   + QString::number(c.unicode() % 8);
        else
            out += c;
    }
    return out + u'"';
}

// The value between its quotes, escapes undone; false for a value that is not quoted.
bool unquote(const QString& value, QString* out)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) return false;
    const QString inner = value.mid(1, value.size() - 2);
    out->clear();
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'\\') {
            *out += inner[i];
            continue;
        }
        if (i + 1 >= inner.size()) return false;
        if (inner[i + 1] == u'0' && i + 3 < inner.size() && inner[i + 2].isDigit() && inner[i + 3].isDigit()) {
            *out += QChar(char16_t(inner[i + 1].digitValue() * 64 + inner[i + 2].digitValue() * 8
                                   + inner[i + 3].digitValue()));
            i += 3;
        } else {
            *out += inner[i + 1];
            i += 1;
        }
    }
    return true;
}

}  // namespace

int MacroText::argumentCount(const QString& action, int major)
{
    const MacroAction* a = MacroActionTable::get().action(action, major);
    return a ? int(a->arguments.size()) : -1;
}

MacroText MacroText::parse(const QByteArray& bytes, int major, const QString& fileName)
{
    const QString text = os::ansiToUnicode(bytes);
    const std::vector<MacroTextLine> lines = macroTextLines(text);
    const auto fail = [&](int line, const QString& reason) -> com::Error {
        com::Error e = accessError(2128, fileName);
        e.setDescription(e.description() + u" Line %1: %2"_s.arg(line).arg(reason));
        return e;
    };
    MacroText m;
    m.version.clear();
    MacroLineText* current = nullptr;
    for (const MacroTextLine& l : lines) {
        if (l.text == u"Begin"_s) {
            if (current) throw fail(l.line, u"\"Begin\" inside a block."_s);
            m.lines.emplace_back();
            current = &m.lines.back();
            continue;
        }
        if (l.text == u"End"_s) {
            if (!current) throw fail(l.line, u"\"End\" without \"Begin\"."_s);
            const int allowed = argumentCount(current->action, major);
            if (!current->action.isEmpty() && allowed < 0) throw fail(l.line, u"Unknown action '%1'."_s.arg(current->action));
            if (current->arguments.size() > std::max(allowed, 0))
                throw fail(l.line, u"Too many arguments for '%1'."_s.arg(current->action));
            current = nullptr;
            continue;
        }
        const auto [key, value] = macroTextKey(l.text);
        if (key == u"Version"_s) {
            m.version = value;
            continue;
        }
        if (key == u"ColumnsShown"_s) {
            bool ok = false;
            m.columnsShown = value.toInt(&ok);
            if (!ok) throw fail(l.line, u"Unexpected value: "_s + l.text);
            continue;
        }
        QString text;
        static const QStringList blockKeys = {u"MacroName"_s, u"Condition"_s, u"Action"_s, u"Comment"_s, u"Argument"_s};
        if (!current || !blockKeys.contains(key) || !unquote(value, &text))
            throw fail(l.line, u"Unexpected value: "_s + l.text);
        if (key == u"MacroName"_s) current->label = text;
        else if (key == u"Condition"_s) current->condition = text;
        else if (key == u"Action"_s) current->action = text;
        else if (key == u"Comment"_s) current->comment = text;
        else if (current->arguments.size() >= 10) throw fail(l.line, u"More than ten arguments."_s);
        else current->arguments << text;
    }
    if (current) throw fail(int(text.count(u"\r\n"_s)) + 1, u"A block without \"End\"."_s);
    if (m.version.isEmpty()) m.version = MacroText().version;
    return m;
}

QByteArray MacroText::write() const
{
    QStringList out = {u"Version ="_s + version, u"ColumnsShown ="_s + QString::number(columnsShown)};
    for (const MacroLineText& l : lines) {
        out << u"Begin"_s;
        if (!l.label.isEmpty()) out << u"    MacroName ="_s + quote(l.label);
        if (!l.condition.isEmpty()) out << u"    Condition ="_s + quote(l.condition);
        if (!l.action.isEmpty()) out << u"    Action ="_s + quote(l.action);
        if (!l.comment.isEmpty()) out << u"    Comment ="_s + quote(l.comment);
        for (const QString& a : l.arguments) out << u"    Argument ="_s + quote(a);
        out << u"End"_s;
    }
    return os::unicodeToAnsi(out.join(u"\r\n"_s) + u"\r\n"_s);
}

}  // namespace acc
