// Built-in functions of the math and date families, and FormatNumber.

#include "Builtins.h"
#include "ClassInstance.h"
#include "RegExp.h"
#include "DateUtil.h"
#include "Operators.h"

#include <com/ClassInfo.h>
#include <com/LateBound.h>
#include <com/VbText.h>

#include <QDate>
#include <QTime>
#include <cfenv>
#include <cmath>
#include <cstring>

namespace script {

using com::Variant;
using namespace builtins;

com::DATE toDate(Interpreter& in, const Variant& raw)
{
    Variant v = in.valueOf(raw);
    if (v.isNull()) raise(errInvalidNull);
    if (v.vt() == com::VT_DATE) return v.dateVal();
    if (v.vt() == com::VT_BSTR) {
        com::DATE d;
        if (parseDateText(v.bstrVal(), &d)) return d;
        // A number in text stands for the date of that serial number.
        double x = 0;
        try {
            x = com::vb::CDbl(v);
        } catch (const com::Error&) {
            raise(errTypeMismatch);
        }
        if (!com::text::dateInRange(x)) raise(errOverflow);
        return x;
    }
    if (v.isArray() || v.isObject()) raise(errTypeMismatch);
    double x = ops::toDouble(v);
    if (!com::text::dateInRange(x)) raise(errOverflow);
    return x;
}

QString objectTypeName(com::IDispatch* d)
{
    if (auto* instance = dynamic_cast<ClassInstance*>(d)) return instance->cls().name;
    // The RegExp object is known by its interface's name.
    if (dynamic_cast<RegExp*>(d)) return QStringLiteral("IRegExp2");
    // The class name: the coclass the object reports, else the name of its
    // dispatch type without leading underscores.
    com::ComPtr<com::ITypeInfo> info;
    if (auto pci = com::ComPtr<com::IDispatch>(d).as<com::IProvideClassInfo>())
        pci->GetClassInfo(info.put());
    if (!info) info = com::typeInfoOf(d);
    QString name;
    if (info && com::SUCCEEDED(info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) {
        while (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("Object");
}

namespace {

// ---- math ---------------------------------------------------------------

Variant numericArg(Interpreter& in, const Variant& raw)
{
    Variant v = in.valueOf(raw);
    if (v.isArray()) raise(errTypeMismatch);
    if (v.vt() == com::VT_BSTR) return Variant(com::vb::CDbl(v));
    return v;
}

Variant fAbs(Interpreter& in, const Args& a)
{
    Variant v = numericArg(in, a[0]);
    if (v.isNull()) return Variant::null();
    if (v.isEmpty()) return Variant::i2(0);
    if (ops::toDouble(v) < 0) return ops::unary(Op::Neg, v);
    if (v.vt() == com::VT_BOOL) return Variant::i2(0);
    return v;
}

Variant rounded(const Variant& v, double (*fn)(double))
{
    switch (v.vt()) {
    case com::VT_EMPTY: return Variant::i2(0);
    case com::VT_BOOL: return Variant::i2(v.boolVal() ? -1 : 0);
    case com::VT_UI1: case com::VT_I2: case com::VT_I4: return v;
    case com::VT_R4: return Variant(static_cast<float>(fn(v.r4Val())));
    case com::VT_CY: return Variant::currency(static_cast<int64_t>(fn(v.cyVal() / 10000.0) * 10000.0));
    case com::VT_DATE: return Variant::date(fn(v.dateVal()));
    default: return Variant(fn(ops::toDouble(v)));
    }
}

Variant fInt(Interpreter& in, const Args& a)
{
    Variant v = numericArg(in, a[0]);
    if (v.isNull()) return Variant::null();
    return rounded(v, [](double x) { return std::floor(x); });
}

Variant fFix(Interpreter& in, const Args& a)
{
    Variant v = numericArg(in, a[0]);
    if (v.isNull()) return Variant::null();
    return rounded(v, [](double x) { return std::trunc(x); });
}

double roundHalfEven(double x, int digits)
{
    double scale = std::pow(10.0, digits);
    double y = x * scale;
    // Undo the representation error of values such as 2.5 * 10 before
    // rounding halves to even.
    double r = std::nearbyint(y);
    if (std::fabs(y - std::trunc(y)) != 0.5) {
        r = std::round(y);
        double diff = std::fabs(y - std::trunc(y));
        if (std::fabs(diff - 0.5) < 1e-9) {
            double t = std::trunc(y);
            double up = t + (y < 0 ? -1 : 1);
            r = std::fmod(t, 2.0) == 0 ? t : up;
        }
    }
    return r / scale;
}

Variant fRound(Interpreter& in, const Args& a)
{
    Variant v = numericArg(in, a[0]);
    int32_t digits = a.has(1) ? lng(in, a[1]) : 0;
    if (digits < 0) raise(errIllegalCall);
    if (v.isNull()) return Variant::null();
    switch (v.vt()) {
    case com::VT_EMPTY: return Variant::i2(0);
    case com::VT_BOOL: case com::VT_UI1: case com::VT_I2: case com::VT_I4: return v;
    case com::VT_R4: return Variant(static_cast<float>(roundHalfEven(v.r4Val(), digits)));
    case com::VT_CY: return Variant::currency(static_cast<int64_t>(roundHalfEven(v.cyVal() / 10000.0, digits) * 10000.0));
    default: return Variant(roundHalfEven(ops::toDouble(v), digits));
    }
}

Variant fSgn(Interpreter& in, const Args& a)
{
    Variant v = numericArg(in, a[0]);
    if (v.isNull()) raise(errInvalidNull);
    double x = ops::toDouble(v);
    return Variant::i2(static_cast<int16_t>(x < 0 ? -1 : (x > 0 ? 1 : 0)));
}

double realArg(Interpreter& in, const Variant& raw)
{
    Variant v = numericArg(in, raw);
    if (v.isNull()) raise(errInvalidNull);
    return ops::toDouble(v);
}

Variant fSqr(Interpreter& in, const Args& a)
{
    double x = realArg(in, a[0]);
    if (x < 0) raise(errIllegalCall);
    return Variant(std::sqrt(x));
}

Variant fExp(Interpreter& in, const Args& a)
{
    double r = std::exp(realArg(in, a[0]));
    if (std::isinf(r)) raise(errOverflow);
    return Variant(r);
}

Variant fLog(Interpreter& in, const Args& a)
{
    double x = realArg(in, a[0]);
    if (x <= 0) raise(errIllegalCall);
    return Variant(std::log(x));
}

Variant fSin(Interpreter& in, const Args& a) { return Variant(std::sin(realArg(in, a[0]))); }
Variant fCos(Interpreter& in, const Args& a) { return Variant(std::cos(realArg(in, a[0]))); }
Variant fTan(Interpreter& in, const Args& a) { return Variant(std::tan(realArg(in, a[0]))); }
Variant fAtn(Interpreter& in, const Args& a) { return Variant(std::atan(realArg(in, a[0]))); }

// Rnd: VB's 24-bit linear congruential generator.
Variant fRnd(Interpreter& in, const Args& a)
{
    double n = a.has(0) ? realArg(in, a[0]) : 1.0;
    if (n == 0) return Variant(static_cast<float>(in.lastRnd));
    if (n < 0) {
        float f = static_cast<float>(n);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        in.rndState = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    in.rndState = (in.rndState * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
    in.lastRnd = in.rndState / 16777216.0;
    return Variant(static_cast<float>(in.lastRnd));
}

Variant fRandomize(Interpreter& in, const Args& a)
{
    double seed = a.has(0) ? realArg(in, a[0]) : QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    uint32_t mix = static_cast<uint32_t>(bits >> 32) ^ static_cast<uint32_t>(bits);
    in.rndState = ((mix & 0xFFFF) << 8 ^ (in.rndState & 0xFF)) & 0xFFFFFF;
    in.randomizeSeeded = true;
    return Variant();
}

// ---- dates --------------------------------------------------------------

Variant fNow(Interpreter&, const Args&) { return Variant::date(dateutil::now()); }
Variant fDate(Interpreter&, const Args&) { return Variant::date(dateutil::dayNumber(dateutil::now())); }
Variant fTime(Interpreter&, const Args&) { return Variant::date(dateutil::timeFraction(dateutil::now())); }
Variant fTimer(Interpreter&, const Args&)
{
    return Variant(static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0));
}

template <int Part>
Variant datePart(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) return Variant::null();
    dateutil::Parts p = dateutil::split(toDate(in, a[0]));
    int v = Part == 0 ? p.year : Part == 1 ? p.month : Part == 2 ? p.day : Part == 3 ? p.hour
          : Part == 4 ? p.minute : p.second;
    return Variant::i2(static_cast<int16_t>(v));
}

int weekdayOf(com::DATE d, int firstDay)
{
    // 30 Dec 1899 was a Saturday (7 with Sunday first).
    long long day = static_cast<long long>(dateutil::dayNumber(d));
    int sundayBased = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;  // 1 = Sunday
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int firstDayArg(Interpreter& in, const Args& a, size_t index)
{
    int32_t f = a.has(index) ? lng(in, a[index]) : 1;
    if (f == 0) f = 1;
    if (f < 1 || f > 7) raise(errIllegalCall);
    return f;
}

Variant fWeekday(Interpreter& in, const Args& a)
{
    // The first day is checked first (Null 94, text 13, out of range 5); a
    // Null date then gives Null.
    if (a.has(1) && isNull(a[1])) raise(errInvalidNull);
    int first = firstDayArg(in, a, 1);
    if (isNull(a[0])) return Variant::null();
    return Variant::i2(static_cast<int16_t>(weekdayOf(toDate(in, a[0]), first)));
}

int twoDigitYear(int y)
{
    if (y >= 0 && y < 30) return 2000 + y;
    if (y >= 30 && y < 100) return 1900 + y;
    return y;
}

Variant fDateSerial(Interpreter& in, const Args& a)
{
    int y = twoDigitYear(lng(in, a[0]));
    com::DATE d;
    if (!dateutil::make(y, lng(in, a[1]), lng(in, a[2]), &d)) raise(errIllegalCall);
    return Variant::date(d);
}

Variant fTimeSerial(Interpreter& in, const Args& a)
{
    double secs = lng(in, a[0]) * 3600.0 + lng(in, a[1]) * 60.0 + lng(in, a[2]);
    double days = secs / 86400.0;
    double whole = std::floor(days);
    return Variant::date(dateutil::fromDayAndTime(whole, days - whole));
}

Variant fDateValue(Interpreter& in, const Args& a)
{
    return Variant::date(dateutil::dayNumber(toDate(in, a[0])));
}

Variant fTimeValue(Interpreter& in, const Args& a)
{
    return Variant::date(dateutil::timeFraction(toDate(in, a[0])));
}

// The continuous time line value of a DATE (day plus the time of that day).
double continuous(com::DATE d)
{
    return dateutil::dayNumber(d) + dateutil::timeFraction(d);
}

QString intervalArg(Interpreter& in, const Variant& v)
{
    QString s = str(in, v).toLower();
    static const QStringList ok = {QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),
                                   QStringLiteral("y"), QStringLiteral("d"), QStringLiteral("w"),
                                   QStringLiteral("ww"), QStringLiteral("h"), QStringLiteral("n"),
                                   QStringLiteral("s")};
    if (!ok.contains(s)) raise(errIllegalCall);
    return s;
}

com::DATE addMonths(com::DATE d, int64_t months)
{
    dateutil::Parts p = dateutil::split(d);
    int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
    if (total < 100 * 12 || total >= 10000 * 12) raise(errIllegalCall);
    int y = static_cast<int>(total / 12), m = static_cast<int>(total % 12) + 1;
    int day = std::min(p.day, QDate(y, m, 1).daysInMonth());
    com::DATE out;
    if (!dateutil::make(y, m, day, &out)) raise(errIllegalCall);
    return dateutil::combine(out, dateutil::timeFraction(d));
}

Variant fDateAdd(Interpreter& in, const Args& a)
{
    QString iv = intervalArg(in, a[0]);
    double n = ops::toDouble(numericArg(in, a[1]));
    if (isNull(a[2])) return Variant::null();
    com::DATE d = toDate(in, a[2]);
    // Any count beyond this moves every date out of the range, in any unit;
    // below it the arithmetic is exact in 64 bits.
    constexpr double kMaxCount = 1e15;
    if (!(std::fabs(n) < kMaxCount)) raise(errIllegalCall);
    int64_t whole = static_cast<int64_t>(std::trunc(n));
    if (iv == QLatin1String("yyyy")) return Variant::date(addMonths(d, whole * 12));
    if (iv == QLatin1String("q")) return Variant::date(addMonths(d, whole * 3));
    if (iv == QLatin1String("m")) return Variant::date(addMonths(d, whole));
    int64_t unit = 1;
    if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w")) unit = 86400;
    else if (iv == QLatin1String("ww")) unit = 7 * 86400;
    else if (iv == QLatin1String("h")) unit = 3600;
    else if (iv == QLatin1String("n")) unit = 60;
    // Whole days and the seconds left over are added apart so that no
    // precision is lost; on a continuous time line so that dates before
    // 1900 add correctly.
    double days = std::floor(continuous(d));
    double time = continuous(d) - days;
    int64_t addDays = whole / 86400 * unit, rest = whole % 86400 * unit;
    addDays += rest / 86400;
    double absolute = time + static_cast<double>(rest % 86400) / 86400.0;
    double nd = days + static_cast<double>(addDays) + std::floor(absolute);
    double nt = absolute - std::floor(absolute);
    if (!com::text::dateInRange(nd)) raise(errIllegalCall);
    return Variant::date(dateutil::fromDayAndTime(nd, nt));
}

Variant fDateDiff(Interpreter& in, const Args& a)
{
    for (size_t k = 0; k < a.size(); ++k)
        if (isNull(a[k])) raise(errInvalidNull);
    QString iv = intervalArg(in, a[0]);
    com::DATE d1 = toDate(in, a[1]), d2 = toDate(in, a[2]);
    dateutil::Parts p1 = dateutil::split(d1), p2 = dateutil::split(d2);
    double c1 = continuous(d1), c2 = continuous(d2);
    double day1 = std::floor(c1), day2 = std::floor(c2);
    long long r = 0;
    if (iv == QLatin1String("yyyy")) r = p2.year - p1.year;
    else if (iv == QLatin1String("q")) r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
    else if (iv == QLatin1String("m")) r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
    else if (iv == QLatin1String("y") || iv == QLatin1String("d")) r = static_cast<long long>(day2 - day1);
    else if (iv == QLatin1String("w")) r = static_cast<long long>(day2 - day1) / 7;
    else if (iv == QLatin1String("ww")) {
        int first = firstDayArg(in, a, 3);
        auto weekStart = [&](double day) { return day - (weekdayOf(day, first) - 1); };
        r = static_cast<long long>((weekStart(day2) - weekStart(day1)) / 7);
    } else {
        double unit = iv == QLatin1String("h") ? 24.0 : iv == QLatin1String("n") ? 1440.0 : 86400.0;
        r = static_cast<long long>(std::floor(c2 * unit + 1e-6) - std::floor(c1 * unit + 1e-6));
    }
    if (r < INT32_MIN || r > INT32_MAX) raise(errOverflow);
    return Variant::i4(static_cast<int32_t>(r));
}

// The week of the year of a day: week 1 starts on the week day `firstDay`
// of the week that holds 1 January (rule 1), the first week with at least
// four days of the new year (rule 2) or the first full week (rule 3); days
// before week 1 belong to the last week of the year before.
int weekOfYear(double day, int firstDay, int rule)
{
    auto weekStart = [&](double d) { return d - (weekdayOf(d, firstDay) - 1); };
    dateutil::Parts p = dateutil::split(day);
    com::DATE jan1;
    if (!dateutil::make(p.year, 1, 1, &jan1)) raise(errIllegalCall);
    double start = weekStart(jan1);
    if (rule == 2 && jan1 - start > 3) start += 7;
    if (rule == 3 && start != jan1) start += 7;
    if (day < start) {
        com::DATE dec31;
        if (!dateutil::make(p.year - 1, 12, 31, &dec31)) raise(errIllegalCall);
        return weekOfYear(dec31, firstDay, rule);
    }
    return static_cast<int>((weekStart(day) - start) / 7) + 1;
}

// DatePart(interval, date[, first day of week[, first week of year]])
Variant fDatePart(Interpreter& in, const Args& a)
{
    QString iv = intervalArg(in, a[0]);
    int first = firstDayArg(in, a, 2);
    int32_t rule = a.has(3) ? lng(in, a[3]) : 1;
    if (rule == 0) rule = 1;
    if (rule < 1 || rule > 3) raise(errIllegalCall);
    if (isNull(a[1])) return Variant::null();
    com::DATE d = toDate(in, a[1]);
    dateutil::Parts p = dateutil::split(d);
    double day = dateutil::dayNumber(d);
    int r = 0;
    if (iv == QLatin1String("yyyy")) r = p.year;
    else if (iv == QLatin1String("q")) r = (p.month - 1) / 3 + 1;
    else if (iv == QLatin1String("m")) r = p.month;
    else if (iv == QLatin1String("y")) r = QDate(p.year, p.month, p.day).dayOfYear();
    else if (iv == QLatin1String("d")) r = p.day;
    else if (iv == QLatin1String("w")) r = weekdayOf(day, first);
    else if (iv == QLatin1String("ww")) r = weekOfYear(day, first, rule);
    else if (iv == QLatin1String("h")) r = p.hour;
    else if (iv == QLatin1String("n")) r = p.minute;
    else r = p.second;
    return Variant::i2(static_cast<int16_t>(r));
}

Variant fMonthName(Interpreter& in, const Args& a)
{
    if (isNull(a[0]) || (a.has(1) && isNull(a[1]))) raise(errInvalidNull);
    int32_t m = lng(in, a[0]);
    if (m < 1 || m > 12) raise(errIllegalCall);
    bool abbrev = a.has(1) && ops::truth(in.valueOf(a[1]));
    static const char* names[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
    QString n = QString::fromLatin1(names[m - 1]);
    return Variant(abbrev ? n.left(3) : n);
}

Variant fWeekdayName(Interpreter& in, const Args& a)
{
    int32_t w = lng(in, a[0]);
    if (w < 1 || w > 7) raise(errIllegalCall);
    bool abbrev = a.has(1) && ops::truth(in.valueOf(a[1]));
    int first = firstDayArg(in, a, 2);
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    QString n = QString::fromLatin1(names[(w - 1 + first - 1) % 7]);
    return Variant(abbrev ? n.left(3) : n);
}

// FormatNumber(value[, digits[, leading digit[, parentheses[, grouping]]]])
// in the invariant US form.
// FormatNumber and its kin: the number, its digits after the point and the
// tristate arguments from `first` on (leading digit, parentheses, grouping),
// in the invariant en-US forms. `prefix` and `suffix` go round the digits
// (inside a minus sign or the parentheses).
Variant formatted(Interpreter& in, const Args& a, double scale, const QString& prefix, const QString& suffix,
                  bool parensByDefault)
{
    Variant v = numericArg(in, a[0]);
    // A Null number is no number to format (a Null option is 94).
    if (v.isNull()) raise(errTypeMismatch);
    double x = ops::toDouble(v) * scale;
    int32_t digits = a.has(1) ? lng(in, a[1]) : 2;
    if (digits == -1) digits = 2;
    if (digits < 0 || digits > 255) raise(errIllegalCall);
    auto tri = [&](size_t k, bool def) {
        if (!a.has(k)) return def;
        int32_t t = lng(in, a[k]);
        return t == -2 ? def : t != 0;
    };
    bool leading = tri(2, true), parens = tri(3, parensByDefault), group = tri(4, true);
    double r = roundHalfEven(std::fabs(x), digits);
    QString s = QString::number(r, 'f', digits);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    QString frac = s.contains(QLatin1Char('.')) ? s.section(QLatin1Char('.'), 1) : QString();
    if (group)
        for (int k = static_cast<int>(intPart.size()) - 3; k > 0; k -= 3) intPart.insert(k, QLatin1Char(','));
    if (!leading && intPart == QLatin1String("0") && !frac.isEmpty()) intPart.clear();
    QString out = prefix + (frac.isEmpty() ? intPart : intPart + QLatin1Char('.') + frac) + suffix;
    bool negative = x < 0 && r != 0;
    if (negative) out = parens ? QLatin1Char('(') + out + QLatin1Char(')') : QLatin1Char('-') + out;
    return Variant(out);
}

Variant fFormatNumber(Interpreter& in, const Args& a) { return formatted(in, a, 1, {}, {}, false); }
Variant fFormatCurrency(Interpreter& in, const Args& a)
{
    return formatted(in, a, 1, QStringLiteral("$"), {}, true);
}
Variant fFormatPercent(Interpreter& in, const Args& a) { return formatted(in, a, 100, {}, QStringLiteral("%"), false); }

Variant fFormatDateTime(Interpreter& in, const Args& a)
{
    if (isNull(a[0])) raise(errInvalidNull);
    com::DATE d = toDate(in, a[0]);
    int32_t kind = a.has(1) ? lng(in, a[1]) : 0;
    // vbGeneralDate, vbLongDate, vbShortDate, vbLongTime, vbShortTime: the
    // runtime's named date formats.
    static const char* const named[] = {"General Date", "Long Date", "Short Date", "Long Time", "Short Time"};
    if (kind < 0 || kind > 4) raise(errIllegalCall);
    QString out;
    if (!com::text::formatDateTime(d, QString::fromLatin1(named[kind]), out)) raise(errOverflow);
    return Variant(out);
}

}  // namespace

void addMathAndDateBuiltins(QHash<QString, Builtin>& h)
{
    h.insert(QStringLiteral("abs"), {fAbs, 1, 1});
    h.insert(QStringLiteral("int"), {fInt, 1, 1});
    h.insert(QStringLiteral("fix"), {fFix, 1, 1});
    h.insert(QStringLiteral("round"), {fRound, 1, 2});
    h.insert(QStringLiteral("sgn"), {fSgn, 1, 1});
    h.insert(QStringLiteral("sqr"), {fSqr, 1, 1});
    h.insert(QStringLiteral("exp"), {fExp, 1, 1});
    h.insert(QStringLiteral("log"), {fLog, 1, 1});
    h.insert(QStringLiteral("sin"), {fSin, 1, 1});
    h.insert(QStringLiteral("cos"), {fCos, 1, 1});
    h.insert(QStringLiteral("tan"), {fTan, 1, 1});
    h.insert(QStringLiteral("atn"), {fAtn, 1, 1});
    h.insert(QStringLiteral("rnd"), {fRnd, 0, 1});
    h.insert(QStringLiteral("randomize"), {fRandomize, 0, 1});
    h.insert(QStringLiteral("now"), {fNow, 0, 0});
    h.insert(QStringLiteral("date"), {fDate, 0, 0});
    h.insert(QStringLiteral("time"), {fTime, 0, 0});
    h.insert(QStringLiteral("timer"), {fTimer, 0, 0});
    h.insert(QStringLiteral("year"), {datePart<0>, 1, 1});
    h.insert(QStringLiteral("month"), {datePart<1>, 1, 1});
    h.insert(QStringLiteral("day"), {datePart<2>, 1, 1});
    h.insert(QStringLiteral("hour"), {datePart<3>, 1, 1});
    h.insert(QStringLiteral("minute"), {datePart<4>, 1, 1});
    h.insert(QStringLiteral("second"), {datePart<5>, 1, 1});
    h.insert(QStringLiteral("weekday"), {fWeekday, 1, 2});
    h.insert(QStringLiteral("dateserial"), {fDateSerial, 3, 3});
    h.insert(QStringLiteral("timeserial"), {fTimeSerial, 3, 3});
    h.insert(QStringLiteral("datevalue"), {fDateValue, 1, 1});
    h.insert(QStringLiteral("timevalue"), {fTimeValue, 1, 1});
    h.insert(QStringLiteral("dateadd"), {fDateAdd, 3, 3});
    h.insert(QStringLiteral("datediff"), {fDateDiff, 3, 5});
    h.insert(QStringLiteral("datepart"), {fDatePart, 2, 4});
    h.insert(QStringLiteral("monthname"), {fMonthName, 1, 2});
    h.insert(QStringLiteral("weekdayname"), {fWeekdayName, 1, 3});
    h.insert(QStringLiteral("formatnumber"), {fFormatNumber, 1, 5});
    h.insert(QStringLiteral("formatcurrency"), {fFormatCurrency, 1, 5});
    h.insert(QStringLiteral("formatpercent"), {fFormatPercent, 1, 5});
    h.insert(QStringLiteral("formatdatetime"), {fFormatDateTime, 1, 2});
}

}  // namespace script
