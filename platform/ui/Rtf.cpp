#include "Rtf.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <limits>
#include <map>
#include <vector>

namespace ui::rtf {

namespace {

constexpr int kMaxDepth = 256;
constexpr int kMaxDigits = 10;

enum class Destination { Text, FontTable, ColorTable, Skip };

struct State {
    Destination dest = Destination::Text;
    int font = -1;
    int size = 24;  // half-points: 12 points unless the document says
    int color = 0;
    bool bold = false, italic = false, underline = false;
    int uc = 1;
};

QChar fromCp1252(uint8_t byte)
{
    static QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QChar(byte);
    const char c = char(byte);
    QString s = decoder.decode(QByteArrayView(&c, 1));
    return s.isEmpty() ? QChar(byte) : s.at(0);
}

class Reader {
public:
    Reader(QTextCursor& cursor, const QString& text) : m_cursor(cursor), m_in(text) {}

    void run()
    {
        m_stack.push_back(State{});
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos++);
            if (c == u'{') {
                if (int(m_stack.size()) > kMaxDepth) {
                    skipGroup();
                    continue;
                }
                m_stack.push_back(m_stack.back());
                continue;
            }
            if (c == u'}') {
                endDestination();
                if (m_stack.size() <= 1) break;  // unbalanced: the document ends
                m_stack.pop_back();
                continue;
            }
            if (c == u'\\') {
                controlWord();
                continue;
            }
            if (c == u'\r' || c == u'\n') continue;
            character(c);
        }
        flush();
    }

private:
    State& st() { return m_stack.back(); }

    // Skips one group whose "{" was read, counting braces only.
    void skipGroup()
    {
        int depth = 1;
        while (m_pos < m_in.size() && depth > 0) {
            const QChar c = m_in.at(m_pos++);
            if (c == u'\\') {
                ++m_pos;
            } else if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                --depth;
            }
        }
    }

    void controlWord()
    {
        if (m_pos >= m_in.size()) return;
        const QChar first = m_in.at(m_pos);
        if (!first.isLetter() || first.unicode() > 127) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        QString word;
        while (m_pos < m_in.size() && m_in.at(m_pos).unicode() < 128 && m_in.at(m_pos).isLetter() && word.size() < 32)
            word += m_in.at(m_pos++);
        bool hasNumber = false, negative = false;
        int64_t number = 0;
        if (m_pos < m_in.size() && m_in.at(m_pos) == u'-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_in.size() && m_in.at(m_pos).isDigit() && m_in.at(m_pos).unicode() < 128) {
            if (digits < kMaxDigits) number = number * 10 + (m_in.at(m_pos).unicode() - u'0');
            ++digits;
            ++m_pos;
            hasNumber = true;
        }
        if (negative) number = -number;
        number = std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (m_pos < m_in.size() && m_in.at(m_pos) == u' ') ++m_pos;  // the delimiting space
        apply(word, hasNumber, int(number));
    }

    void controlSymbol(QChar c)
    {
        if (c == u'\\' || c == u'{' || c == u'}') {
            character(c);
        } else if (c == u'*') {
            st().dest = Destination::Skip;
        } else if (c == u'\'') {
            const QString hex = m_in.mid(m_pos, 2);
            bool ok = false;
            const uint v = hex.toUInt(&ok, 16);
            if (ok && hex.size() == 2) {
                m_pos += 2;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    return;
                }
                character(fromCp1252(uint8_t(v)), true);
            }
        } else if (c == u'~') {
            character(QChar(0xA0));
        } else if (c == u'\r' || c == u'\n') {
            paragraph();
        }
    }

    void apply(const QString& w, bool hasNumber, int n)
    {
        State& s = st();
        if (w == u"fonttbl") {
            s.dest = Destination::FontTable;
            m_fontNumber = -1;
            m_fontName.clear();
        } else if (w == u"colortbl") {
            s.dest = Destination::ColorTable;
            m_r = m_g = m_b = -1;
        } else if (w == u"pict" || w == u"object" || w == u"stylesheet" || w == u"info") {
            s.dest = Destination::Skip;
        } else if (s.dest == Destination::FontTable) {
            if (w == u"f" && hasNumber) {
                m_fontNumber = n;
                m_fontName.clear();
            }
        } else if (s.dest == Destination::ColorTable) {
            if (w == u"red") m_r = std::clamp(n, 0, 255);
            if (w == u"green") m_g = std::clamp(n, 0, 255);
            if (w == u"blue") m_b = std::clamp(n, 0, 255);
        } else if (s.dest == Destination::Skip) {
            // nothing
        } else if (w == u"f") {
            s.font = n;
        } else if (w == u"fs") {
            s.size = hasNumber ? std::clamp(n, 1, 3276) : 24;
        } else if (w == u"cf") {
            s.color = std::max(0, n);
        } else if (w == u"b") {
            s.bold = !hasNumber || n != 0;
        } else if (w == u"i") {
            s.italic = !hasNumber || n != 0;
        } else if (w == u"ul") {
            s.underline = !hasNumber || n != 0;
        } else if (w == u"ulnone") {
            s.underline = false;
        } else if (w == u"plain") {
            s.bold = s.italic = s.underline = false;
            s.size = 24;
            s.color = 0;
        } else if (w == u"par") {
            paragraph();
        } else if (w == u"line") {
            character(QChar(QChar::LineSeparator));
        } else if (w == u"tab") {
            character(u'\t');
        } else if (w == u"uc") {
            s.uc = std::clamp(n, 0, 10);
        } else if (w == u"u" && hasNumber) {
            const int code = n < 0 ? n + 65536 : n;
            if (code > 0 && code < 0x10000) character(QChar(char16_t(code)));
            m_skipChars = s.uc;
        }
        // \rtf1, \ansi, \page and every other word add nothing.
    }

    // The end of a group closes a font or colour table entry in progress.
    void endDestination()
    {
        if (st().dest == Destination::FontTable && m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty()) {
            m_fonts[m_fontNumber] = m_fontName.trimmed();
            m_fontName.clear();
        }
    }

    void character(QChar c, bool fromHex = false)
    {
        if (!fromHex && m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        State& s = st();
        switch (s.dest) {
        case Destination::Skip: return;
        case Destination::FontTable:
            if (c == u';') {
                if (m_fontNumber >= 0) m_fonts[m_fontNumber] = m_fontName.trimmed();
                m_fontName.clear();
            } else if (m_fontName.size() < 256) {
                m_fontName += c;
            }
            return;
        case Destination::ColorTable:
            if (c == u';') {
                if (m_colors.size() < 4096)
                    m_colors.push_back(m_r < 0 && m_g < 0 && m_b < 0
                                           ? QColor()
                                           : QColor(std::max(0, m_r), std::max(0, m_g), std::max(0, m_b)));
                m_r = m_g = m_b = -1;
            }
            return;
        case Destination::Text: break;
        }
        const QTextCharFormat f = format();
        if (!m_pending.isEmpty() && f != m_pendingFormat) flush();
        m_pendingFormat = f;
        m_pending += c;
    }

    void paragraph()
    {
        if (st().dest != Destination::Text) return;
        flush();
        m_cursor.insertBlock();
    }

    QTextCharFormat format() const
    {
        const State& s = m_stack.back();
        QTextCharFormat f;
        auto font = m_fonts.find(s.font);
        if (font != m_fonts.end()) f.setFontFamilies({font->second});
        f.setFontPointSize(s.size / 2.0);
        if (s.color > 0 && size_t(s.color) < m_colors.size() && m_colors[size_t(s.color)].isValid())
            f.setForeground(m_colors[size_t(s.color)]);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        return f;
    }

    void flush()
    {
        if (m_pending.isEmpty()) return;
        m_cursor.insertText(m_pending, m_pendingFormat);
        m_pending.clear();
    }

    QTextCursor& m_cursor;
    const QString& m_in;
    qsizetype m_pos = 0;
    std::vector<State> m_stack;
    std::map<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_r = -1, m_g = -1, m_b = -1;
    int m_skipChars = 0;
    QString m_pending;
    QTextCharFormat m_pendingFormat;
};

// ---- writing ----

struct Run {
    QString text;
    QTextCharFormat format;
    bool paragraphEnd = false;
};

QString escape(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out += QStringLiteral("\\line ");
        } else if (u > 127) {
            out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
        } else {
            out += c;
        }
    }
    return out;
}

QString writeRuns(const std::vector<Run>& runs, bool header)
{
    std::vector<QString> fonts;
    std::vector<QColor> colors;
    auto fontIndex = [&](const QString& family) {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == family) return int(i);
        fonts.push_back(family);
        return int(fonts.size() - 1);
    };
    auto colorIndex = [&](const QColor& c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return int(i) + 1;
        colors.push_back(c);
        return int(colors.size());
    };
    QString body;
    for (const Run& r : runs) {
        if (r.paragraphEnd) {
            body += QStringLiteral("\\par ");
            continue;
        }
        const QTextCharFormat& f = r.format;
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? QString() : families.first();
        QString words = QStringLiteral("{");
        if (!family.isEmpty()) words += QStringLiteral("\\f%1").arg(fontIndex(family));
        const double points = f.fontPointSize();
        if (points > 0) words += QStringLiteral("\\fs%1").arg(qRound(points * 2));
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            words += QStringLiteral("\\cf%1").arg(colorIndex(f.foreground().color()));
        if (f.fontWeight() >= QFont::Bold) words += QStringLiteral("\\b");
        if (f.fontItalic()) words += QStringLiteral("\\i");
        if (f.fontUnderline()) words += QStringLiteral("\\ul");
        body += words + u' ' + escape(r.text) + u'}';
    }
    QString out = header ? QStringLiteral("{\\rtf1\\ansi\\deff0") : QStringLiteral("{");
    if (!fonts.empty()) {
        out += QStringLiteral("{\\fonttbl");
        for (size_t i = 0; i < fonts.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escape(fonts[i]));
        out += u'}';
    }
    if (!colors.empty()) {
        out += QStringLiteral("{\\colortbl;");
        for (const QColor& c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += u'}';
    }
    out += body + u'}';
    return out;
}

std::vector<Run> runsOf(const QTextDocument& doc, int from, int to)
{
    std::vector<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int blockStart = b.position();
        const int blockEnd = blockStart + b.length() - 1;  // the separator's position
        if (blockEnd < from) continue;
        if (blockStart > to) break;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int s = std::max(from, fr.position()), e = std::min(to, fr.position() + fr.length());
            if (e <= s) continue;
            runs.push_back({fr.text().mid(s - fr.position(), e - s), fr.charFormat(), false});
        }
        if (b.next().isValid() && blockEnd >= from && blockEnd < to) runs.push_back({{}, {}, true});
    }
    return runs;
}

}  // namespace

void insert(QTextCursor& cursor, const QString& rtf)
{
    Reader reader(cursor, rtf);
    reader.run();
}

QString write(const QTextDocument& document)
{
    return writeRuns(runsOf(document, 0, document.characterCount() - 1), true);
}

QString writeSelection(const QTextCursor& cursor)
{
    if (!cursor.document()) return QStringLiteral("{}");
    return writeRuns(runsOf(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd()), true);
}

}  // namespace ui::rtf
