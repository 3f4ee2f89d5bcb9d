#include "SourceFile.h"

#include "PropertyTable.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>

using namespace Qt::StringLiterals;

namespace vbide {

QString LoadError::text() const
{
    if (plain) return reason;
    return line > 0 ? u"%1(%2): %3"_s.arg(file).arg(line).arg(reason) : u"%1: %2"_s.arg(file, reason);
}

namespace {

std::vector<RawLine> splitLines(const QByteArray& bytes)
{
    std::vector<RawLine> out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        const qsizetype eolLen = (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
        out.push_back(RawLine{bytes.mid(start, i - start), bytes.mid(i, eolLen)});
        i += eolLen - 1;
        start = i + 1;
    }
    if (start < n) out.push_back(RawLine{bytes.mid(start), {}});
    return out;
}

QString sideExtensionOf(const QString& ext)
{
    if (ext == u"frm"_s) return u"frx"_s;
    if (ext == u"ctl"_s) return u"ctx"_s;
    if (ext == u"pag"_s) return u"pgx"_s;
    if (ext == u"dob"_s) return u"dox"_s;
    if (ext == u"dsr"_s) return u"dsx"_s;
    return {};
}

// Where the value token of a "Key = Value" line starts and ends (bytes).
struct ValueSpan {
    int keyStart = 0, keyEnd = 0, valueStart = 0, valueEnd = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the quoted string starting at `i`; returns the index after the
// closing quote, or -1 when it is not terminated.
int skipString(QByteArrayView b, int i)
{
    for (++i; i < b.size(); ++i) {
        if (b[i] != '"') continue;
        if (i + 1 < b.size() && b[i + 1] == '"') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

class Parser {
public:
    Parser(const QString& path, const QString& kind, const std::vector<RawLine>& lines)
        : m_path(path), m_kind(kind), m_lines(lines)
    {
    }

    [[noreturn]] void fail(int index, const QString& reason) const
    {
        throw LoadError{m_path, index + 1, reason, 13};
    }

    QString text(int i) const { return os::ansiToUnicode(m_lines[size_t(i)].bytes); }
    int size() const { return int(m_lines.size()); }

    ValueSpan span(int i) const
    {
        const QByteArrayView b = m_lines[size_t(i)].bytes;
        ValueSpan s;
        int p = 0;
        while (p < b.size() && isBlank(b[p])) ++p;
        s.keyStart = p;
        while (p < b.size() && !isBlank(b[p]) && b[p] != '=') ++p;
        s.keyEnd = p;
        while (p < b.size() && isBlank(b[p])) ++p;
        if (p >= b.size() || b[p] != '=' || s.keyEnd == s.keyStart) fail(i, u"line without \"=\""_s);
        ++p;
        while (p < b.size() && isBlank(b[p])) ++p;
        s.valueStart = p;
        if (p < b.size() && b[p] == '$') ++p;
        if (p < b.size() && b[p] == '"') {
            p = skipString(b, p);
            if (p < 0) fail(i, u"unterminated string"_s);
            if (p < b.size() && b[p] == ':') {
                const int off = p + 1;
                int q = off;
                while (q < b.size() && std::isxdigit(static_cast<unsigned char>(b[q]))) ++q;
                if (q == off) fail(i, u"bad offset"_s);
                p = q;
            }
            s.valueEnd = p;
        } else {
            while (p < b.size() && b[p] != '\'') ++p;
            int e = p;
            while (e > s.valueStart && isBlank(b[e - 1])) --e;
            s.valueEnd = e;
        }
        return s;
    }

    // Side-file references are always checked; the rest of the syntax when
    // `full` says so.
    void checkValue(int i, const ValueSpan& s, bool full) const
    {
        const QByteArrayView b = m_lines[size_t(i)].bytes;
        const QByteArrayView v = b.sliced(s.valueStart, s.valueEnd - s.valueStart);
        if (v.isEmpty()) fail(i, u"missing value"_s);
        // Nothing but blanks or a comment after the value.
        for (int p = s.valueEnd; full && p < b.size(); ++p) {
            if (b[p] == '\'') break;
            if (!isBlank(b[p])) fail(i, u"unexpected text after the value"_s);
        }
        const char c = v[0];
        if (c == '"' || c == '$') {
            const QString t = os::ansiToUnicode(v);
            const qsizetype colon = t.lastIndexOf(u"\":"_s);
            if (colon > 0) {
                // A reference into the side file: a bare name of the right kind.
                bool ok = false;
                const QString name = unquoteString(os::unicodeToAnsi(t.sliced(t.startsWith(u'$') ? 1 : 0, colon + 1 - (t.startsWith(u'$') ? 1 : 0))), &ok);
                const QString side = sideExtensionOf(m_kind);
                if (!ok || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.contains(u"..")
                    || side.isEmpty() || QFileInfo(name).suffix().compare(side, Qt::CaseInsensitive) != 0)
                    fail(i, u"bad side file reference"_s);
            }
        } else if (full && c == '&') {
            static const QRegularExpression hex(u"^&H[0-9A-Fa-f]{1,8}&?$"_s);
            if (!hex.match(os::ansiToUnicode(v)).hasMatch()) fail(i, u"bad colour"_s);
        } else if (full && (c == '-' || c == '.' || (c >= '0' && c <= '9'))) {
            static const QRegularExpression num(u"^-?(\\d+\\.?\\d*|\\.\\d+)([Ee][+-]?\\d+)?$"_s);
            if (!num.match(os::ansiToUnicode(v)).hasMatch()) fail(i, u"bad number"_s);
        }
    }

    // A property line; `check` says whether its value's syntax is checked.
    SourceFile::Property property(int i, bool check) const
    {
        const ValueSpan s = span(i);
        checkValue(i, s, check);
        return SourceFile::Property{i, os::ansiToUnicode(QByteArrayView(m_lines[size_t(i)].bytes).sliced(s.keyStart, s.keyEnd - s.keyStart))};
    }

    static bool isKeyword(const QString& t, const QString& word)
    {
        return t.compare(word, Qt::CaseInsensitive) == 0 || t.startsWith(word + u' ', Qt::CaseInsensitive);
    }

    // A BeginProperty group; `i` is its first line and ends at EndProperty.
    void group(int& i, SourceFile::Group& g, bool check) const
    {
        const QStringList words = text(i).simplified().split(u' ');
        if (words.size() < 2) fail(i, u"BeginProperty without a name"_s);
        g.name = words[1];
        g.begin = i;
        for (++i; i < size(); ++i) {
            const QString t = text(i).trimmed();
            if (isKeyword(t, u"BeginProperty"_s)) {
                g.groups.emplace_back();
                group(i, g.groups.back(), check);
            } else if (t.compare(u"EndProperty"_s, Qt::CaseInsensitive) == 0) {
                g.end = i;
                return;
            } else if (isKeyword(t, u"Begin"_s) || t.compare(u"End"_s, Qt::CaseInsensitive) == 0) {
                fail(i, u"BeginProperty without EndProperty"_s);
            } else {
                g.properties.push_back(property(i, check));
            }
        }
        fail(g.begin, u"BeginProperty without EndProperty"_s);
    }

    // A Begin block; `i` is its Begin line and ends at its End.
    void block(int& i, SourceFile::Block& b, bool classBlock) const
    {
        const QStringList words = text(i).simplified().split(u' ');
        if (!classBlock) {
            if (words.size() < 3) fail(i, u"Begin without type and name"_s);
            b.type = words[1];
            b.name = words[2];
            if (!isLoadableName(b.name)) fail(i, u"bad name"_s);
        }
        // The lines of a control type the tables do not know are a custom
        // control's own: kept as their text, unchecked.
        bool known = classBlock;
        if (!classBlock) PropertyTable::of(b.type, &known);
        b.begin = i;
        for (++i; i < size(); ++i) {
            const QString t = text(i).trimmed();
            if (t.compare(u"End"_s, Qt::CaseInsensitive) == 0) {
                b.end = i;
                return;
            }
            if (classBlock) {
                b.properties.push_back(property(i, true));
            } else if (isKeyword(t, u"BeginProperty"_s)) {
                b.groups.emplace_back();
                group(i, b.groups.back(), known);
            } else if (t.compare(u"EndProperty"_s, Qt::CaseInsensitive) == 0) {
                fail(i, u"EndProperty without BeginProperty"_s);
            } else if (isKeyword(t, u"Begin"_s)) {
                b.children.emplace_back();
                block(i, b.children.back(), false);
            } else {
                b.properties.push_back(property(i, known));
            }
        }
        fail(b.begin, u"Begin without End"_s);
    }

    const QString& m_path;
    const QString& m_kind;
    const std::vector<RawLine>& m_lines;
};

void collectBlocks(const SourceFile::Block& b, std::vector<const SourceFile::Block*>& out)
{
    out.push_back(&b);
    for (const auto& c : b.children) collectBlocks(c, out);
}

ValueSpan spanOf(const QString& path, const std::vector<RawLine>& lines, int line)
{
    return Parser(path, QString(), lines).span(line);
}

}  // namespace

void requireAnsi(QStringView text, int number)
{
    if (os::isAnsiRepresentable(text)) return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text[i], text[i + 1])
            : text[i].unicode();
        const QString one = QString::fromUcs4(&c, 1);
        if (os::isAnsiRepresentable(one)) continue;
        throw com::Error(com::vbErrorHResult(number),
                         u"The character \"%1\" (U+%2) is not in the Windows-1252 code page, so a Visual Basic file "
                         u"cannot hold it. Nothing was changed."_s
                             .arg(one, QString::number(uint32_t(c), 16).toUpper().rightJustified(4, u'0')));
    }
}

bool isVbIdentifier(const QString& s)
{
    static const QRegularExpression re(u"^[A-Za-z][A-Za-z0-9_]{0,39}$"_s);
    return re.match(s).hasMatch();
}

bool isLoadableName(const QString& s)
{
    if (s.isEmpty() || !s.front().isLetter()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

QByteArray quoteString(const QString& s)
{
    QByteArray b = os::unicodeToAnsi(s);
    b.replace("\"", "\"\"");
    return '"' + b + '"';
}

QString unquoteString(QByteArrayView token, bool* ok)
{
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') {
        if (ok) *ok = false;
        return {};
    }
    QByteArray inner = token.sliced(1, token.size() - 2).toByteArray();
    inner.replace("\"\"", "\"");
    if (ok) *ok = true;
    return os::ansiToUnicode(inner);
}

QByteArray booleanToken(bool b) { return b ? QByteArray("-1  'True") : QByteArray("0   'False"); }

QByteArray colourToken(uint32_t c) { return "&H" + QByteArray::number(c, 16).toUpper().rightJustified(8, '0') + '&'; }

QByteArray singleToken(float f)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(r.ptr - buf));
}

SourceFile SourceFile::load(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw LoadError{path, 0, u"File not found"_s, 2};
    return parse(path, file.readAll());
}

SourceFile SourceFile::parse(const QString& path, const QByteArray& bytes, const QString& kind)
{
    SourceFile f;
    f.m_path = path;
    f.m_kind = kind.isEmpty() ? QFileInfo(path).suffix().toLower() : kind.toLower();
    f.m_lines = splitLines(bytes);
    for (size_t i = 0; i < f.m_lines.size(); ++i)
        if (f.m_lines[i].bytes.contains('\0')) throw LoadError{path, int(i) + 1, u"NUL character"_s, 13};
    f.m_original = bytes;
    f.m_eol = CodeText::dominantLineEnd(f.m_lines, "\r\n");
    f.m_code.setDefaultLineEnd(f.m_eol);
    f.parseHeader();
    // The code leaves the header lines.
    std::vector<RawLine> code(f.m_lines.begin() + f.m_codeStart, f.m_lines.end());
    f.m_lines.resize(size_t(f.m_codeStart));
    f.m_code.load(code);
    return f;
}

void SourceFile::parseHeader()
{
    Parser p(m_path, m_kind, m_lines);
    const QString& ext = m_kind;
    int i = 0;
    m_blocks = BlockList();
    m_root.reset();
    if (ext != u"bas"_s) {
        if (p.size() == 0 || !Parser::isKeyword(p.text(0).trimmed(), u"VERSION"_s)) p.fail(0, u"missing VERSION"_s);
        i = 1;
        if (ext == u"cls"_s) {
            if (i < p.size() && p.text(i).trimmed().compare(u"BEGIN"_s, Qt::CaseInsensitive) == 0) {
                m_root.emplace();
                p.block(i, *m_root, true);
                ++i;
            }
        } else {
            while (i < p.size() && Parser::isKeyword(p.text(i).trimmed(), u"Object"_s)) ++i;
            if (i >= p.size() || !Parser::isKeyword(p.text(i).trimmed(), u"Begin"_s)) p.fail(i, u"missing Begin"_s);
            m_root.emplace();
            p.block(i, *m_root, false);
            ++i;
        }
    }
    m_name.clear();
    int nameLine = -1;
    static const QRegularExpression attr(u"^Attribute\\s+VB_Name\\s*=\\s*(\".*\")\\s*$"_s);
    while (i < p.size() && p.text(i).startsWith(u"Attribute "_s) && !p.text(i).contains(u'.')) {
        const auto m = attr.match(p.text(i));
        if (m.hasMatch()) {
            bool ok = false;
            m_name = unquoteString(os::unicodeToAnsi(m.captured(1)), &ok);
            if (!ok || !isLoadableName(m_name)) p.fail(i, u"bad VB_Name"_s);
            nameLine = i;
        }
        ++i;
    }
    if (nameLine < 0) p.fail(i < p.size() ? i : p.size() - 1, u"missing VB_Name"_s);
    m_codeStart = i;
    if (m_root) {
        // Control names with their indices are unique.
        std::vector<const Block*> all;
        collectBlocks(*m_root, all);
        for (size_t a = 1; a < all.size(); ++a)
            for (size_t b = 1; b < a; ++b)
                if (all[a]->name.compare(all[b]->name, Qt::CaseInsensitive) == 0
                    && indexOf(*this, *all[a]) == indexOf(*this, *all[b]))
                    p.fail(all[a]->begin, u"duplicate name"_s);
    }
}

QByteArray SourceFile::bytes() const
{
    if (!m_dirty) return m_original;
    QByteArray out;
    for (const RawLine& l : m_lines) out += l.bytes + l.eol;
    for (const RawLine& l : m_code.serialize()) out += l.bytes + l.eol;
    return out;
}

const std::vector<const SourceFile::Block*>& SourceFile::blocks() const
{
    if (!m_blocks.made) {
        m_blocks.all.clear();
        if (m_root) collectBlocks(*m_root, m_blocks.all);
        m_blocks.made = true;
    }
    return m_blocks.all;
}

int SourceFile::indexOf(const SourceFile& file, const Block& block)
{
    const QByteArray t = file.token(block, u"Index"_s);
    return t.isEmpty() ? -1 : t.toInt();
}

const SourceFile::Block* SourceFile::findControl(const QString& name, int index) const
{
    const auto all = blocks();
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i]->name.compare(name, Qt::CaseInsensitive) == 0 && indexOf(*this, *all[i]) == index) return all[i];
    return nullptr;
}

QByteArray SourceFile::token(const Block& block, const QString& key) const
{
    for (const Property& p : block.properties) {
        if (p.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        const ValueSpan s = spanOf(m_path, m_lines, p.line);
        return m_lines[size_t(p.line)].bytes.sliced(s.valueStart, s.valueEnd - s.valueStart);
    }
    return {};
}

QByteArray SourceFile::valueText(const Block& block, const QString& key) const
{
    for (const Property& p : block.properties) {
        if (p.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        const ValueSpan s = spanOf(m_path, m_lines, p.line);
        return m_lines[size_t(p.line)].bytes.sliced(s.valueStart);
    }
    return {};
}

bool SourceFile::hasProperty(const Block& block, const QString& key) const
{
    for (const Property& p : block.properties)
        if (p.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

com::Variant SourceFile::value(const Block& block, const QString& key) const
{
    if (!hasProperty(block, key)) return com::Variant();
    const QByteArray t = token(block, key);
    if (t.startsWith('"')) {
        bool ok = false;
        const QString s = unquoteString(t, &ok);
        if (ok) return com::Variant(s);
    }
    if (t.startsWith("&H")) {
        QByteArray h = t.mid(2);
        if (h.endsWith('&')) h.chop(1);
        return com::Variant::i4(int32_t(h.toUInt(nullptr, 16)));
    }
    bool ok = false;
    if (!t.contains('.') && !t.contains('E') && !t.contains('e')) {
        const int32_t v = t.toInt(&ok);
        if (ok) return com::Variant::i4(v);
    }
    const double d = t.toDouble(&ok);
    if (ok) return com::Variant(d);
    return com::Variant(os::ansiToUnicode(t));
}

void SourceFile::settle()
{
    // Dirty only while the content differs from what was read or saved.
    m_dirty = true;
    m_dirty = bytes() != m_original;
}

void SourceFile::adoptHeader(std::vector<RawLine> lines)
{
    // The new header is parsed before it is taken, so that a failing edit
    // changes nothing; an edit that makes it malformed is a bad value.
    SourceFile trial;
    trial.m_path = m_path;
    trial.m_kind = m_kind;
    trial.m_lines = std::move(lines);
    try {
        trial.parseHeader();
    } catch (const LoadError&) {
        throw com::vbError(380);
    }
    m_lines = std::move(trial.m_lines);
    m_blocks = BlockList();
    m_root = std::move(trial.m_root);
    m_name = trial.m_name;
    m_codeStart = trial.m_codeStart;
    settle();
}

void SourceFile::setToken(const Block& block, const QString& key, const QByteArray& newToken)
{
    std::vector<RawLine> lines = m_lines;
    const Property* found = nullptr;
    for (const Property& p : block.properties)
        if (p.key.compare(key, Qt::CaseInsensitive) == 0) found = &p;
    if (found) {
        if (found->line >= 0 && token(block, key) == newToken) return;
        RawLine& l = lines[size_t(found->line)];
        if (newToken.isEmpty()) {
            lines.erase(lines.begin() + found->line);
        } else {
            const ValueSpan s = spanOf(m_path, m_lines, found->line);
            l.bytes = l.bytes.left(s.valueStart) + newToken;
        }
    } else {
        if (newToken.isEmpty()) return;
        const QByteArray name = os::unicodeToAnsi(key).leftJustified(16, ' ');
        const int at = insertionLine(block, key);
        lines.insert(lines.begin() + at, RawLine{childIndent(block) + name + "=   " + newToken, lineEndAt(at)});
    }
    adoptHeader(std::move(lines));
}

QByteArray SourceFile::lineEndAt(int at) const
{
    // The terminator of the header line before, else of the one after.
    if (at > 0 && size_t(at - 1) < m_lines.size() && !m_lines[size_t(at - 1)].eol.isEmpty())
        return m_lines[size_t(at - 1)].eol;
    if (size_t(at) < m_lines.size() && !m_lines[size_t(at)].eol.isEmpty()) return m_lines[size_t(at)].eol;
    return m_eol;
}

QByteArray SourceFile::childIndent(const Block& block) const
{
    if (!block.properties.empty()) {
        const QByteArray& sib = m_lines[size_t(block.properties.front().line)].bytes;
        return sib.left(sib.indexOf(sib.trimmed()));
    }
    const QByteArray& beginLine = m_lines[size_t(block.begin)].bytes;
    return beginLine.left(beginLine.indexOf(beginLine.trimmed())) + "   ";
}

int SourceFile::insertionLine(const Block& block, const QString& key) const
{
    // Properties and groups stand in alphabetical order: after the last one
    // whose name sorts before the new key.
    int at = block.begin + 1;
    for (const Property& p : block.properties)
        if (p.key.compare(key, Qt::CaseInsensitive) < 0) at = std::max(at, p.line + 1);
    for (const Group& g : block.groups)
        if (g.name.compare(key, Qt::CaseInsensitive) < 0) at = std::max(at, g.end + 1);
    return at;
}

void SourceFile::insertHeaderLines(int at, const std::vector<QByteArray>& texts)
{
    std::vector<RawLine> lines = m_lines;
    std::vector<RawLine> added;
    for (const QByteArray& t : texts) added.push_back(RawLine{t, lineEndAt(at)});
    lines.insert(lines.begin() + at, added.begin(), added.end());
    adoptHeader(std::move(lines));
}

void SourceFile::setGroupToken(const Group& group, const QString& key, const QByteArray& newToken)
{
    std::vector<RawLine> lines = m_lines;
    for (const Property& p : group.properties) {
        if (p.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        const ValueSpan s = spanOf(m_path, m_lines, p.line);
        if (m_lines[size_t(p.line)].bytes.mid(s.valueStart, s.valueEnd - s.valueStart) == newToken) return;
        lines[size_t(p.line)].bytes = lines[size_t(p.line)].bytes.left(s.valueStart) + newToken;
        adoptHeader(std::move(lines));
        return;
    }
    // A key the group lacks goes last in it.
    const QByteArray& first = m_lines[size_t(group.begin)].bytes;
    const QByteArray indent = first.left(first.indexOf(first.trimmed())) + "   ";
    lines.insert(lines.begin() + group.end,
                 RawLine{indent + os::unicodeToAnsi(key).leftJustified(16, ' ') + "=   " + newToken, lineEndAt(group.end)});
    adoptHeader(std::move(lines));
}

void SourceFile::setLineTokens(const std::vector<std::pair<int, QByteArray>>& tokens)
{
    if (tokens.empty()) return;
    std::vector<RawLine> lines = m_lines;
    for (const auto& [line, token] : tokens) {
        if (line < 0 || size_t(line) >= lines.size()) throw com::vbError(380);
        const ValueSpan s = spanOf(m_path, m_lines, line);
        lines[size_t(line)].bytes = m_lines[size_t(line)].bytes.left(s.valueStart) + token;
    }
    adoptHeader(std::move(lines));
}

QByteArray SourceFile::groupToken(const Group& group, const QString& key) const
{
    for (const Property& p : group.properties) {
        if (p.key.compare(key, Qt::CaseInsensitive) != 0) continue;
        const ValueSpan s = spanOf(m_path, m_lines, p.line);
        return m_lines[size_t(p.line)].bytes.sliced(s.valueStart, s.valueEnd - s.valueStart);
    }
    return {};
}

void SourceFile::renameComponent(const QString& newName)
{
    if (!isVbIdentifier(newName)) throw com::vbError(380);
    std::vector<RawLine> lines = m_lines;
    static const QRegularExpression attr(u"^(Attribute\\s+VB_Name\\s*=\\s*)\".*\"(.*)$"_s);
    for (RawLine& l : lines) {
        const auto m = attr.match(os::ansiToUnicode(l.bytes));
        if (m.hasMatch()) l.bytes = os::unicodeToAnsi(m.captured(1)) + quoteString(newName) + os::unicodeToAnsi(m.captured(2));
    }
    if (m_root && !m_root->type.isEmpty()) {
        RawLine& l = lines[size_t(m_root->begin)];
        const qsizetype at = l.bytes.lastIndexOf(os::unicodeToAnsi(m_root->name));
        l.bytes = l.bytes.left(at) + os::unicodeToAnsi(newName) + l.bytes.mid(at + m_root->name.size());
    }
    adoptHeader(std::move(lines));
}

void SourceFile::renameControl(const Block& block, const QString& newName)
{
    if (!isVbIdentifier(newName)) throw com::vbError(380);
    std::vector<RawLine> lines = m_lines;
    RawLine& l = lines[size_t(block.begin)];
    const qsizetype at = l.bytes.lastIndexOf(os::unicodeToAnsi(block.name));
    l.bytes = l.bytes.left(at) + os::unicodeToAnsi(newName) + l.bytes.mid(at + block.name.size());
    adoptHeader(std::move(lines));
}

void SourceFile::deleteCodeLines(int start, int count)
{
    m_code.deleteLines(start, count);
    settle();
}

void SourceFile::insertCodeLines(int line, const QString& text)
{
    requireAnsi(text, 5);
    m_code.insertLines(line, text);
    settle();
}

}  // namespace vbide
