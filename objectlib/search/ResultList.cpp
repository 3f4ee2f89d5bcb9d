#include "ResultList.h"

#include <com/VariantText.h>
#include <com/VbErrors.h>
#include <com/VbText.h>

namespace kxlib {

namespace {

bool isNumberType(com::VARTYPE type)
{
    switch (type) {
    case com::VT_I2: case com::VT_UI2: case com::VT_I4: case com::VT_UI4: case com::VT_INT:
    case com::VT_UINT: case com::VT_USERDEFINED: case com::VT_BOOL: case com::VT_UI1:
        return true;
    default:
        return false;
    }
}

bool isTextType(com::VARTYPE type)
{
    return type == com::VT_R4 || type == com::VT_R8 || type == com::VT_DATE || type == com::VT_BSTR;
}

// The 32-bit number a value of an integer kind is held as; the overflow
// error for one that does not fit.
int32_t heldNumber(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    if (v.vt() == com::VT_BOOL) return v.boolVal() ? -1 : 0;
    if (v.vt() == com::VT_USERDEFINED) return v.converted(com::VT_I4).i4Val();
    const int64_t n = v.integerVal();
    if (n < INT32_MIN || n > INT32_MAX) throw com::vbError(6);
    return static_cast<int32_t>(n);
}

// The shortest of the given significant-digit counts whose text reads back
// as exactly the same number.
template <class T>
QString shortestText(T x, int from, int to)
{
    QString text;
    for (int digits = from; digits <= to; ++digits) {
        text = com::text::formatDouble(static_cast<double>(x), digits);
        com::text::ParsedNumber parsed;
        if (com::text::parseNumber(text, parsed) == com::S_OK && static_cast<T>(parsed.value) == x) break;
    }
    return text;
}

}  // namespace

bool ResultList::IsNumberType(com::VARTYPE type) { return isNumberType(type); }

bool ResultList::IsTextType(com::VARTYPE type) { return isTextType(type); }

int32_t ResultList::StoreValue(const com::Variant& value, com::VARTYPE type)
{
    if (isNumberType(type)) return heldNumber(value);
    const QString text = type == com::VT_BSTR ? value.deref().bstrVal() : ExactText(value);
    return strings->AddReference(text);
}

// The typed value held in one value field of a record.
com::Variant ResultList::TypedValue(int32_t held, com::VARTYPE type)
{
    switch (type) {
    case com::VT_I2:
    case com::VT_UI2:
        return com::Variant(static_cast<short>(held));
    case com::VT_I4: case com::VT_UI4: case com::VT_INT: case com::VT_UINT: case com::VT_USERDEFINED:
        return com::Variant::i4(held);
    case com::VT_UI1:
        return com::Variant(static_cast<unsigned char>(held));
    case com::VT_BOOL:
        return com::Variant(held != 0);
    case com::VT_R4:
    case com::VT_R8:
    case com::VT_DATE:
        return FromExactText(strings->Item(held), type);
    case com::VT_BSTR:
        return com::Variant(held ? strings->Item(held) : QString());
    default:
        return com::Variant();
    }
}

void ResultList::ClearEntries()
{
    // Every reference is given back in the order of one release after
    // the other (that order decides which ItemIDs are handed out next),
    // a batch at a time: the library's own dictionary then fetches the
    // entries of a batch ahead.
    if (strings) {
        constexpr size_t kBatch = 256;
        int32_t batch[kBatch + 8];
        size_t n = 0;
        const auto flush = [&] {
            strings->RemoveReferences(batch, n);
            n = 0;
        };
        const auto give = [&](int32_t id) {
            if (id) batch[n++] = id;
        };
        for (const SiteSegment& s : segments) {
            give(s.InterfaceName);
            give(s.ClassName);
            give(s.PropertyName);
            if (s.segType() == kxSegTypeNamed) {
                give(s.ObjectName);
                give(s.NewName);
            }
            if (n >= kBatch) flush();
        }
        for (const ReferenceRecord& r : records) {
            give(r.PropertyName);
            if (isTextType(r.type())) give(r.Value);
            if (isTextType(r.type())) give(r.NewValue);
            give(r.ErrorText);
            give(r.ValueText);
            give(r.NewValueText);
            give(r.ValueMask);
            give(r.NewValueMask);
            if (n >= kBatch) flush();
        }
        flush();
    }
    segments = {};
    records = {};
    segmentCapacity = recordCapacity = 0;
    errorCount = 0;
    statusCounts = {};
}

QString ResultList::ExactText(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    switch (v.vt()) {
    case com::VT_R4:
        return shortestText(v.r4Val(), 7, 9);
    case com::VT_R8:
        return shortestText(v.r8Val(), 15, 17);
    case com::VT_DATE: {
        // The date with its time when that reads back exactly, else its day
        // count (a time finer than a second).
        const double d = v.dateVal();
        QString text;
        double back = 0;
        if (com::text::formatDate(d, text) == com::S_OK && com::text::parseDate(text, back) == com::S_OK &&
            back == d)
            return text;
        return shortestText(d, 15, 17);
    }
    default:
        return com::vb::CStr(v);
    }
}

com::Variant ResultList::FromExactText(const QString& text, com::VARTYPE type)
{
    com::text::ParsedNumber number;
    switch (type) {
    case com::VT_DATE: {
        double d = 0;
        if (com::text::parseNumber(text, number) == com::S_OK) return com::Variant::date(number.value);
        if (com::text::parseDate(text, d) != com::S_OK) throw com::vbError(13);
        return com::Variant::date(d);
    }
    case com::VT_R4:
    case com::VT_R8:
        if (com::text::parseNumber(text, number) != com::S_OK) throw com::vbError(13);
        return type == com::VT_R4 ? com::Variant(static_cast<float>(number.value)) : com::Variant(number.value);
    default:
        return com::Variant(text);
    }
}

}  // namespace kxlib
