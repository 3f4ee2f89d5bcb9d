/*
 * Tests a property value against find/replace pairs kept in the order they were added.
 * AddSpecification settles once whether a find text is a number; Match then compares that number
 * directly, or has the property convert the text and compares the outcome. Both routes end in
 * VariantsEqual, which decides every hit. Conversions are kept inside each pair, keyed by the
 * property's address, so Match alters the pairs as it runs.
 */
#include "NumericMatcher.h"

#include "../TypeLibrary.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// Types that VariantsEqual may compare through CDbl. Empty counts as one, so a find text of "0"
// hits an Empty value.
bool isNumberType(com::VARTYPE vt)
{
    switch (vt) {
    case com::VT_I1: case com::VT_UI1: case com::VT_I2: case com::VT_UI2: case com::VT_I4: case com::VT_UI4:
    case com::VT_I8: case com::VT_UI8: case com::VT_INT: case com::VT_UINT: case com::VT_R4: case com::VT_R8:
    case com::VT_CY: case com::VT_DATE: case com::VT_DECIMAL: case com::VT_BOOL: case com::VT_EMPTY:
        return true;
    default:
        return false;
    }
}

// Converts a text into the property's type, once per property: false when
// the property reports a reason. The property's conversion reads its type
// library (enumeration names), far dearer than a comparison.
bool convert(NumericMatcher::Conversions& known, com::IDispatch* property, const QString& text, com::Variant& out)
{
    auto found = known.find(property);
    if (found == known.end()) {
        NumericMatcher::Conversion c;
        c.property = com::ComPtr<com::IDispatch>(property);
        com::Variant value(text);
        com::Variant errorText(QString{});
        // The call comes before the emplace: if it throws, nothing is kept and the next value asks
        // the property again. A refusal, by contrast, is kept like a success.
        c.value = com::call(property, u"StringToVariant"_s, com::Variant::byRef(&value), com::Variant::byRef(&errorText));
        c.converts = com::vb::CStr(errorText).isEmpty();
        found = known.emplace(property, std::move(c)).first;
    }
    // Filled even when the text did not convert, so callers must test the returned flag before
    // using it.
    out = found->second.value;
    return found->second.converts;
}

}  // namespace

const com::CLSID& NumericMatcher::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{B7D8D5E3-5B8F-4D70-834C-7B2559B2260A}"_s);
    return id;
}

const com::InterfaceDescription& NumericMatcher::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_NumericMatcher>(u"_NumericMatcher"_s)
            .library(&typeLibrary)
            .method(u"Initialize"_s, 1, &_NumericMatcher::Initialize, {"Replace"})
            .method(u"AddSpecification"_s, 2, &_NumericMatcher::AddSpecification, {"FindWhat", "ReplaceWith"})
            .method(u"Match"_s, 3, &_NumericMatcher::Match, {"Property", "IsUpdatable", "Value", "NewValue"});
    return table;
}

bool NumericMatcher::VariantsEqual(const com::Variant& left, const com::Variant& right)
{
    const com::Variant a = left.deref();
    const com::Variant b = right.deref();
    // Tested before the types, so Null raises even against a text.
    if (a.isNull() || b.isNull()) throw com::vbError(94);
    const bool aText = a.vt() == com::VT_BSTR, bText = b.vt() == com::VT_BSTR;
    if (aText && bText) return a.bstrVal() == b.bstrVal();
    if (aText || bText) {
        // Empty equals the empty text; a number never equals a text.
        if (a.vt() == com::VT_EMPTY || b.vt() == com::VT_EMPTY) return com::vb::CStr(aText ? a : b).isEmpty();
        return false;
    }
    // Width does not matter: a find value of 5.0 equals a Long 5, as both become the double 5.
    if (isNumberType(a.vt()) && isNumberType(b.vt())) return com::vb::CDbl(a) == com::vb::CDbl(b);
    // Reached by types outside both groups, such as objects or arrays: 13 is Type mismatch.
    throw com::vbError(13);
}

void NumericMatcher::Initialize(bool replace)
{
    zkhandler::guard(u"NumericMatcher", u"Initialize", [&] { m_replace = replace; });
}

void NumericMatcher::AddSpecification(const QString& findWhat, const QString& replaceWith)
{
    zkhandler::guard(u"NumericMatcher", u"AddSpecification", [&] {
        NumericSpecification spec;
        spec.findWhat = findWhat;
        spec.replaceWith = replaceWith;
        spec.findIsNumeric = com::text::isNumeric(findWhat);
        if (spec.findIsNumeric) spec.findValue = com::Variant(com::text::val(findWhat));
        m_specifications.push_back(std::move(spec));
    });
}

bool NumericMatcher::Match(com::IDispatch* property, bool isUpdatable, const com::Variant& value,
                           com::Variant& newValue)
{
    return zkhandler::guard(u"NumericMatcher", u"Match", [&] {
        for (NumericSpecification& spec : m_specifications) {
            bool hit = false;
            if (spec.findIsNumeric) {
                hit = VariantsEqual(spec.findValue, value);
            } else {
                com::Variant converted;
                // The flag is tested first, so a text this property refuses never reaches the
                // comparison, not even with a Null value.
                hit = convert(spec.findConversions, property, spec.findWhat, converted) && VariantsEqual(converted, value);
            }
            // Reset for each pair, so a hit without replacement reports Null.
            newValue = com::Variant::null();
            if (!hit) continue;
            if (m_replace && isUpdatable) {
                com::Variant replacement;
                // A refused replacement passes the value on to the next pair. With "5" to "x" and
                // then "5" to "7", a numeric property that refuses "x" gets 7.
                if (!convert(spec.replaceConversions, property, spec.replaceWith, replacement)) continue;
                newValue = replacement;
            }
            return true;
        }
        return false;
    });
}

KXLIB_CLASS(NumericMatcher, kCreatable)

}  // namespace kxlib
