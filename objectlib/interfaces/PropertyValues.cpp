// Property: the value services of a property definition: display texts,
// parsing of typed texts, the type's display name, the lists of allowed
// values and the comparison of two values.
#include "Property.h"

#include "Class.h"
#include "Properties.h"

#include "../Object.h"
#include "../basics/DelimitedText.h"
#include "../documents/UtilityFonts.h"
#include "../basics/UtilityTypes.h"

#include <com/VariantEquality.h>
#include <com/VbErrors.h>
#include <com/Format.h>
#include <com/VbText.h>
#include <support/Member.h>
#include <zkhandler.h>


using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

bool isIntegerType(int32_t vt)
{
    switch (vt) {
    case 2: case 3: case 17: case 18: case 19: case 22: case 23: return true;
    default: return false;
    }
}

bool isWhite(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The "General Number" form of a number.
QString generalNumber(const com::Variant& value)
{
    return com::format(value, u"General Number"_s);
}

// The lines of a text split at CR LF; an empty text has none.
QStringList linesOf(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(u"\r\n"_s);
}

std::shared_ptr<com::SafeArray> listOf(com::VARTYPE type, int32_t count)
{
    return com::SafeArray::vector(type, 0, static_cast<uint32_t>(count) + 1);
}

}  // namespace

void Property::RemoveLeadingWhitespace(QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isWhite(text.at(i))) ++i;
    text.remove(0, i);
}

void Property::RemoveTrailingWhitespace(QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isWhite(text.at(end - 1))) --end;
    text.truncate(end);
}

void Property::RemoveEmbeddedWhitespace(QString& text)
{
    qsizetype first = 0, last = text.size() - 1;
    while (first < text.size() && isWhite(text.at(first))) ++first;
    while (last >= first && isWhite(text.at(last))) --last;
    if (first > last) return;
    QString inner;
    for (qsizetype i = first; i <= last; ++i)
        if (!isWhite(text.at(i))) inner += text.at(i);
    text = text.left(first) + inner + text.mid(last + 1);
}

QString Property::MemberValueText(zkcom::IMember* member)
{
    return com::vb::CStr(member->Value());
}

QString Property::VariantToString(const com::Variant& Value)
{
    return zkhandler::guard(u"Property", u"VariantToString", [&]() -> QString {
        EnsureLoaded();
        const com::Variant& value = Value.deref();
        const int32_t vt = value.vt();
        if (isIntegerType(vt)) {
            if (m_ultimate) {
                const int16_t count = m_ultimate->MemberCount();
                for (int16_t i = 0; i < count; ++i) {
                    com::ComPtr<zkcom::IMember> member = m_ultimate->GetMember(i);
                    if (member && com::variantValueEquals(member->Value(), value))
                        return MemberValueText(member.get()) + u" - "_s + member->Name();
                }
            }
            return generalNumber(value);
        }
        switch (vt) {
        case 4: case 5: return generalNumber(value);
        case 7: return com::format(value, u"General Date"_s);
        case 8: return value.bstrVal();
        case 11: return value.boolVal() ? u"Yes"_s : u"No"_s;
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant(vt));
        }
    });
}

com::Variant Property::StringToVariant(const QString& Value, QString& ErrorText)
{
    return zkhandler::guard(u"Property", u"StringToVariant", [&]() -> com::Variant {
        ErrorText.clear();
        EnsureLoaded();
        if (m_ultimate) {
            if (Value.isEmpty()) {
                ErrorText = u"Missing value."_s;
                return {};
            }
            if (com::text::isNumeric(Value)) {
                com::Variant n;
                if (com::FAILED(com::Variant(Value).changeType(n, com::VT_I4))) {
                    ErrorText = u"Expecting an integer value."_s;
                    return {};
                }
                return n;
            }
            const int16_t count = m_ultimate->MemberCount();
            QString compact = Value;
            compact.remove(u' ');
            const bool byPair = compact.contains(u'-');
            for (int16_t i = 0; i < count; ++i) {
                com::ComPtr<zkcom::IMember> member = m_ultimate->GetMember(i);
                if (!member) continue;
                const bool match = byPair ? (MemberValueText(member.get()) + u"-"_s + member->Name())
                                                    .compare(compact, Qt::CaseInsensitive) == 0
                                          : member->Name().compare(Value, Qt::CaseInsensitive) == 0;
                if (match) return member->Value();
            }
            ErrorText = u"'"_s + Value + u"' is not a member of '"_s + m_ultimate->Name() + u"'."_s;
            return {};
        }

        auto convert = [&](com::VARTYPE type, const QString& message) -> com::Variant {
            com::Variant out;
            if (com::FAILED(com::Variant(Value).changeType(out, type))) {
                ErrorText = message;
                return {};
            }
            return out;
        };
        static const QString regional = u" formatted in accordance with the Regional Options of the Windows Control Panel."_s;
        switch (m_varType) {
        case 2: case 18:
            return convert(com::VT_I2, u"Expecting an integer value between -32768 and 32767."_s);
        case 3: case 19: case 22: case 23:
            return convert(com::VT_I4, u"Expecting an integer value between -2147483648 and 2147483647."_s);
        case 4: return convert(com::VT_R4, u"Expecting a floating point value"_s + regional);
        case 5: return convert(com::VT_R8, u"Expecting a floating point value"_s + regional);
        case 7: return convert(com::VT_DATE, u"Expecting a date value"_s + regional);
        case 8: case 12: return com::Variant(Value);
        case 11: {
            const QString lower = Value.toLower();
            if (lower == u"y"_s || lower == u"t"_s || lower == u"yes"_s || lower == u"true"_s) return com::Variant(true);
            if (lower == u"n"_s || lower == u"f"_s || lower == u"no"_s || lower == u"false"_s) return com::Variant(false);
            ErrorText = u"Expecting a Boolean value (Yes/No/True/False)."_s;
            return {};
        }
        case 17: return convert(com::VT_UI1, u"Expecting an integer value between 0 and 255."_s);
        default:
            ErrorText = u"Unsupported datatype: "_s + QString::number(m_varType) + u"."_s;
            return {};
        }
    });
}

QString Property::TypeName()
{
    return zkhandler::guard(u"Property", u"TypeName", [&]() -> QString {
        EnsureLoaded();
        QString base;
        if (m_varType == 8) {
            base = KX_CALL(Utility::DataTypeName(m_stored.dataType));
        } else if (!m_ultimate) {
            base = Utility::VarTypeName(m_varType);
        } else if (com::ComPtr<_Class> ref = RefClass()) {
            base = ref->Name();
            com::ComPtr<_ClassDefinition> def = ref.as<_ClassDefinition>();
            com::ComPtr<_Interface> refOwner = def ? def->Parent() : nullptr;
            ISchemaOwner* mine = m_parent ? m_parent->Owner() : nullptr;
            com::ComPtr<ISchemaOwner> theirs = refOwner ? refOwner.as<ISchemaOwner>() : nullptr;
            if (theirs && theirs.get() != mine) base = theirs->Name() + u"."_s + base;
        } else {
            base = m_ultimate->Name();
            com::ComPtr<zkcom::IKXTypeLib> lib = m_ultimate->ContainingTypeLib();
            if (lib) {
                ISchemaOwner* owner = m_parent ? m_parent->Owner() : nullptr;
                com::ComPtr<zkcom::IKXTypeLib> own = owner ? owner->TypeLib() : nullptr;
                if (!own || own->GUID() != lib->GUID()) base = lib->Name() + u"."_s + base;
            }
        }
        switch (m_kind) {
        case kxPropertyKindValue: case kxPropertyKindObject: return base;
        case kxPropertyKindArray: case kxPropertyKindObjectArray: return base + u" Array"_s;
        case kxPropertyKindCollection: return base == u"Object"_s ? u"Collection"_s : base + u" Collection"_s;
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant(m_kind));
        }
    });
}

void Property::GetValueList(com::Variant& ValueList, com::Variant& NameList, int32_t& Count)
{
    zkhandler::guard(u"Property", u"GetValueList", [&] {
        Count = 0;
        EnsureLoaded();
        if (isIntegerType(m_varType) || m_varType == 29) {
            if (!m_ultimate) return;
            const int32_t count = m_ultimate->MemberCount();
            auto values = listOf(com::VT_VARIANT, count);
            auto names = listOf(com::VT_BSTR, count);
            for (int32_t i = 0; i < count; ++i) {
                com::ComPtr<zkcom::IMember> member = m_ultimate->GetMember(static_cast<int16_t>(i));
                values->element(static_cast<uint32_t>(i)) = member->Value();
                names->element(static_cast<uint32_t>(i)) =
                    com::Variant(MemberValueText(member.get()) + u" - "_s + member->Name());
            }
            ValueList = com::Variant::array(values);
            NameList = com::Variant::array(names);
            Count = count;
        } else if (m_varType == 8 && m_stored.dataType == kxDataTypeFontName) {
            const int32_t count = Utility::GetFontCount();
            auto values = listOf(com::VT_VARIANT, count);
            auto names = listOf(com::VT_BSTR, count);
            for (int32_t i = 0; i < count; ++i) {
                const QString font = Utility::GetFontName(i);
                names->element(static_cast<uint32_t>(i)) = com::Variant(font);
                values->element(static_cast<uint32_t>(i)) = com::Variant(font + QString(font.size(), u' '));
            }
            ValueList = com::Variant::array(values);
            NameList = com::Variant::array(names);
            Count = count;
        } else if (m_varType == 11) {
            auto values = listOf(com::VT_VARIANT, 2);
            auto names = listOf(com::VT_BSTR, 2);
            values->element(0) = com::Variant(static_cast<short>(1));
            names->element(0) = com::Variant(u"Yes"_s);
            values->element(1) = com::Variant(static_cast<short>(0));
            names->element(1) = com::Variant(u"No"_s);
            ValueList = com::Variant::array(values);
            NameList = com::Variant::array(names);
            Count = 2;
        }
    });
}

void Property::GetNameList(com::Variant& NameList, int32_t& Count)
{
    zkhandler::guard(u"Property", u"GetNameList", [&] {
        Count = 0;
        EnsureLoaded();
        if (!(isIntegerType(m_varType) || m_varType == 29) || !m_ultimate) return;
        const int32_t count = m_ultimate->MemberCount();
        auto names = listOf(com::VT_BSTR, count);
        for (int32_t i = 0; i < count; ++i)
            names->element(static_cast<uint32_t>(i)) =
                com::Variant(m_ultimate->GetMember(static_cast<int16_t>(i))->Name());
        NameList = com::Variant::array(names);
        Count = count;
    });
}

bool Property::Compare(const com::Variant& Value1, const com::Variant& Value2, int32_t Similarity,
                       bool ReturnSpecimins, QString& Specimin1, QString& Specimin2, int32_t& LineNo)
{
    return zkhandler::guard(u"Property", u"Compare", [&]() -> bool {
        if (ReturnSpecimins) {
            Specimin1.clear();
            Specimin2.clear();
            LineNo = 0;
        }
        EnsureLoaded();
        if (m_varType == 8) {
            QString s1 = com::vb::CStr(Value1.deref());
            QString s2 = com::vb::CStr(Value2.deref());
            Qt::CaseSensitivity cs = Qt::CaseSensitive;
            if (Similarity != kxSimilarityIdentical) {
                switch (m_stored.dataType) {
                case kxDataTypeString:
                    if (m_stored.flags & kPropertyIgnoreLeadingWhitespace) {
                        RemoveLeadingWhitespace(s1);
                        RemoveLeadingWhitespace(s2);
                    }
                    if (m_stored.flags & kPropertyIgnoreEmbeddedWhitespace) {
                        RemoveEmbeddedWhitespace(s1);
                        RemoveEmbeddedWhitespace(s2);
                    }
                    if (m_stored.flags & kPropertyIgnoreTrailingWhitespace) {
                        RemoveTrailingWhitespace(s1);
                        RemoveTrailingWhitespace(s2);
                    }
                    for (QChar c : m_stored.ignoredChars) {
                        s1.remove(c);
                        s2.remove(c);
                    }
                    if (m_stored.flags & kPropertyIgnoreCase) cs = Qt::CaseInsensitive;
                    break;
                case kxDataTypeFontName:
                case kxDataTypeFileName:
                    cs = Qt::CaseInsensitive;
                    break;
                case kxDataTypeVB:
                    s1 = Utility::NormalizeVB(s1);
                    s2 = Utility::NormalizeVB(s2);
                    RemoveTrailingWhitespace(s1);
                    RemoveTrailingWhitespace(s2);
                    cs = Qt::CaseInsensitive;
                    break;
                default:
                    zkhandler::RaiseInvalidCaseSelector(com::Variant(m_stored.dataType));
                }
            }
            const bool equal = s1.compare(s2, cs) == 0;
            if (!equal && ReturnSpecimins) {
                const QStringList lines1 = linesOf(com::vb::CStr(Value1.deref()));
                const QStringList lines2 = linesOf(com::vb::CStr(Value2.deref()));
                const qsizetype common = std::min(lines1.size(), lines2.size());
                for (qsizetype i = 0; i < common; ++i) {
                    if (lines1.at(i).compare(lines2.at(i), cs) != 0) {
                        Specimin1 = lines1.at(i);
                        Specimin2 = lines2.at(i);
                        LineNo = static_cast<int32_t>(i + 1);
                        return false;
                    }
                }
                LineNo = static_cast<int32_t>(common + 1);
                Specimin1 = common < lines1.size() ? lines1.at(common) : u"<end of text>"_s;
                Specimin2 = common < lines2.size() ? lines2.at(common) : u"<end of text>"_s;
            }
            return equal;
        }

        auto normalized = [&](const com::Variant& v) -> com::Variant {
            const com::Variant& value = v.deref();
            if (value.isNull()) throw com::vbError(94);
            if (m_varType == 11) return com::Variant(com::vb::CBool(value));
            // An unsigned 32-bit value compares by its bit pattern as a Long,
            // so values above 2147483647 compare instead of overflowing.
            if (value.vt() == com::VT_UI4) return com::Variant(static_cast<int>(static_cast<uint32_t>(value.integerVal())));
            return value;
        };
        const com::Variant v1 = normalized(Value1);
        const com::Variant v2 = normalized(Value2);
        const bool equal = com::variantValueEquals(v1, v2);
        if (!equal && ReturnSpecimins) {
            Specimin1 = VariantToString(v1);
            Specimin2 = VariantToString(v2);
        }
        return equal;
    });
}

}  // namespace kxlib
