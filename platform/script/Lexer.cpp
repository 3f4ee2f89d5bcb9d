#include "Lexer.h"
#include "DateUtil.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace script {

namespace {

bool isIdentStart(QChar c) { return c.isLetter(); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0); }
bool isNewline(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

constexpr int kMaxIdentifier = 255;

class Lexer {
public:
    explicit Lexer(const QString& s) : src(s) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        bool space = false;
        while (pos < src.size()) {
            QChar c = src[pos];
            if (isBlank(c)) { ++pos; space = true; continue; }
            if (c == QLatin1Char('\'')) { skipToEol(); continue; }
            if (isNewline(c)) {
                push(out, Tok::Newline, QStringLiteral("\n"), pos, space);
                if (c == QLatin1Char('\r') && pos + 1 < src.size() && src[pos + 1] == QLatin1Char('\n')) ++pos;
                ++pos;
                newLine();
                space = false;
                continue;
            }
            if (c == QLatin1Char('_') && continuation()) { space = true; continue; }
            if (c == QLatin1Char(':')) { push(out, Tok::Colon, QStringLiteral(":"), pos, space); ++pos; space = false; continue; }
            if (c == QLatin1Char('"')) { out.push_back(readString(space)); space = false; continue; }
            if (c == QLatin1Char('#')) { out.push_back(readDate(space)); space = false; continue; }
            // A point before a digit begins a number even straight after a
            // name (NpS.5 calls NpS with 0.5): no member name starts with a digit.
            if (c.isDigit() || (c == QLatin1Char('.') && pos + 1 < src.size() && src[pos + 1].isDigit())) {
                out.push_back(readNumber(space));
                space = false;
                continue;
            }
            // After an operand, &H and &O begin a number only when a digit of
            // that base follows: "x" &hi is a concatenation with the name hi.
            bool afterOperand = !out.empty() && (out.back().kind == Tok::Ident || out.back().kind == Tok::Number ||
                                                 out.back().kind == Tok::String || out.back().kind == Tok::Date ||
                                                 (out.back().kind == Tok::Op && out.back().text == QLatin1String(")")));
            auto digitAt = [&](int at, bool hex) {
                if (at >= src.size()) return false;
                QChar d = src[at];
                return hex ? (d.isDigit() || QStringLiteral("abcdefABCDEF").contains(d)) : (d >= QLatin1Char('0') && d <= QLatin1Char('7'));
            };
            if (c == QLatin1Char('&') && pos + 1 < src.size() &&
                (((src[pos + 1] == QLatin1Char('H') || src[pos + 1] == QLatin1Char('h')) && (!afterOperand || digitAt(pos + 2, true))) ||
                 ((src[pos + 1] == QLatin1Char('O') || src[pos + 1] == QLatin1Char('o')) && (!afterOperand || digitAt(pos + 2, false))) ||
                 src[pos + 1].isDigit())) {
                out.push_back(readRadix(space));
                space = false;
                continue;
            }
            if (isIdentStart(c)) {
                int start = pos;
                while (pos < src.size() && isIdentChar(src[pos])) ++pos;
                QString word = src.mid(start, pos - start);
                if (word.size() > kMaxIdentifier) fail(cerrIdentifierTooLong, start);
                // Rem begins a comment, except as a member's name (obj.Rem).
                bool afterPoint = !out.empty() && out.back().kind == Tok::Op && out.back().text == QLatin1String(".");
                if (!afterPoint && word.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0 &&
                    (pos >= src.size() || isBlank(src[pos]) || isNewline(src[pos]))) {
                    skipToEol();
                    continue;
                }
                Token t = make(Tok::Ident, word, start, space);
                t.lower = word.toLower();
                out.push_back(std::move(t));
                space = false;
                continue;
            }
            if (c == QLatin1Char('[')) {
                int start = pos++;
                while (pos < src.size() && src[pos] != QLatin1Char(']') && !isNewline(src[pos])) ++pos;
                if (pos >= src.size() || src[pos] != QLatin1Char(']')) fail(1007, pos);
                QString word = src.mid(start + 1, pos - start - 1);
                ++pos;
                Token t = make(Tok::Ident, word, start, space);
                t.lower = word.toLower();
                t.bracketed = true;
                out.push_back(std::move(t));
                space = false;
                continue;
            }
            // Operators.
            static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("=<"), QStringLiteral("=>"), QStringLiteral("><")};
            bool matched = false;
            for (const QString& op : two) {
                if (src.mid(pos, 2) == op) {
                    QString norm = op;
                    if (op == QLatin1String("=<")) norm = QStringLiteral("<=");
                    else if (op == QLatin1String("=>")) norm = QStringLiteral(">=");
                    else if (op == QLatin1String("><")) norm = QStringLiteral("<>");
                    push(out, Tok::Op, norm, pos, space);
                    pos += 2;
                    matched = true;
                    break;
                }
            }
            if (matched) { space = false; continue; }
            static const QString one = QStringLiteral("()=<>+-*/\\^&,.");
            if (one.contains(c)) {
                push(out, Tok::Op, QString(c), pos, space);
                ++pos;
                space = false;
                continue;
            }
            fail(cerrInvalidCharacter, pos);
        }
        push(out, Tok::End, QString(), pos, space);
        return out;
    }

private:
    const QString& src;
    int pos = 0;
    int line = 1;
    int lineStart = 0;

    void newLine() { ++line; lineStart = pos; }

    [[noreturn]] void fail(int number, int at) { throw CompileError{number, line, at - lineStart}; }

    Token make(Tok kind, const QString& text, int at, bool space) const
    {
        Token t;
        t.kind = kind;
        t.text = text;
        t.line = line;
        t.col = at - lineStart;
        t.spaceBefore = space;
        return t;
    }
    void push(std::vector<Token>& out, Tok kind, const QString& text, int at, bool space)
    {
        out.push_back(make(kind, text, at, space));
    }

    void skipToEol()
    {
        while (pos < src.size() && !isNewline(src[pos])) ++pos;
    }

    // "_" at the end of a line (only blanks after it) joins the next line.
    bool continuation()
    {
        int p = pos + 1;
        while (p < src.size() && isBlank(src[p])) ++p;
        if (p < src.size() && !isNewline(src[p])) return false;
        if (p < src.size()) {
            if (src[p] == QLatin1Char('\r') && p + 1 < src.size() && src[p + 1] == QLatin1Char('\n')) ++p;
            ++p;
        }
        pos = p;
        newLine();
        return true;
    }

    Token readString(bool space)
    {
        int start = pos++;
        QString value;
        for (;;) {
            if (pos >= src.size() || isNewline(src[pos])) fail(cerrUnterminatedString, pos);
            QChar c = src[pos++];
            if (c == QLatin1Char('"')) {
                if (pos < src.size() && src[pos] == QLatin1Char('"')) { value += c; ++pos; continue; }
                break;
            }
            value += c;
        }
        Token t = make(Tok::String, value, start, space);
        t.value = com::Variant(value);
        return t;
    }

    Token readDate(bool space)
    {
        int start = pos++;
        int end = pos;
        while (end < src.size() && src[end] != QLatin1Char('#') && !isNewline(src[end])) ++end;
        if (end >= src.size() || src[end] != QLatin1Char('#')) fail(cerrSyntax, start);
        QString text = src.mid(pos, end - pos).trimmed();
        com::DATE d = 0;
        if (!parseDateText(text, &d)) fail(cerrSyntax, start);
        pos = end + 1;
        Token t = make(Tok::Date, text, start, space);
        t.value = com::Variant::date(d);
        return t;
    }

    Token readNumber(bool space)
    {
        int start = pos;
        bool isFloat = false;
        while (pos < src.size() && src[pos].isDigit()) ++pos;
        if (pos < src.size() && src[pos] == QLatin1Char('.')) {
            isFloat = true;
            ++pos;
            while (pos < src.size() && src[pos].isDigit()) ++pos;
        }
        if (pos < src.size() && (src[pos] == QLatin1Char('e') || src[pos] == QLatin1Char('E'))) {
            int p = pos + 1;
            if (p < src.size() && (src[p] == QLatin1Char('+') || src[p] == QLatin1Char('-'))) ++p;
            if (p < src.size() && src[p].isDigit()) {
                isFloat = true;
                pos = p;
                while (pos < src.size() && src[pos].isDigit()) ++pos;
            } else if (p >= src.size() || !isIdentChar(src[p])) {
                fail(cerrInvalidNumber, start);
            }
        }
        QString text = src.mid(start, pos - start);
        // A type suffix of VB (%, &, !, #, @) is not part of VBScript numbers.
        Token t = make(Tok::Number, text, start, space);
        if (!isFloat) {
            bool ok = false;
            qlonglong v = text.toLongLong(&ok);
            if (ok && v <= 32767) t.value = com::Variant::i2(static_cast<int16_t>(v));
            else if (ok && v <= 2147483647LL) t.value = com::Variant::i4(static_cast<int32_t>(v));
            else t.value = com::Variant(text.toDouble());
        } else {
            bool ok = false;
            double d = text.toDouble(&ok);
            // A number too small for a Double is 0, as VBScript reads it.
            if (!ok) {
                char* end = nullptr;
                QByteArray bytes = text.toLatin1();
                double r = std::strtod(bytes.constData(), &end);
                if (end && *end == 0 && std::fabs(r) < 1e-300) ok = true, d = 0;
            }
            if (!ok || !std::isfinite(d)) fail(cerrInvalidNumber, start);
            t.value = com::Variant(d);
        }
        return t;
    }

    // &Hxxxx, &Oxxx and &nnn (octal without the O).
    Token readRadix(bool space)
    {
        int start = pos++;
        int base = 8;
        if (src[pos] == QLatin1Char('H') || src[pos] == QLatin1Char('h')) { base = 16; ++pos; }
        else if (src[pos] == QLatin1Char('O') || src[pos] == QLatin1Char('o')) { ++pos; }
        int digitsStart = pos;
        while (pos < src.size()) {
            QChar c = src[pos];
            int d = c.isDigit() ? c.digitValue()
                    : (base == 16 && QStringLiteral("abcdefABCDEF").contains(c)) ? c.toLower().unicode() - 'a' + 10
                                                                               : -1;
            if (d < 0 || d >= base) break;
            ++pos;
        }
        QString digits = src.mid(digitsStart, pos - digitsStart);
        // A digit the base does not have right after the digits (&O8's 8
        // comes first, &19's 9 after the octal 1) is no number VBScript reads.
        if (pos < src.size() && src[pos].isDigit()) fail(cerrSyntax, start);
        if (digits.isEmpty()) fail(cerrInvalidNumber, start);
        bool forceLong = false;
        if (pos < src.size() && src[pos] == QLatin1Char('&')) { forceLong = true; ++pos; }
        bool ok = false;
        qulonglong v = digits.toULongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFull) fail(cerrInvalidNumber, start);
        Token t = make(Tok::Number, src.mid(start, pos - start), start, space);
        // Without the & suffix a value of up to 16 bits is an Integer's bits
        // (&HFFFF is -1, &H8000 is -32768); otherwise the value is a Long's
        // 32 bits. Either way the literal is an Integer when its value fits
        // one (&HFFFFFFFF& is the Integer -1, &HFFFF& the Long 65535).
        int32_t value = (!forceLong && v <= 0xFFFF) ? static_cast<int16_t>(static_cast<uint16_t>(v))
                                                     : static_cast<int32_t>(static_cast<uint32_t>(v));
        if (value >= -32768 && value <= 32767) t.value = com::Variant::i2(static_cast<int16_t>(value));
        else t.value = com::Variant::i4(value);
        return t;
    }
};

}  // namespace

std::vector<Token> tokenize(const QString& source)
{
    return Lexer(source).run();
}

QStringList sourceLines(const QString& source)
{
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    return source.split(eol);
}

bool parseDateText(const QString& text, com::DATE* out)
{
    double d = 0;
    if (com::text::parseDate(text, d) != com::S_OK) return false;
    *out = d;
    return true;
}

}  // namespace script
