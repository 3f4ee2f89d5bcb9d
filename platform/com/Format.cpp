#include "Format.h"
#include "VariantText.h"
#include "VbText.h"

namespace com {

namespace {

// A date shown with a date format (empty: the general date); out of range
// is DISP_E_OVERFLOW.
QString dateText(DATE d, const QString& formatText)
{
    if (!text::dateInRange(d)) throw Error(DISP_E_OVERFLOW);
    QString out;
    if (formatText.isEmpty()) {
        text::formatDate(d, out);
        return out;
    }
    text::formatDateTime(d, formatText, out);
    return out;
}

bool isNumberType(VARTYPE t)
{
    switch (t) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL:
        return true;
    default:
        return false;
    }
}

}  // namespace

QString format(const Variant& value, const QString& formatText)
{
    const Variant& v = value.deref();
    if (v.isNull() || v.isEmpty()) return {};
    if (v.isObject()) return format(v.converted(VT_BSTR), formatText);
    const VARTYPE t = v.vt();
    if (t & VT_ARRAY) throw Error(DISP_E_TYPEMISMATCH);

    const bool dateFormat = text::isDateFormat(formatText);
    if (t == VT_DATE) {
        if (dateFormat || formatText.isEmpty()) return dateText(v.dateVal(), formatText);
        // Other formats see the date's serial number.
        QString out;
        return text::format(text::formatDouble(v.dateVal(), 15), formatText, out) ? out : dateText(v.dateVal(), {});
    }

    const QString own = v.converted(VT_BSTR, VARIANT_ALPHABOOL).bstrVal();
    if (formatText.isEmpty()) return own;

    if (dateFormat) {
        if (isNumberType(t) || t == VT_BOOL) return dateText(v.converted(VT_R8).r8Val(), formatText);
        if (t == VT_BSTR) {
            // A text that reads as a number is that day; else it may read as a date.
            text::ParsedNumber number;
            if (text::parseNumber(own.trimmed(), number) == S_OK && !number.isHex)
                return dateText(number.value, formatText);
            double d = 0;
            if (SUCCEEDED(text::parseDate(own, d))) return dateText(d, formatText);
        }
        return own;
    }

    // Booleans take numeric formats as -1 and 0; every other value offers
    // its own text, which the numeric formats read back as a number.
    const QString input = t == VT_BOOL ? QString::number(v.boolVal() ? -1 : 0) : own;
    QString out;
    return text::format(input, formatText, out) ? out : own;
}

}  // namespace com
