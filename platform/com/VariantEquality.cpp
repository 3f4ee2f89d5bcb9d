#include "VariantEquality.h"

#include <optional>

namespace com {

namespace {

// The numeric value of a number-like variant (Empty as 0); none otherwise.
std::optional<double> numericValue(const Variant& v)
{
    switch (v.vt()) {
    case VT_EMPTY: return 0.0;
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
        return double(v.integerVal());
    case VT_BOOL: return v.boolVal() ? -1.0 : 0.0;
    case VT_R4: return double(v.r4Val());
    case VT_R8: return v.r8Val();
    case VT_CY: return double(v.cyVal()) / 10000.0;
    case VT_DATE: return v.dateVal();
    case VT_DECIMAL: {
        Variant d;
        if (v.changeType(d, VT_R8) == S_OK) return d.r8Val();
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace

bool variantValueEquals(const Variant& aIn, const Variant& bIn)
{
    const Variant& a = aIn.deref();
    const Variant& b = bIn.deref();
    if (a.isNull() || b.isNull() || a.isArray() || b.isArray()) return false;
    const bool aText = a.vt() == VT_BSTR, bText = b.vt() == VT_BSTR;
    if (aText && bText) return a.bstrVal() == b.bstrVal();
    if (aText) return b.isEmpty() && a.bstrVal().isEmpty();
    if (bText) return a.isEmpty() && b.bstrVal().isEmpty();
    const auto x = numericValue(a), y = numericValue(b);
    return x && y && *x == *y;
}

}  // namespace com
