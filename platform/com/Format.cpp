#include "Format.h"
#include "VariantText.h"
#include "VbText.h"

namespace com {

namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

enum class DateFormat { None, General, Long };

DateFormat dateFormatOf(const QString& formatText)
{
    const QString f = formatText.trimmed();
    if (f.compare(QLatin1String("General Date"), Qt::CaseInsensitive) == 0) return DateFormat::General;
    if (f.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0) return DateFormat::Long;
    return DateFormat::None;
}

QString longDate(DATE d)
{
    if (!text::dateInRange(d)) throw Error(DISP_E_OVERFLOW);
    const text::DateParts p = text::splitDate(d);
    // 30 Dec 1899 (day 0) was a Saturday.
    const int weekday = int(((p.days % 7) + 7 + 6) % 7);
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QLatin1String(kDayNames[weekday]), QLatin1String(kMonthNames[p.month - 1]))
        .arg(p.day)
        .arg(p.year);
}

QString dateText(DATE d, DateFormat kind)
{
    if (kind == DateFormat::Long) return longDate(d);
    QString out;
    const HRESULT hr = text::formatDate(d, out);
    if (FAILED(hr)) throw Error(hr);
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

    const DateFormat dateKind = dateFormatOf(formatText);
    if (t == VT_DATE) {
        if (dateKind != DateFormat::None || formatText.isEmpty()) return dateText(v.dateVal(), dateKind);
        // Other formats see the date's serial number.
        QString out;
        return text::format(text::formatDouble(v.dateVal(), 15), formatText, out) ? out
                                                                                   : dateText(v.dateVal(), dateKind);
    }

    const QString own = v.converted(VT_BSTR, VARIANT_ALPHABOOL).bstrVal();
    if (formatText.isEmpty()) return own;

    if (dateKind != DateFormat::None) {
        if (isNumberType(t) || t == VT_BOOL) return dateText(v.converted(VT_R8).r8Val(), dateKind);
        if (t == VT_BSTR) {
            // A text that reads as a number is that day; else it may read as a date.
            text::ParsedNumber number;
            if (text::parseNumber(own.trimmed(), number) == S_OK && !number.isHex)
                return dateText(number.value, dateKind);
            double d = 0;
            if (SUCCEEDED(text::parseDate(own, d))) return dateText(d, dateKind);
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
