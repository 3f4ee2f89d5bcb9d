// Invariant text forms of numbers and dates for the variant conversions.
// Everything here is independent of the process locale: numbers go through
// std::to_chars/from_chars, dates through QDate arithmetic.

#include "VariantText.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace com::text {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

int digitValue(QChar c, int base)
{
    ushort u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9') v = u - '0';
    else if (u >= 'a' && u <= 'f') v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F') v = u - 'A' + 10;
    return v < base ? v : -1;
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (isBlank(s[b]) || s[b].isSpace())) ++b;
    while (e > b && (isBlank(s[e - 1]) || s[e - 1].isSpace())) --e;
    return s.mid(b, e - b);
}

const QDate& dateBase()
{
    static const QDate base(1899, 12, 30);
    return base;
}

}  // namespace

HRESULT parseNumber(const QString& s, ParsedNumber& out)
{
    const QString t = trimBlanks(s);
    const qsizetype n = t.size();
    if (n == 0) return DISP_E_TYPEMISMATCH;

    // VB's &H (hexadecimal) and &O (octal) forms.
    if (t[0] == QLatin1Char('&')) {
        if (n < 3) return DISP_E_TYPEMISMATCH;
        int base = 0;
        QChar k = t[1].toUpper();
        if (k == QLatin1Char('H')) base = 16;
        else if (k == QLatin1Char('O')) base = 8;
        else return DISP_E_TYPEMISMATCH;
        uint64_t v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            int dv = digitValue(t[i], base);
            if (dv < 0) return DISP_E_TYPEMISMATCH;
            if (v > (UINT64_MAX - uint64_t(dv)) / uint64_t(base)) return DISP_E_OVERFLOW;
            v = v * uint64_t(base) + uint64_t(dv);
        }
        out = ParsedNumber{};
        out.isHex = true;
        out.hexValue = v;
        return S_OK;
    }

    std::string ascii;
    ascii.reserve(size_t(n));
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
        if (t[i] == QLatin1Char('-')) ascii += '-';
        ++i;
    }
    int intDigits = 0, fracDigits = 0;
    bool leadingZeros = true;
    int significantIntDigits = 0;
    for (; i < n; ++i) {
        QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            ++intDigits;
            if (c != QLatin1Char('0')) leadingZeros = false;
            if (!leadingZeros) ++significantIntDigits;
            ascii += char(c.unicode());
        } else if (c == QLatin1Char(',') && intDigits > 0) {
            // thousands separator
        } else {
            break;
        }
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ascii += '.';
        for (++i; i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i) {
            ++fracDigits;
            ascii += char(t[i].unicode());
        }
    }
    if (intDigits + fracDigits == 0) return DISP_E_TYPEMISMATCH;
    long exponent = 0;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        bool negativeExp = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            negativeExp = t[i] == QLatin1Char('-');
            if (negativeExp) ascii += '-';
            ++i;
        }
        int expDigits = 0;
        for (; i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i) {
            ++expDigits;
            ascii += char(t[i].unicode());
            if (exponent < 100000) exponent = exponent * 10 + (t[i].unicode() - '0');
        }
        if (expDigits == 0) return DISP_E_TYPEMISMATCH;
        if (negativeExp) exponent = -exponent;
    }
    if (i != n) return DISP_E_TYPEMISMATCH;

    double v = 0;
    auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large in magnitude is an overflow; too small is zero.
        if (significantIntDigits + exponent > 0) return DISP_E_OVERFLOW;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    out = ParsedNumber{};
    out.value = v;
    return S_OK;
}

QString formatDouble(double x, int digits)
{
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (x == 0) return QStringLiteral("0");  // also -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString formatCurrency(int64_t scaled)
{
    bool negative = scaled < 0;
    uint64_t a = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    QString s = QString::number(a / 10000);
    uint64_t frac = a % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

bool dateInRange(double d)
{
    return std::isfinite(d) && d >= kMinDate && d < kDateLimit;
}

DateParts splitDate(double d)
{
    DateParts p;
    double whole = std::trunc(d);
    p.days = static_cast<int64_t>(whole);
    // Before 30 Dec 1899 the time is still the distance from midnight, so a
    // time that rounds up to midnight moves the day away from zero.
    int64_t secs = std::llround(std::fabs(d - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        p.days += d < 0 ? -1 : 1;
    }
    QDate date = dateBase().addDays(p.days);
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = int(secs / 3600);
    p.minute = int(secs / 60 % 60);
    p.second = int(secs % 60);
    return p;
}

HRESULT formatDate(double d, QString& out)
{
    if (!dateInRange(d)) return DISP_E_OVERFLOW;
    const DateParts p = splitDate(d);
    QString dateText = QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year);
    const int h = p.hour, m = p.minute, s = p.second;
    QString timeText = QStringLiteral("%1:%2:%3 %4")
                           .arg(h % 12 == 0 ? 12 : h % 12)
                           .arg(m, 2, 10, QLatin1Char('0'))
                           .arg(s, 2, 10, QLatin1Char('0'))
                           .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    if (p.days == 0) out = timeText;  // the zero date shows only its time
    else if (h == 0 && m == 0 && s == 0) out = dateText;
    else out = dateText + QLatin1Char(' ') + timeText;
    return S_OK;
}

namespace {

struct Token {
    enum Kind { Number, Word, Separator } kind = Number;
    int value = 0;
    int digits = 0;
    QString word;
    QChar sep;
};

bool tokenize(const QString& s, std::vector<Token>& out)
{
    for (qsizetype i = 0; i < s.size();) {
        QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            Token t;
            t.kind = Token::Number;
            while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
                if (++t.digits > 9) return false;
                t.value = t.value * 10 + (s[i].unicode() - '0');
                ++i;
            }
            out.push_back(t);
        } else if (c.isLetter()) {
            Token t;
            t.kind = Token::Word;
            while (i < s.size() && s[i].isLetter()) t.word += s[i++];
            out.push_back(t);
        } else if (QStringLiteral("/-.,:").contains(c)) {
            Token t;
            t.kind = Token::Separator;
            t.sep = c;
            out.push_back(t);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// 1..12 for a month name or its abbreviation of three letters or more.
int monthOf(const QString& w)
{
    static const char* const names[] = {"january", "february", "march", "april", "may", "june",
                                        "july", "august", "september", "october", "november",
                                        "december"};
    if (w.size() < 3) return 0;
    QString l = w.toLower();
    for (int m = 0; m < 12; ++m)
        if (QLatin1String(names[m]).startsWith(l)) return m + 1;
    return 0;
}

bool isWeekday(const QString& w)
{
    static const char* const names[] = {"sunday", "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    if (w.size() < 3) return false;
    QString l = w.toLower();
    for (const char* n : names)
        if (QLatin1String(n).startsWith(l)) return true;
    return false;
}

int meridiem(const Token& t)  // 1 AM, 2 PM, 0 neither
{
    if (t.kind != Token::Word) return 0;
    QString l = t.word.toUpper();
    if (l == QLatin1String("AM") || l == QLatin1String("A")) return 1;
    if (l == QLatin1String("PM") || l == QLatin1String("P")) return 2;
    return 0;
}

bool isSep(const std::vector<Token>& t, size_t i, char c)
{
    return i < t.size() && t[i].kind == Token::Separator && t[i].sep == QLatin1Char(c);
}

bool isNum(const std::vector<Token>& t, size_t i)
{
    return i < t.size() && t[i].kind == Token::Number;
}

int fullYear(const Token& t)
{
    if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

}  // namespace

HRESULT parseDate(const QString& s, double& out)
{
    std::vector<Token> toks;
    if (!tokenize(s, toks) || toks.empty()) return DISP_E_TYPEMISMATCH;

    // The time: h:mm[:ss] [AM|PM], or h AM|PM.
    std::vector<bool> used(toks.size(), false);
    bool haveTime = false;
    int seconds = 0;
    for (size_t i = 0; i < toks.size() && !haveTime; ++i) {
        if (!isNum(toks, i)) continue;
        size_t j = i + 1;
        int h = toks[i].value, m = 0, sec = 0;
        if (isSep(toks, j, ':') && isNum(toks, j + 1)) {
            m = toks[j + 1].value;
            j += 2;
            if (isSep(toks, j, ':') && isNum(toks, j + 1)) {
                sec = toks[j + 1].value;
                j += 2;
            }
        } else if (!(j < toks.size() && meridiem(toks[j]))) {
            continue;
        }
        int ampm = j < toks.size() ? meridiem(toks[j]) : 0;
        if (ampm) {
            if (h > 12) return DISP_E_TYPEMISMATCH;
            if (h == 12) h = 0;
            if (ampm == 2) h += 12;
            ++j;
        }
        if (h > 23 || m > 59 || sec > 59) return DISP_E_TYPEMISMATCH;
        for (size_t k = i; k < j; ++k) used[k] = true;
        seconds = h * 3600 + m * 60 + sec;
        haveTime = true;
    }

    // The date from what is left.
    std::vector<Token> nums;
    int month = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (used[i]) continue;
        const Token& t = toks[i];
        if (t.kind == Token::Number) {
            nums.push_back(t);
        } else if (t.kind == Token::Word) {
            if (int m = monthOf(t.word)) {
                if (month) return DISP_E_TYPEMISMATCH;
                month = m;
            } else if (!isWeekday(t.word)) {
                return DISP_E_TYPEMISMATCH;
            }
        } else if (t.sep == QLatin1Char(':')) {
            return DISP_E_TYPEMISMATCH;
        }
    }

    int y = 0, m = 0, d = 0;
    bool haveDate = !nums.empty() || month;
    if (haveDate) {
        const int thisYear = QDate::currentDate().year();
        // Numbers parted by points are read in the locale's order only:
        // 31.12.2000 is no date under en-US.
        bool dotted = false;
        for (size_t i = 0; i < toks.size(); ++i)
            if (!used[i] && toks[i].kind == Token::Separator && toks[i].sep == QLatin1Char('.')) dotted = true;
        auto swapIfDayFirst = [dotted](int& mo, int& da) {
            // 13/1/2000 can only be day/month.
            if (mo > 12 && da <= 12 && !dotted) std::swap(mo, da);
        };
        if (month) {
            m = month;
            if (nums.size() == 2) {
                if (nums[0].digits >= 3) { y = nums[0].value; d = nums[1].value; }
                else { d = nums[0].value; y = fullYear(nums[1]); }
            } else if (nums.size() == 1) {
                if (nums[0].digits >= 3 || nums[0].value > 31) { y = fullYear(nums[0]); d = 1; }
                else { d = nums[0].value; y = thisYear; }
            } else {
                return DISP_E_TYPEMISMATCH;
            }
        } else if (nums.size() == 3) {
            if (nums[0].digits >= 3) {
                y = nums[0].value; m = nums[1].value; d = nums[2].value;
            } else {
                m = nums[0].value; d = nums[1].value; y = fullYear(nums[2]);
                swapIfDayFirst(m, d);
            }
        } else if (nums.size() == 2) {
            if (nums[0].digits >= 3) {
                y = nums[0].value; m = nums[1].value; d = 1;
            } else if (nums[1].digits >= 3 || nums[1].value > 31) {
                m = nums[0].value; y = fullYear(nums[1]); d = 1;
            } else {
                m = nums[0].value; d = nums[1].value; y = thisYear;
                swapIfDayFirst(m, d);
            }
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        if (y < 100 || y > 9999 || !QDate::isValid(y, m, d)) return DISP_E_TYPEMISMATCH;
    } else if (!haveTime) {
        return DISP_E_TYPEMISMATCH;
    }

    int64_t days = haveDate ? dateBase().daysTo(QDate(y, m, d)) : 0;
    double frac = seconds / 86400.0;
    out = days >= 0 ? double(days) + frac : double(days) - frac;
    return S_OK;
}

}  // namespace com::text
