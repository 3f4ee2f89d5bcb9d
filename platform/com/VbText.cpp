#include "VbText.h"
#include "VariantText.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <string>

namespace com::text {

namespace {

bool isDigitChar(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.isSpace(); }

// One section of a numeric format, split around its placeholders.
struct NumericSection {
    QString prefix;      // literal text before the first placeholder
    QString suffix;      // literal text after the last placeholder
    int intZeros = 0;    // "0" placeholders before the decimal point
    int fracZeros = 0;   // "0" placeholders after it
    int fracHashes = 0;  // "#" placeholders after it
    bool hasPoint = false;
    bool thousands = false;
    bool percent = false;
    bool hasPlaceholder = false;
};

NumericSection parseSection(const QString& f)
{
    NumericSection s;
    bool afterPoint = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        QString literal;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.hasPlaceholder = true;
            if (!s.suffix.isEmpty()) s.suffix.clear();  // a literal between placeholders is dropped
            if (afterPoint) (c == QLatin1Char('0') ? s.fracZeros : s.fracHashes)++;
            else if (c == QLatin1Char('0')) ++s.intZeros;
            continue;
        }
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.hasPoint = true;
            s.hasPlaceholder = true;
            continue;
        }
        if (c == QLatin1Char(',') && s.hasPlaceholder && !afterPoint) {
            s.thousands = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? f.size() : end;
            literal = f.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < f.size()) {
            literal = f[++i];
        } else {
            if (c == QLatin1Char('%')) s.percent = true;
            literal = c;
        }
        (s.hasPlaceholder ? s.suffix : s.prefix) += literal;
    }
    return s;
}

// The magnitude of `v` with `decimals` places, rounded as VB rounds shown
// numbers: the value is first taken to 15 significant digits (so 2.675 is
// 2.675, not the binary 2.67499...), then a half is rounded away from zero.
QString fixedHalfAway(double v, int decimals)
{
    const double a = std::fabs(v);
    if (a == 0 || !std::isfinite(a)) return QString::number(a, 'f', decimals);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);                      // "d.ddddddddddddddE+xx"
    const std::size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);  // 15 digits
    int pointAt = std::stoi(sci.substr(e + 1)) + 1;           // digits before the point
    // Keep pointAt + decimals digits; the next one decides the rounding.
    const int keep = pointAt + decimals;
    if (keep < 0) return QString::number(0.0, 'f', decimals);
    if (keep < int(digits.size())) {
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[std::size_t(i)] == '9'; --i) digits[std::size_t(i)] = '0';
            if (i >= 0) ++digits[std::size_t(i)];
            else {
                digits.insert(digits.begin(), '1');
                ++pointAt;
            }
        }
    }
    // Place the point, padding with zeros on either side.
    std::string whole, frac;
    if (pointAt <= 0) {
        whole = "0";
        frac = std::string(std::size_t(-pointAt), '0') + digits;
    } else {
        if (int(digits.size()) < pointAt) digits.append(std::size_t(pointAt) - digits.size(), '0');
        whole = digits.substr(0, std::size_t(pointAt));
        frac = digits.substr(std::size_t(pointAt));
    }
    if (int(frac.size()) < decimals) frac.append(std::size_t(decimals) - frac.size(), '0');
    frac.resize(std::size_t(decimals));
    const qsizetype lead = qsizetype(whole.find_first_not_of('0'));
    whole = lead < 0 ? "0" : whole.substr(std::size_t(lead));
    return QString::fromLatin1(decimals > 0 ? whole + '.' + frac : whole);
}

QString renderNumber(double v, const NumericSection& s)
{
    if (s.percent) v *= 100;
    const int decimals = s.fracZeros + s.fracHashes;
    const QString fixed = fixedHalfAway(v, decimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString frac = point < 0 ? QString() : fixed.mid(point + 1);
    if (whole == QLatin1String("0")) whole.clear();
    while (whole.size() < s.intZeros) whole.prepend(QLatin1Char('0'));
    if (s.thousands) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    }
    while (frac.size() > s.fracZeros && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    QString out = s.prefix + whole;
    if (s.hasPoint && decimals > 0) out += QLatin1Char('.') + frac;
    else if (s.hasPoint) out += QLatin1Char('.');
    return out + s.suffix;
}

bool isTextFormat(const QString& f)
{
    bool textual = false;
    for (QChar c : f) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
        if (c == QLatin1Char('@') || c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'))
            textual = true;
    }
    return textual;
}

QString renderText(const QString& text, const QString& f)
{
    QString t = text;
    if (f.contains(QLatin1Char('<'))) t = t.toLower();
    if (f.contains(QLatin1Char('>'))) t = t.toUpper();
    int placeholders = 0;
    for (QChar c : f)
        if (c == QLatin1Char('@') || c == QLatin1Char('&')) ++placeholders;
    if (placeholders == 0) {
        QString literal;
        for (QChar c : f)
            if (c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('!')) literal += c;
        return literal.isEmpty() ? t : t + literal;
    }
    // Placeholders are filled from the right; "@" shows a blank where the
    // text has run out, "&" shows nothing. Extra characters go in front.
    QString out;
    qsizetype next = t.size() - 1;
    for (qsizetype i = f.size() - 1; i >= 0; --i) {
        const QChar c = f[i];
        if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            if (next >= 0) out.prepend(t[next--]);
            else if (c == QLatin1Char('@')) out.prepend(QLatin1Char(' '));
        } else if (c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('!')) {
            out.prepend(c);
        }
    }
    if (next >= 0) out.prepend(t.left(next + 1));
    return out;
}

QString namedNumericFormat(const QString& name, double v, bool& known)
{
    known = true;
    const QString n = name.toLower();
    if (n == QLatin1String("general number")) return formatDouble(v, 15);
    if (n == QLatin1String("currency")) {
        const QString body = renderNumber(v, parseSection(QStringLiteral("$#,##0.00")));
        return v < 0 ? QLatin1Char('(') + body + QLatin1Char(')') : body;
    }
    if (n == QLatin1String("fixed") || n == QLatin1String("standard") || n == QLatin1String("percent")) {
        const QString f = n == QLatin1String("fixed")      ? QStringLiteral("0.00")
                          : n == QLatin1String("standard") ? QStringLiteral("#,##0.00")
                                                           : QStringLiteral("0.00%");
        const QString body = renderNumber(v, parseSection(f));
        return v < 0 ? QLatin1Char('-') + body : body;
    }
    if (n == QLatin1String("scientific")) {
        QString s = QString::number(v, 'E', 2);  // "1.23E+03"
        const qsizetype e = s.indexOf(QLatin1Char('E'));
        QString exp = s.mid(e + 2);
        while (exp.size() > 2 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
        return s.left(e + 2) + exp;
    }
    const bool truth = v != 0;
    if (n == QLatin1String("yes/no")) return truth ? QStringLiteral("Yes") : QStringLiteral("No");
    if (n == QLatin1String("true/false")) return truth ? QStringLiteral("True") : QStringLiteral("False");
    if (n == QLatin1String("on/off")) return truth ? QStringLiteral("On") : QStringLiteral("Off");
    known = false;
    return {};
}

}  // namespace

bool isNumeric(const QString& s)
{
    QString t = s.trimmed();
    if (t.startsWith(QLatin1Char('$'))) t = t.mid(1);
    else if ((t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) && t.mid(1).startsWith(QLatin1Char('$')))
        t = t.left(1) + t.mid(2);
    ParsedNumber number;
    return parseNumber(t, number) == S_OK;
}

double val(const QString& s)
{
    QString t;
    t.reserve(s.size());
    for (QChar c : s)
        if (!isBlankChar(c)) t += c;
    const qsizetype n = t.size();
    if (n >= 2 && t[0] == QLatin1Char('&')) {
        const QChar k = t[1].toUpper();
        const int base = k == QLatin1Char('H') ? 16 : k == QLatin1Char('O') ? 8 : 0;
        if (base == 0) return 0;
        double v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const char16_t u = QChar(t[i]).toUpper().unicode();
            int d = -1;
            if (u >= '0' && u <= '9') d = u - '0';
            else if (u >= 'A' && u <= 'F') d = 10 + (u - 'A');
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        return v;
    }
    std::string ascii;
    qsizetype i = 0;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ascii += char(t[i++].unicode());
    bool digits = false;
    while (i < n && isDigitChar(t[i])) { ascii += char(t[i++].unicode()); digits = true; }
    if (i < n && t[i] == QLatin1Char('.')) {
        ascii += '.';
        ++i;
        while (i < n && isDigitChar(t[i])) { ascii += char(t[i++].unicode()); digits = true; }
    }
    if (!digits) return 0;
    if (i < n && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+'))) exp += char(t[j++].unicode());
        bool expDigits = false;
        while (j < n && isDigitChar(t[j])) { exp += char(t[j++].unicode()); expDigits = true; }
        if (expDigits) ascii += exp;
    }
    return std::strtod(ascii.c_str(), nullptr);
}

bool format(const QString& text, const QString& formatText, QString& out)
{
    if (formatText.isEmpty()) {
        out = text;
        return true;
    }
    if (isTextFormat(formatText)) {
        out = renderText(text, formatText);
        return true;
    }
    if (isDateFormat(formatText)) {
        // A number is that day; else the text may read as a date.
        ParsedNumber number;
        QString t = text.trimmed();
        double d = 0;
        if (parseNumber(t, number) == S_OK) d = number.isHex ? double(number.hexValue) : number.value;
        else if (FAILED(parseDate(text, d))) return false;
        return formatDateTime(d, formatText, out);
    }
    if (!isNumeric(text)) return false;
    QString t = text.trimmed();
    t.remove(QLatin1Char('$'));
    ParsedNumber number;
    if (parseNumber(t, number) != S_OK) return false;
    const double v = number.isHex ? double(number.hexValue) : number.value;
    bool known = false;
    const QString named = namedNumericFormat(formatText, v, known);
    if (known) {
        out = named;
        return true;
    }
    const QStringList sections = formatText.split(QLatin1Char(';'));
    const NumericSection first = parseSection(sections[0]);
    if (!first.hasPlaceholder) return false;
    if (v == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        out = renderNumber(0, parseSection(sections[2]));
    } else if (v < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        out = renderNumber(v, parseSection(sections[1]));
    } else {
        const QString body = renderNumber(v, first);
        // A negative value that rounds to nothing shows no sign.
        bool allZero = true;
        for (QChar c : body)
            if (c.unicode() >= '1' && c.unicode() <= '9') allZero = false;
        out = v < 0 && !allZero ? QLatin1Char('-') + body : body;
    }
    return true;
}

}  // namespace com::text
