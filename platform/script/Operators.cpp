#include "Operators.h"
#include "ScriptError.h"

#include <com/VariantText.h>

#include <cmath>
#include <limits>

namespace script::ops {

using com::Variant;

namespace {

enum Cat { CEmpty, CNull, CBool, CByte, CInt, CLong, CSingle, CDouble, CCurrency, CDate, CString, COther };

Cat catOfType(com::VARTYPE t)
{
    if (t & com::VT_ARRAY) return COther;
    switch (t & com::VT_TYPEMASK) {
    case com::VT_EMPTY: return CEmpty;
    case com::VT_NULL: return CNull;
    case com::VT_BOOL: return CBool;
    case com::VT_UI1: return CByte;
    case com::VT_I2: return CInt;
    case com::VT_I4: case com::VT_INT: case com::VT_I1: case com::VT_UI2: return CLong;
    case com::VT_R4: return CSingle;
    case com::VT_R8: case com::VT_UI4: case com::VT_I8: case com::VT_UI8: case com::VT_UINT:
    case com::VT_DECIMAL: return CDouble;
    case com::VT_CY: return CCurrency;
    case com::VT_DATE: return CDate;
    case com::VT_BSTR: return CString;
    default: return COther;
    }
}

Cat cat(const Variant& v) { return catOfType(v.deref().vt()); }

bool isIntegral(Cat c) { return c == CEmpty || c == CBool || c == CByte || c == CInt || c == CLong; }
bool isNumeric(Cat c) { return c == CEmpty || (c >= CBool && c <= CDate); }

int64_t intOf(const Variant& v)
{
    const Variant& d = v.deref();
    switch (d.vt()) {
    case com::VT_EMPTY: return 0;
    case com::VT_BOOL: return d.integerVal() ? -1 : 0;
    case com::VT_UI1: case com::VT_I2: case com::VT_I4: return d.integerVal();
    default: return com::vb::CLng(d);
    }
}

// The integer result type of two integral operands: Byte only for two
// Bytes, Integer up to Integer, else Long.
Cat intResultCat(Cat a, Cat b)
{
    auto r = [](Cat c) { return c == CEmpty ? CByte : (c == CBool ? CInt : c); };
    Cat ra = r(a), rb = r(b);
    Cat m = ra > rb ? ra : rb;
    if (a == CEmpty && b == CEmpty) return CInt;
    if (m == CByte && (a == CEmpty || b == CEmpty)) return (a == CByte || b == CByte) ? CByte : CInt;
    return m;
}

Variant intResult(long double x, Cat want)
{
    if (want == CByte && x >= 0 && x <= 255) return Variant(static_cast<unsigned char>(x));
    if (want <= CInt && x >= -32768 && x <= 32767) return Variant::i2(static_cast<int16_t>(x));
    if (want <= CLong && x >= -2147483648.0L && x <= 2147483647.0L) return Variant::i4(static_cast<int32_t>(x));
    return Variant(static_cast<double>(x));
}

Variant currencyOf(double x)
{
    double scaled = std::round(x * 10000.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) raise(errOverflow);
    return Variant::currency(static_cast<int64_t>(scaled));
}

Variant checkedDouble(double x)
{
    if (std::isinf(x)) raise(errOverflow);
    return Variant(x);
}

Variant dateOf(double x)
{
    if (!com::text::dateInRange(x)) raise(errOverflow);
    return Variant::date(x);
}

Variant arith(Op op, const Variant& a, const Variant& b)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == CNull || cb == CNull) return Variant::null();
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    if (op == Op::Add) {
        if (ca == CString && cb == CString) return Variant(a.deref().bstrVal() + b.deref().bstrVal());
        if (ca == CString && cb == CEmpty) return a.deref();
        if (ca == CEmpty && cb == CString) return b.deref();
    }
    if (ca == CString || cb == CString) {
        double x = toDouble(a), y = toDouble(b);
        double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return checkedDouble(r);
    }
    if ((ca == CDate || cb == CDate) && op != Op::Mul) {
        double x = toDouble(a), y = toDouble(b);
        if (op == Op::Add) return dateOf(x + y);
        if (ca == CDate && cb == CDate) return checkedDouble(x - y);
        return dateOf(x - y);
    }
    if (ca == CCurrency || cb == CCurrency) {
        if (ca == CDouble || cb == CDouble || ca == CSingle || cb == CSingle || ca == CDate || cb == CDate) {
            double x = toDouble(a), y = toDouble(b);
            return checkedDouble(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
        }
        double x = toDouble(a), y = toDouble(b);
        return currencyOf(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
    if (isIntegral(ca) && isIntegral(cb)) {
        long double x = static_cast<long double>(intOf(a)), y = static_cast<long double>(intOf(b));
        long double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return intResult(r, intResultCat(ca, cb));
    }
    double x = toDouble(a), y = toDouble(b);
    double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
    bool single = (ca == CSingle || cb == CSingle) && ca != CDouble && cb != CDouble && ca != CLong &&
                  cb != CLong && ca != CDate && cb != CDate;
    if (single && std::fabs(r) <= std::numeric_limits<float>::max()) return Variant(static_cast<float>(r));
    return checkedDouble(r);
}

Variant divide(const Variant& a, const Variant& b)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == CNull || cb == CNull) return Variant::null();
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    double x = toDouble(a), y = toDouble(b);
    if (y == 0) raise(x == 0 ? errOverflow : errDivByZero);
    return checkedDouble(x / y);
}

Variant intDivMod(Op op, const Variant& a, const Variant& b)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == CNull || cb == CNull) return Variant::null();
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    int64_t x = intOf(a), y = intOf(b);
    if (y == 0) raise(errDivByZero);
    int64_t r = op == Op::IntDiv ? x / y : x % y;
    Cat want = (isIntegral(ca) && isIntegral(cb)) ? intResultCat(ca, cb) : CLong;
    if (r < INT32_MIN || r > INT32_MAX) raise(errOverflow);
    return intResult(static_cast<long double>(r), want);
}

Variant power(const Variant& a, const Variant& b)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == CNull || cb == CNull) return Variant::null();
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    double x = toDouble(a), y = toDouble(b);
    if (x == 0 && y < 0) raise(errDivByZero);
    double r = std::pow(x, y);
    if (std::isnan(r)) raise(errIllegalCall);
    return checkedDouble(r);
}

Variant concat(const Variant& a, const Variant& b)
{
    const Variant& da = a.deref();
    const Variant& db = b.deref();
    if (da.vt() == com::VT_BSTR && db.vt() == com::VT_BSTR) return Variant(joinTexts(da.bstrVal(), db.bstrVal()));
    Cat ca = cat(a), cb = cat(b);
    if (ca == CNull && cb == CNull) return Variant::null();
    QString x = ca == CNull ? QString() : toStr(a);
    QString y = cb == CNull ? QString() : toStr(b);
    return Variant(joinTexts(x, y));
}

// Logical operators: Booleans give Booleans, other values work bitwise.
Variant logical(Op op, const Variant& a, const Variant& b)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    auto bits = [](const Variant& v, Cat c) -> int64_t {
        if (c == CString) {
            try {
                return com::vb::CLng(v);
            } catch (const com::Error&) {
                return com::vb::CBool(v) ? -1 : 0;
            }
        }
        return intOf(v);
    };
    bool aNull = ca == CNull, bNull = cb == CNull;
    int64_t x = aNull ? 0 : bits(a, ca), y = bNull ? 0 : bits(b, cb);
    // Empty takes part as the Long 0 (Empty And False is a Long).
    if (ca == CEmpty) ca = CLong;
    if (cb == CEmpty) cb = CLong;
    Cat want;
    bool boolean = (ca == CBool || aNull) && (cb == CBool || bNull);
    if (boolean) want = CBool;
    else if (isIntegral(ca) && isIntegral(cb)) want = intResultCat(ca, cb);
    else if ((isIntegral(ca) || aNull) && (isIntegral(cb) || bNull)) want = aNull ? intResultCat(cb, cb) : intResultCat(ca, ca);
    else want = CLong;
    auto make = [&](int64_t r) -> Variant {
        if (want == CBool) return Variant(r != 0);
        if (want == CByte) return Variant(static_cast<unsigned char>(r & 0xFF));
        if (want == CInt) return Variant::i2(static_cast<int16_t>(r));
        return Variant::i4(static_cast<int32_t>(r));
    };
    if (aNull || bNull) {
        int64_t other = aNull ? y : x;
        switch (op) {
        case Op::And:
            if (aNull && bNull) return Variant::null();
            return other == 0 ? make(0) : Variant::null();
        case Op::Or:
            if (aNull && bNull) return Variant::null();
            return other == -1 ? make(-1) : Variant::null();
        case Op::Imp: {
            // Bits that the known operand decides are kept; the result is
            // Null only when it decides none.
            if (aNull && !bNull) return make(y) == make(0) ? Variant::null() : make(y);
            if (!aNull && bNull) return make(~x) == make(0) ? Variant::null() : make(~x);
            return Variant::null();
        }
        default:
            return Variant::null();
        }
    }
    switch (op) {
    case Op::And: return make(x & y);
    case Op::Or: return make(x | y);
    case Op::Xor: return make(x ^ y);
    case Op::Eqv: return make(~(x ^ y));
    case Op::Imp: return make(~x | y);
    default: raise(errTypeMismatch);
    }
}

}  // namespace

double toDouble(const Variant& v)
{
    const Variant& d = v.deref();
    switch (d.vt()) {
    case com::VT_R8: return d.r8Val();
    case com::VT_I2: case com::VT_I4: case com::VT_UI1: return static_cast<double>(d.integerVal());
    default: break;
    }
    switch (cat(d)) {
    case CEmpty: return 0;
    case CNull: raise(errInvalidNull);
    case CBool: return d.boolVal() ? -1 : 0;
    case CByte: return d.ui1Val();
    case CInt: return d.i2Val();
    case CLong: return com::vb::CDbl(d);
    case CDate: return d.dateVal();
    case COther: raise(errTypeMismatch);
    default: return com::vb::CDbl(d);
    }
}

int32_t toLong(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.isNull()) raise(errInvalidNull);
    if (d.isEmpty()) return 0;
    if (d.isArray() || d.isObject()) raise(errTypeMismatch);
    return com::vb::CLng(d);
}

QString toStr(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.vt() == com::VT_BSTR) return d.bstrVal();
    if (d.isEmpty()) return QString();
    if (d.isNull()) raise(errInvalidNull);
    if (d.vt() == com::VT_BSTR) return d.bstrVal();
    if (d.isArray() || d.isObject()) raise(errTypeMismatch);
    return com::vb::CStr(d);
}

bool truth(const Variant& v)
{
    const Variant& d = v.deref();
    com::VARTYPE t = d.vt();
    if (t == com::VT_BOOL) return d.integerVal() != 0;
    if (t == com::VT_NULL || t == com::VT_EMPTY) return false;
    if (t == com::VT_BSTR) {
        // The Boolean literal forms VB writes and reads back.
        const QString& text = d.bstrVal();
        if (text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return false;
    }
    if (d.isArray() || d.isObject()) raise(errTypeMismatch);
    return com::vb::CBool(d);
}

bool endsWithHalf(const QString& s)
{
    if (s.isEmpty()) return false;
    char16_t last = s.back().unicode();
    if (last < 0xDC00 || last > 0xDCFF) return false;
    // A low surrogate after a high one is half of a character pair.
    return s.size() < 2 || !s[s.size() - 2].isHighSurrogate();
}

QByteArray bytesOf(const QString& s)
{
    bool half = endsWithHalf(s);
    qsizetype whole = half ? s.size() - 1 : s.size();
    QByteArray out;
    out.reserve(whole * 2 + (half ? 1 : 0));
    for (qsizetype k = 0; k < whole; ++k) {
        char16_t u = s[k].unicode();
        out.append(static_cast<char>(u & 0xFF));
        out.append(static_cast<char>(u >> 8));
    }
    if (half) out.append(static_cast<char>(s.back().unicode() & 0xFF));
    return out;
}

QString fromBytes(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() / 2 + 1);
    qsizetype k = 0;
    for (; k + 1 < bytes.size(); k += 2)
        out += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                           (static_cast<unsigned char>(bytes[k + 1]) << 8)));
    if (k < bytes.size()) out += QChar(static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(bytes[k])));
    return out;
}

QString joinTexts(const QString& a, const QString& b)
{
    if (!endsWithHalf(a)) return a + b;
    return fromBytes(bytesOf(a) + bytesOf(b));
}

int compare(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral)
{
    Cat ca = cat(a), cb = cat(b);
    if (ca == COther || cb == COther) raise(errTypeMismatch);
    auto cmpStr = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseSensitive); };
    auto cmpNum = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (ca == CEmpty && cb == CEmpty) return 0;
    if (ca == CString && cb == CString) return cmpStr(a.deref().bstrVal(), b.deref().bstrVal());
    if (ca == CString && cb == CEmpty) return cmpStr(a.deref().bstrVal(), QString());
    if (ca == CEmpty && cb == CString) return cmpStr(QString(), b.deref().bstrVal());
    if (isNumeric(ca) && isNumeric(cb)) {
        if (isIntegral(ca) && isIntegral(cb)) {
            int64_t x = intOf(a), y = intOf(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // A Single against a Double compares at the Single's precision:
        // CSng(0.1) = 0.1.
        if ((ca == CSingle && cb == CDouble) || (ca == CDouble && cb == CSingle)) {
            double x = toDouble(a), y = toDouble(b);
            if (std::fabs(x) <= 3.4e38 && std::fabs(y) <= 3.4e38)
                return cmpNum(static_cast<float>(x), static_cast<float>(y));
        }
        return cmpNum(toDouble(a), toDouble(b));
    }
    // A string against a number or a Boolean.
    bool aStr = ca == CString;
    const Variant& s = aStr ? a : b;
    const Variant& n = aStr ? b : a;
    bool numLiteral = aStr ? bLiteral : aLiteral;
    bool strLiteral = aStr ? aLiteral : bLiteral;
    // A Boolean compares as its text, "True" or "False", letter by letter.
    if (cat(n) == CBool) {
        int r = cmpStr(s.deref().bstrVal(), n.deref().boolVal() ? QStringLiteral("True") : QStringLiteral("False"));
        return aStr ? r : -r;
    }
    // A number written as a literal converts the string to a number (also
    // when both are literals); a string that reads as no number is a type
    // mismatch ("abc" = 5, "" > 0).
    if (numLiteral) {
        com::Variant asNumber;
        if (s.deref().changeType(asNumber, com::VT_R8) != com::S_OK) raise(errTypeMismatch);
        int r = cmpNum(asNumber.r8Val(), toDouble(n));
        return aStr ? r : -r;
    }
    // A string literal against a computed number converts the number to
    // text ("010" = n is False); two computed values put the number below
    // the string.
    if (strLiteral) {
        int r = cmpStr(s.deref().bstrVal(), toStr(n));
        return aStr ? r : -r;
    }
    return aStr ? 1 : -1;
}

namespace {

// Two Integers or Longs, the commonest operands: their result without the
// general rules' conversions (the same results as those rules give).
bool fastIntegers(Op op, int64_t x, int64_t y, Cat want, Variant* out)
{
    switch (op) {
    case Op::Add: *out = intResult(static_cast<long double>(x + y), want); return true;
    case Op::Sub: *out = intResult(static_cast<long double>(x - y), want); return true;
    case Op::Mul: *out = intResult(static_cast<long double>(x * y), want); return true;
    case Op::Eq: *out = Variant(x == y); return true;
    case Op::Ne: *out = Variant(x != y); return true;
    case Op::Lt: *out = Variant(x < y); return true;
    case Op::Gt: *out = Variant(x > y); return true;
    case Op::Le: *out = Variant(x <= y); return true;
    case Op::Ge: *out = Variant(x >= y); return true;
    default: return false;
    }
}

// A Double with an Integer, a Long or a Double: the result is a Double (or
// the comparison's Boolean), as the general rules give.
bool fastDoubles(Op op, double x, double y, Variant* out)
{
    switch (op) {
    case Op::Add: *out = checkedDouble(x + y); return true;
    case Op::Sub: *out = checkedDouble(x - y); return true;
    case Op::Mul: *out = checkedDouble(x * y); return true;
    case Op::Eq: *out = Variant(x == y); return true;
    case Op::Ne: *out = Variant(x != y); return true;
    case Op::Lt: *out = Variant(x < y); return true;
    case Op::Gt: *out = Variant(x > y); return true;
    case Op::Le: *out = Variant(x <= y); return true;
    case Op::Ge: *out = Variant(x >= y); return true;
    default: return false;
    }
}

}  // namespace

Variant binary(Op op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral)
{
    const Variant& da = a.deref();
    const Variant& db = b.deref();
    com::VARTYPE ta = da.vt(), tb = db.vt();
    if ((ta == com::VT_I2 || ta == com::VT_I4) && (tb == com::VT_I2 || tb == com::VT_I4)) {
        Variant r;
        Cat want = (ta == com::VT_I4 || tb == com::VT_I4) ? CLong : CInt;
        if (fastIntegers(op, da.integerVal(), db.integerVal(), want, &r)) return r;
    }
    auto plainNumber = [](com::VARTYPE t) { return t == com::VT_R8 || t == com::VT_I2 || t == com::VT_I4; };
    if ((ta == com::VT_R8 || tb == com::VT_R8) && plainNumber(ta) && plainNumber(tb)) {
        double x = ta == com::VT_R8 ? da.r8Val() : static_cast<double>(da.integerVal());
        double y = tb == com::VT_R8 ? db.r8Val() : static_cast<double>(db.integerVal());
        Variant r;
        if (fastDoubles(op, x, y, &r)) return r;
    }
    switch (op) {
    case Op::Add: case Op::Sub: case Op::Mul: return arith(op, a, b);
    case Op::Div: return divide(a, b);
    case Op::IntDiv: case Op::Mod: return intDivMod(op, a, b);
    case Op::Pow: return power(a, b);
    case Op::Concat: return concat(a, b);
    case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: return logical(op, a, b);
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: {
        // An array compares with nothing, not even Null.
        if (da.isArray() || db.isArray()) raise(errTypeMismatch);
        if (ta == com::VT_NULL || tb == com::VT_NULL) return Variant::null();
        int c = compare(a, b, aLiteral, bLiteral);
        bool r = op == Op::Eq ? c == 0 : op == Op::Ne ? c != 0 : op == Op::Lt ? c < 0
               : op == Op::Gt ? c > 0 : op == Op::Le ? c <= 0 : c >= 0;
        return Variant(r);
    }
    default:
        raise(errTypeMismatch);
    }
}

Variant unary(Op op, const Variant& a)
{
    const Variant& d = a.deref();
    Cat c = cat(d);
    if (c == CNull) return Variant::null();
    if (c == COther) raise(errTypeMismatch);
    if (op == Op::Plus) return d;
    if (op == Op::Neg) {
        switch (c) {
        case CEmpty: return Variant::i2(0);
        case CBool: return Variant::i2(d.boolVal() ? 1 : 0);
        case CByte: return Variant::i2(static_cast<int16_t>(-d.ui1Val()));
        case CInt: return intResult(-static_cast<long double>(d.i2Val()), CInt);
        case CLong: return intResult(-static_cast<long double>(intOf(d)), CLong);
        case CSingle: return Variant(-d.r4Val());
        case CCurrency: return Variant::currency(-d.cyVal());
        case CDate: return dateOf(-d.dateVal());
        default: return checkedDouble(-toDouble(d));
        }
    }
    // Not
    switch (c) {
    case CEmpty: return Variant::i4(-1);
    case CString: {
        // A text that reads as a number is that number's bits; "#FALSE#",
        // "True" and the like are a Boolean.
        com::Variant asNumber;
        if (d.changeType(asNumber, com::VT_R8) == com::S_OK) return Variant::i4(~toLong(asNumber));
        return Variant(!truth(d));
    }
    case CBool: return Variant(d.boolVal() == 0);
    case CByte: return Variant(static_cast<unsigned char>(~d.ui1Val() & 0xFF));
    case CInt: return Variant::i2(static_cast<int16_t>(~d.i2Val()));
    default: return Variant::i4(~toLong(d));
    }
}

}  // namespace script::ops
