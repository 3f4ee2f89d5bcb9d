// Variant::changeType: OLE Automation's conversion rules between the variant
// types, with numbers, dates and Booleans in their invariant (en-US) text
// forms.

#include "Dispatch.h"
#include "Variant.h"
#include "VariantText.h"

#include <QDate>
#include <cfloat>
#include <cmath>
#include <limits>

namespace com {

namespace {

// A number on its way from one type to another.
struct Number {
    enum Kind { Int, Real, Currency } kind = Int;
    int64_t i = 0;     // Int; Currency scaled by 10000
    double r = 0;      // Real
    bool hex = false;  // text in &H/&O form: two's complement when it fills the target
};

bool isSupportedTarget(VARTYPE t)
{
    switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY:
    case VT_DATE: case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_VARIANT:
    case VT_UNKNOWN: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8:
    case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

// Range of each integer target.
bool integerRange(VARTYPE t, int64_t& lo, int64_t& hi, int& bits, bool& isSigned)
{
    isSigned = true;
    switch (t) {
    case VT_I1: lo = INT8_MIN; hi = INT8_MAX; bits = 8; return true;
    case VT_I2: lo = INT16_MIN; hi = INT16_MAX; bits = 16; return true;
    case VT_I4: case VT_INT: case VT_ERROR: lo = INT32_MIN; hi = INT32_MAX; bits = 32; return true;
    case VT_I8: lo = INT64_MIN; hi = INT64_MAX; bits = 64; return true;
    case VT_UI1: isSigned = false; lo = 0; hi = UINT8_MAX; bits = 8; return true;
    case VT_UI2: isSigned = false; lo = 0; hi = UINT16_MAX; bits = 16; return true;
    case VT_UI4: case VT_UINT: isSigned = false; lo = 0; hi = UINT32_MAX; bits = 32; return true;
    default: return false;
    }
}

// Round half to even, the rounding of every conversion to an integer type.
double roundHalfEven(double x)
{
    double f = std::floor(x);
    double diff = x - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Scaled currency divided by 10000, rounded half to even.
int64_t currencyToInteger(int64_t scaled)
{
    int64_t q = scaled / 10000, rem = scaled % 10000;
    if (rem < 0) { rem += 10000; --q; }  // floor division
    if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
    return q;
}

HRESULT toInteger(const Number& n, VARTYPE target, int64_t& out)
{
    int64_t lo = 0, hi = 0;
    int bits = 0;
    bool isSigned = true;
    integerRange(target, lo, hi, bits, isSigned);
    int64_t v = 0;
    switch (n.kind) {
    case Number::Int:
        v = n.i;
        // &HFFFF to a 16-bit signed target is -1: hexadecimal text that
        // fills the target's width is its two's complement pattern.
        if (n.hex && isSigned && v > hi) {
            uint64_t u = static_cast<uint64_t>(v);
            if (bits < 64 && u < (uint64_t(1) << bits)) v = static_cast<int64_t>(u - (uint64_t(1) << bits));
        }
        break;
    case Number::Currency: v = currencyToInteger(n.i); break;
    case Number::Real: {
        if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
        double r = roundHalfEven(n.r);
        if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
        v = static_cast<int64_t>(r);
        break;
    }
    }
    if (v < lo || v > hi) return DISP_E_OVERFLOW;
    out = v;
    return S_OK;
}

double toDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Int: return static_cast<double>(n.i);
    case Number::Currency: return static_cast<double>(n.i) / 10000.0;
    case Number::Real: return n.r;
    }
    return 0;
}

bool isZero(const Number& n)
{
    return n.kind == Number::Real ? n.r == 0 : n.i == 0;
}

HRESULT toCurrency(const Number& n, int64_t& out)
{
    constexpr double limit = 9.2233720368547758e18;
    switch (n.kind) {
    case Number::Currency: out = n.i; return S_OK;
    case Number::Int:
        if (n.i > INT64_MAX / 10000 || n.i < INT64_MIN / 10000) return DISP_E_OVERFLOW;
        out = n.i * 10000;
        return S_OK;
    case Number::Real: {
        if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
        double s = roundHalfEven(n.r * 10000.0);
        if (s < -limit || s >= limit) return DISP_E_OVERFLOW;
        out = static_cast<int64_t>(s);
        return S_OK;
    }
    }
    return S_OK;
}

// Reads a value type as a number. Text is parsed in its invariant form;
// `target` picks the words Booleans accept.
HRESULT toNumber(const Variant& v, VARTYPE target, Number& n)
{
    switch (v.vt()) {
    case VT_EMPTY: n.kind = Number::Int; n.i = 0; return S_OK;
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_BOOL:
        n.kind = Number::Int; n.i = v.integerVal(); return S_OK;
    case VT_CY: n.kind = Number::Currency; n.i = v.cyVal(); return S_OK;
    case VT_R4: n.kind = Number::Real; n.r = v.r4Val(); return S_OK;
    case VT_R8: n.kind = Number::Real; n.r = v.r8Val(); return S_OK;
    case VT_DATE: n.kind = Number::Real; n.r = v.dateVal(); return S_OK;
    case VT_BSTR: {
        const QString& s = v.bstrVal();
        if (target == VT_BOOL) {
            QString t = s.trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) { n.kind = Number::Int; n.i = -1; return S_OK; }
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) { n.kind = Number::Int; n.i = 0; return S_OK; }
        }
        text::ParsedNumber p;
        HRESULT h = text::parseNumber(s, p);
        if (FAILED(h)) return h;
        if (p.isHex) { n.kind = Number::Int; n.i = static_cast<int64_t>(p.hexValue); n.hex = true; }
        else { n.kind = Number::Real; n.r = p.value; }
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toText(const Variant& v, uint16_t flags, QString& out)
{
    switch (v.vt()) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL) out = v.boolVal() ? QStringLiteral("True") : QStringLiteral("False");
        else out = v.boolVal() ? QStringLiteral("-1") : QStringLiteral("0");
        return S_OK;
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_INT: case VT_UINT:
        out = QString::number(v.integerVal()); return S_OK;
    case VT_R4: out = text::formatDouble(v.r4Val(), 7); return S_OK;
    case VT_R8: out = text::formatDouble(v.r8Val(), 15); return S_OK;
    case VT_CY: out = text::formatCurrency(v.cyVal()); return S_OK;
    case VT_DATE: return text::formatDate(v.dateVal(), out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT fromNumber(const Number& n, VARTYPE type, Variant& out)
{
    switch (type) {
    case VT_BOOL: out = Variant(!isZero(n)); return S_OK;
    case VT_R8: out = Variant(toDouble(n)); return S_OK;
    case VT_R4: {
        double x = toDouble(n);
        if (std::isfinite(x) && std::fabs(x) > FLT_MAX) return DISP_E_OVERFLOW;
        out = Variant(static_cast<float>(x));
        return S_OK;
    }
    case VT_DATE: {
        double x = toDouble(n);
        if (!text::dateInRange(x)) return DISP_E_OVERFLOW;
        out = Variant::date(x);
        return S_OK;
    }
    case VT_CY: {
        int64_t c = 0;
        HRESULT h = toCurrency(n, c);
        if (FAILED(h)) return h;
        out = Variant::currency(c);
        return S_OK;
    }
    default: {
        int64_t v = 0;
        HRESULT h = toInteger(n, type, v);
        if (FAILED(h)) return h;
        out = Variant::integer(type, v);
        return S_OK;
    }
    }
}

// The value of an object: its default member read as a property.
HRESULT defaultValue(const Variant& obj, Variant& value, Error* err)
{
    ComPtr<IDispatch> disp;
    if (obj.vt() == VT_DISPATCH) {
        disp = ComPtr<IDispatch>(obj.dispatchVal());
    } else if (IUnknown* u = obj.unknownVal()) {
        u->QueryInterface(IDispatch::iid(), disp.putVoid());
    }
    if (!disp) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none;
    EXCEPINFO ei;
    uint32_t argErr = 0;
    HRESULT h;
    try {
        h = disp->Invoke(DISPID_VALUE, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, &ei, &argErr);
    } catch (const Error& e) {
        if (err) *err = e;
        return e.number() ? e.number() : E_FAIL;
    }
    if (h == DISP_E_EXCEPTION) {
        HRESULT code = ei.scode ? ei.scode : E_FAIL;
        if (err) *err = Error(code, ei.bstrDescription, ei.bstrSource, ei.bstrHelpFile, ei.dwHelpContext);
        return code;
    }
    // An object without a default member has no value to convert.
    if (h == DISP_E_MEMBERNOTFOUND || h == DISP_E_UNKNOWNNAME || h == DISP_E_BADPARAMCOUNT
        || h == DISP_E_PARAMNOTOPTIONAL)
        return DISP_E_TYPEMISMATCH;
    return h;
}

HRESULT convert(const Variant& source, VARTYPE type, uint16_t flags, Variant& out, Error* err,
                int depth)
{
    if (type & VT_BYREF) return DISP_E_BADVARTYPE;
    const Variant& s = source.deref();
    VARTYPE sv = s.vt();

    if (type == VT_VARIANT) { out = s; return S_OK; }

    // Arrays convert only to their own type, or to an array of variants.
    if ((sv & VT_ARRAY) || (type & VT_ARRAY)) {
        if (!(sv & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
        if (!(type & VT_ARRAY) || !isSupportedTarget(type & VT_TYPEMASK)) {
            return (type & VT_ARRAY) ? DISP_E_BADVARTYPE : DISP_E_TYPEMISMATCH;
        }
        if (sv == type) { out = s; return S_OK; }
        if (type != (VT_ARRAY | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
        auto src = s.arrayVal();
        if (!src) { out = Variant::array(nullptr); return S_OK; }
        auto dst = std::make_shared<SafeArray>(VT_VARIANT, src->bounds());
        for (uint32_t i = 0; i < src->count(); ++i) dst->element(i) = src->element(i);
        out = Variant::array(std::move(dst));
        return S_OK;
    }

    if (!isSupportedTarget(type)) return DISP_E_BADVARTYPE;
    if (sv == type) { out = s; return S_OK; }
    if (type == VT_EMPTY) { out = Variant(); return S_OK; }
    if (type == VT_NULL) {
        if (sv == VT_EMPTY) { out = Variant::null(); return S_OK; }
        return DISP_E_TYPEMISMATCH;
    }
    if (sv == VT_NULL) return DISP_E_TYPEMISMATCH;

    // Object targets.
    if (type == VT_UNKNOWN) {
        if (sv == VT_EMPTY) { out = Variant(static_cast<IUnknown*>(nullptr)); return S_OK; }
        if (sv == VT_DISPATCH) { out = Variant(static_cast<IUnknown*>(s.dispatchVal())); return S_OK; }
        return DISP_E_TYPEMISMATCH;
    }
    if (type == VT_DISPATCH) {
        if (sv == VT_EMPTY) { out = Variant::nothing(); return S_OK; }
        if (sv == VT_UNKNOWN) {
            IUnknown* u = s.unknownVal();
            if (!u) { out = Variant::nothing(); return S_OK; }
            ComPtr<IDispatch> disp;
            if (FAILED(u->QueryInterface(IDispatch::iid(), disp.putVoid())) || !disp)
                return DISP_E_TYPEMISMATCH;
            out = Variant(disp);
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }

    // Objects to values go through the default member.
    if (sv == VT_DISPATCH || sv == VT_UNKNOWN) {
        if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
        // An object whose value is an object again: the bound keeps a
        // default member that returns its own object from recursing forever.
        if (depth >= 16) return DISP_E_TYPEMISMATCH;
        Variant value;
        HRESULT h = defaultValue(s, value, err);
        if (FAILED(h)) return h;
        return convert(value, type, flags, out, err, depth + 1);
    }

    if (sv == VT_ERROR) return DISP_E_TYPEMISMATCH;

    if (type == VT_BSTR) {
        QString t;
        HRESULT h = toText(s, flags, t);
        if (FAILED(h)) return h;
        out = Variant(t);
        return S_OK;
    }
    if (type == VT_ERROR) {
        // Only integer values name an error code.
        switch (sv) {
        case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
        case VT_INT: case VT_UINT: break;
        default: return DISP_E_TYPEMISMATCH;
        }
    }
    if (type == VT_DATE && sv == VT_BSTR) {
        DATE dt = 0;
        HRESULT h = text::parseDate(s.bstrVal(), dt);
        if (FAILED(h)) return h;
        out = Variant::date(dt);
        return S_OK;
    }
    Number n;
    HRESULT h = toNumber(s, type, n);
    if (FAILED(h)) return h;
    return fromNumber(n, type, out);
}

QString describe(HRESULT h)
{
    switch (h) {
    case DISP_E_TYPEMISMATCH: return QStringLiteral("Type mismatch");
    case DISP_E_OVERFLOW: return QStringLiteral("Overflow");
    case DISP_E_BADVARTYPE: return QStringLiteral("Bad variable type");
    default: return {};
    }
}

}  // namespace

HRESULT Variant::changeType(Variant& dest, VARTYPE type, uint16_t flags) const
{
    Variant out;
    HRESULT h = convert(*this, type, flags, out, nullptr, 0);
    if (SUCCEEDED(h)) dest = std::move(out);
    return h;
}

Variant Variant::converted(VARTYPE type, uint16_t flags) const
{
    Variant out;
    Error err;
    HRESULT h = convert(*this, type, flags, out, &err, 0);
    if (FAILED(h)) {
        if (err.number() == h) throw err;
        throw Error(h, describe(h));
    }
    return out;
}

}  // namespace com
