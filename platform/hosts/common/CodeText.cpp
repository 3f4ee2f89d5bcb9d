#include "CodeText.h"

#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace hostcode {

namespace {

const QRegularExpression& headingPattern()
{
    static const QRegularExpression re(
        uR"(^\s*(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(Sub|Function|Property\s+(Get|Let|Set))\s+([^\W\d_]\w*))"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& endPattern()
{
    static const QRegularExpression re(uR"(^\s*End\s+(Sub|Function|Property)\b)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& memberAttributePattern()
{
    static const QRegularExpression re(uR"(^Attribute\s+([^\W\d_]\w*)\.)"_s,
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool continues(const QString& line)
{
    const QString t = line.trimmed();
    return t.endsWith(u" _"_s) || t == u"_"_s;
}

bool blankOrComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u'\'') || t.startsWith(u"Rem "_s, Qt::CaseInsensitive)
        || t.compare(u"Rem"_s, Qt::CaseInsensitive) == 0;
}

ProcKind kindOf(const QString& getLetSet)
{
    if (getLetSet.compare(u"Get"_s, Qt::CaseInsensitive) == 0) return ProcKindGet;
    if (getLetSet.compare(u"Let"_s, Qt::CaseInsensitive) == 0) return ProcKindLet;
    if (getLetSet.compare(u"Set"_s, Qt::CaseInsensitive) == 0) return ProcKindSet;
    return ProcKindProc;
}

[[noreturn]] void raise(int number) { throw com::vbError(number); }

}  // namespace

std::vector<RawLine> CodeText::split(const QByteArray& bytes)
{
    std::vector<RawLine> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        const qsizetype eolLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        out.push_back(RawLine{bytes.mid(start, i - start), bytes.mid(i, eolLength)});
        i += eolLength - 1;
        start = i + 1;
    }
    if (start < bytes.size()) out.push_back(RawLine{bytes.mid(start), {}});
    return out;
}

QByteArray CodeText::join(const std::vector<RawLine>& lines)
{
    QByteArray out;
    for (const RawLine& l : lines) out += l.bytes + l.eol;
    return out;
}

QByteArray CodeText::dominantLineEnd(const std::vector<RawLine>& lines, const QByteArray& fallback)
{
    qsizetype crlf = 0, lf = 0, cr = 0;
    for (const RawLine& l : lines) {
        if (l.eol == "\r\n") ++crlf;
        else if (l.eol == "\n") ++lf;
        else if (l.eol == "\r") ++cr;
    }
    if (crlf == 0 && lf == 0 && cr == 0) return fallback;
    if (crlf >= lf && crlf >= cr) return "\r\n";
    return lf >= cr ? QByteArray("\n") : QByteArray("\r");
}

QByteArray CodeText::newLineEnd() const
{
    std::vector<RawLine> raw;
    raw.reserve(m_lines.size());
    for (const Line& l : m_lines) raw.push_back(RawLine{{}, l.eol});
    return dominantLineEnd(raw, m_defaultEol);
}

void CodeText::load(const std::vector<RawLine>& lines)
{
    m_lines.clear();
    m_waiting.clear();
    m_deleted = {};
    m_replaced = {};
    for (const RawLine& raw : lines) {
        const QString text = os::ansiToUnicode(raw.bytes);
        if (!m_lines.empty() && memberAttributePattern().match(text).hasMatch()) {
            m_lines.back().hidden.push_back(raw);
            continue;
        }
        m_lines.push_back(Line{raw.bytes, raw.eol, {}});
    }
    analyse();
}

std::vector<RawLine> CodeText::serialize() const
{
    std::vector<RawLine> out;
    for (const Line& l : m_lines) {
        out.push_back(RawLine{l.bytes, l.eol});
        for (const RawLine& h : l.hidden) out.push_back(h);
    }
    return out;
}

QString CodeText::line(int index0) const { return os::ansiToUnicode(m_lines[size_t(index0)].bytes); }

void CodeText::analyse()
{
    m_procs.clear();
    const int n = countOfLines();
    int i = 0;
    while (i < n) {
        // The logical line starting at i.
        QString logical = line(i);
        int j = i;
        while (continues(line(j)) && j + 1 < n) {
            QString t = logical.trimmed();
            t.chop(1);
            logical = t + u' ' + line(j + 1);
            ++j;
        }
        const auto m = headingPattern().match(logical);
        if (!m.hasMatch()) {
            i = j + 1;
            continue;
        }
        Procedure p;
        p.name = m.captured(3);
        p.kind = m.capturedLength(2) ? kindOf(m.captured(2)) : ProcKindProc;
        p.heading = i;
        p.headingEnd = j;
        p.end = n - 1;
        for (int k = j + 1; k < n; ++k) {
            if (endPattern().match(line(k)).hasMatch()) {
                p.end = k;
                break;
            }
        }
        m_procs.push_back(p);
        i = p.end + 1;
    }
    if (m_procs.empty()) {
        m_declarations = n;
        return;
    }
    int last = -1;
    for (int k = 0; k < m_procs.front().heading; ++k)
        if (!blankOrComment(line(k))) last = k;
    m_declarations = last + 1;
    for (size_t p = 0; p < m_procs.size(); ++p) {
        m_procs[p].rangeStart = p == 0 ? m_declarations : m_procs[p - 1].rangeEnd + 1;
        m_procs[p].rangeEnd = p + 1 == m_procs.size() ? n - 1 : m_procs[p].end;
    }
}

QString CodeText::lines(int start, int count) const
{
    if (start < 1 || count < 0 || start - 1 + count > countOfLines()) raise(5);
    QStringList out;
    for (int k = 0; k < count; ++k) out << line(start - 1 + k);
    return out.join(u"\r\n"_s);
}

QString CodeText::procOfLine(int lineNo, ProcKind* kind) const
{
    if (lineNo < 1 || lineNo > countOfLines()) raise(5);
    for (const Procedure& p : m_procs) {
        if (lineNo - 1 >= p.rangeStart && lineNo - 1 <= p.rangeEnd) {
            if (kind) *kind = p.kind;
            return p.name;
        }
    }
    if (kind) *kind = ProcKindProc;
    return {};
}

const CodeText::Procedure& CodeText::find(const QString& name, ProcKind kind) const
{
    for (const Procedure& p : m_procs)
        if (p.kind == kind && p.name.compare(name, Qt::CaseInsensitive) == 0) return p;
    raise(35);
}

int CodeText::procStartLine(const QString& name, ProcKind kind) const { return find(name, kind).rangeStart + 1; }

int CodeText::procCountLines(const QString& name, ProcKind kind) const
{
    const Procedure& p = find(name, kind);
    return p.rangeEnd - p.rangeStart + 1;
}

int CodeText::procBodyLine(const QString& name, ProcKind kind) const { return find(name, kind).heading + 1; }

void CodeText::deleteLines(int start, int count)
{
    if (start < 1 || count < 1 || start - 1 + count > countOfLines()) raise(5);
    const auto first = m_lines.begin() + (start - 1);
    if (m_replaced.start != start) m_replaced = {};
    m_deleted.start = start;
    m_deleted.lines.assign(first, first + count);
    m_deleted.headingOf.assign(size_t(count), QString());
    for (const Procedure& p : m_procs)
        if (p.headingEnd >= start - 1 && p.headingEnd < start - 1 + count)
            m_deleted.headingOf[size_t(p.headingEnd - (start - 1))] = p.name.toLower();
    for (auto it = first; it != first + count; ++it) {
        for (const RawLine& h : it->hidden) {
            const auto m = memberAttributePattern().match(os::ansiToUnicode(h.bytes));
            m_waiting[m.captured(1).toLower()].push_back(h);
        }
    }
    m_lines.erase(first, first + count);
    analyse();
}

void CodeText::insertLines(int lineNo, const QString& text)
{
    if (lineNo < 1 || lineNo > countOfLines() + 1) raise(5);
    static const QRegularExpression breaks(u"\r\n|\r|\n"_s);
    const QStringList parts = text.split(breaks);
    const QByteArray eol = newLineEnd();
    std::vector<Line> added;
    for (const QString& p : parts) added.push_back(Line{os::unicodeToAnsi(p), eol, {}});
    // In the place of lines just deleted: their terminators and attributes,
    // place by place, the last deleted line's going with the last new one.
    Deleted deleted = std::move(m_deleted);
    m_deleted = {};
    Deleted replaced = std::move(m_replaced);
    m_replaced = {};
    bool takenBack = replaced.start == lineNo && deleted.start == lineNo && replaced.lines.size() == added.size();
    for (size_t k = 0; takenBack && k < added.size(); ++k) takenBack = added[k].bytes == replaced.lines[k].bytes;
    if (!takenBack && deleted.start == lineNo && !deleted.lines.empty()) m_replaced = deleted;
    if (takenBack) {
        // The lines come back whole: each its own terminator and its own
        // hidden attributes, which no longer wait for a heading.
        for (size_t k = 0; k < added.size(); ++k) {
            added[k].eol = replaced.lines[k].eol;
            added[k].hidden = replaced.lines[k].hidden;
            for (const RawLine& h : replaced.lines[k].hidden) stopWaiting(h);
        }
        deleted.lines.clear();
    }
    struct Placed {
        RawLine line;
        bool followsHeading = false;  // it followed its procedure's heading
    };
    std::vector<std::vector<Placed>> placed(added.size());
    if (deleted.start == lineNo && !deleted.lines.empty()) {
        const size_t nd = deleted.lines.size(), na = added.size();
        for (size_t k = 0; k < nd; ++k) {
            const size_t to = k + 1 == nd ? na - 1 : std::min(k, na - 1);
            if (k < na - 1 || k + 1 == nd) added[to].eol = deleted.lines[k].eol;
            for (const RawLine& h : deleted.lines[k].hidden) {
                const auto owner = memberAttributePattern().match(os::ansiToUnicode(h.bytes));
                placed[to].push_back({h, !deleted.headingOf[k].isEmpty()
                                             && deleted.headingOf[k] == owner.captured(1).toLower()});
                stopWaiting(h);
            }
        }
    }
    // A last line without terminator gets one when lines follow it now.
    if (lineNo == countOfLines() + 1 && !m_lines.empty() && m_lines.back().eol.isEmpty()) {
        m_lines.back().eol = eol;
    }
    m_lines.insert(m_lines.begin() + (lineNo - 1), added.begin(), added.end());
    analyse();
    // An attribute that followed its procedure's heading follows its last
    // line when the heading moved within the new lines; any other stays in
    // its place (below a comment after the heading, say).
    for (size_t k = 0; k < placed.size(); ++k) {
        for (const auto& [h, followsHeading] : placed[k]) {
            const auto m = memberAttributePattern().match(os::ansiToUnicode(h.bytes));
            size_t at = size_t(lineNo - 1) + k;
            for (const Procedure& p : m_procs) {
                if (!followsHeading) break;
                if (p.name.compare(m.captured(1), Qt::CaseInsensitive) != 0) continue;
                if (p.headingEnd < lineNo - 1 || size_t(p.headingEnd) >= size_t(lineNo - 1) + added.size()) continue;
                at = size_t(p.headingEnd);
                break;
            }
            m_lines[at].hidden.push_back(h);
        }
    }
    reattach();
}

void CodeText::stopWaiting(const RawLine& attribute)
{
    const auto m = memberAttributePattern().match(os::ansiToUnicode(attribute.bytes));
    auto w = m_waiting.find(m.captured(1).toLower());
    if (w == m_waiting.end()) return;
    for (auto it = w->second.begin(); it != w->second.end(); ++it) {
        if (it->bytes == attribute.bytes && it->eol == attribute.eol) {
            w->second.erase(it);
            break;
        }
    }
    if (w->second.empty()) m_waiting.erase(w);
}

void CodeText::reattach()
{
    for (const Procedure& p : m_procs) {
        auto it = m_waiting.find(p.name.toLower());
        if (it == m_waiting.end()) continue;
        auto& hidden = m_lines[size_t(p.headingEnd)].hidden;
        hidden.insert(hidden.end(), it->second.begin(), it->second.end());
        m_waiting.erase(it);
    }
}

}  // namespace hostcode
