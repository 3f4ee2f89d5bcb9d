#include "UtilityTypes.h"

#include <support/Interface.h>

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib::Utility {

bool SetFlag(uint32_t& flags, uint32_t mask, bool state)
{
    const uint32_t old = flags;
    flags = state ? (old | mask) : (old & ~mask);
    return flags != old;
}

bool IsSupportedVarType(int32_t varType)
{
    return zkhandler::guard(u"Utility", u"IsSupportedVarType", [&] {
        if (varType < 0) throw com::vbError(9);
        switch (varType) {
        case 2: case 3: case 4: case 5: case 7: case 8: case 11: case 12:
        case 17: case 18: case 19: case 22: case 23: case 29:
            return true;
        default:
            return false;
        }
    });
}

QString VarTypeName(int32_t varType)
{
    switch (varType) {
    case 2: case 18: return QStringLiteral("Integer");
    case 3: case 19: case 22: case 23: return QStringLiteral("Long");
    case 4: return QStringLiteral("Single");
    case 5: return QStringLiteral("Double");
    case 6: return QStringLiteral("Currency");
    case 7: return QStringLiteral("Date");
    case 8: return QStringLiteral("String");
    case 9: return QStringLiteral("Object");
    case 10: return QStringLiteral("VT_ERROR  (SCODE)");
    case 11: return QStringLiteral("Boolean");
    case 12: return QStringLiteral("Variant");
    case 13: return QStringLiteral("VT_UNKNOWN  (IUnknown *)");
    case 14: return QStringLiteral("VT_DECIMAL  (16-byte fixed point)");
    case 16: return QStringLiteral("VT_I1  (signed char)");
    case 17: return QStringLiteral("Byte");
    case 20: return QStringLiteral("VT_I8  (signed 64-bit int)");
    case 21: return QStringLiteral("VT_UI8  (unsigned 64-bit int)");
    case 24: return QStringLiteral("VT_VOID  (C-style void)");
    case 25: return QStringLiteral("VT_HRESULT  (standard return type)");
    case 26: return QStringLiteral("VT_PTR  (pointer type)");
    case 27: return QStringLiteral("VT_SAFEARRAY  (safe array)");
    case 28: return QStringLiteral("VT_CARRAY  (C-style array)");
    case 29: return QStringLiteral("VT_USERDEFINED  (user-defined type)");
    case 30: return QStringLiteral("VT_LPSTR  (null-terminated string)");
    case 31: return QStringLiteral("VT_LPWSTR  (wide null-terminated string)");
    default: return QString::number(varType) + QStringLiteral("  (unknown)");
    }
}

QString DataTypeName(int32_t dataType)
{
    return zkhandler::guard(u"Utility", u"DataTypeName", [&] {
        static const char* const names[] = {"String", "Font Name", "VB Source Code", "File Name"};
        if (dataType < 0 || dataType > 3) throw com::vbError(9);
        return QString::fromLatin1(names[dataType]);
    });
}

Classification ClassifyTypeInfo(zkcom::IKXTypeInfo* typeInfo)
{
    Classification c;
    zkhandler::guard(u"Utility", u"ClassifyTypeInfo", [&] {
        const int32_t flags = typeInfo->Flags();
        if (typeInfo->TypeKind() == zkcom::zkTypeKindCoclass) {
            if (flags & (zkcom::zkTypeFlagAppObject | zkcom::zkTypeFlagRestricted)) {
            } else if (typeInfo->IsCollection()) {
            } else {
                c.defaultInterface = typeInfo->DefaultSink();
                if (c.defaultInterface) {
                    const int32_t kind = c.defaultInterface->TypeKind();
                    c.isSearchable = kind == zkcom::zkTypeKindInterface || kind == zkcom::zkTypeKindDispatch;
                }
            }
            if (c.isSearchable) {
                static const char* const excluded[] = {"{395C59F8-71BE-4851-A034-04CDCD6E7634}",
                                                       "{9FB1419C-42A9-4710-89B8-8006481DE126}",
                                                       "{53A1D5FA-5E59-4625-8C90-753009FC07F8}"};
                const int16_t count = typeInfo->InterfaceCount();
                for (int16_t i = 0; i < count && c.isSearchable; ++i) {
                    com::ComPtr<zkcom::IInterface> entry = typeInfo->GetInterface(i);
                    com::ComPtr<zkcom::IKXTypeInfo> listed = entry ? entry->TypeInfo() : nullptr;
                    if (!listed) continue;
                    const QString guid = listed->GUID();
                    for (const char* id : excluded)
                        if (guid == QLatin1String(id)) c.isSearchable = false;
                }
            }
        }
        c.isHidden = typeInfo->Name().startsWith(u'_') || (flags & zkcom::zkTypeFlagHidden) != 0;
    });
    return c;
}

Classification ClassifyMember(zkcom::IMember* member)
{
    Classification c;
    zkhandler::guard(u"Utility", u"ClassifyMember", [&] {
        const int32_t kind = member->Kind();
        const int32_t varType = member->VarType();
        const QString lower = member->Name().toLower();
        if (kind == zkcom::zkMemberKindPropertyPut || kind == zkcom::zkMemberKindPropertyPutRef) {
        } else if (!(varType >= 0 && IsSupportedVarType(varType)) && varType != 9) {
        } else if (lower == u"addref" || lower == u"queryinterface" || lower == u"release") {
        } else if (lower == u"parent" || lower == u"properties") {
            c.isSearchable = varType != 9 && varType != 29;
        } else if (kind == zkcom::zkMemberKindFunction || kind == zkcom::zkMemberKindPropertyGet) {
            c.isSearchable = member->TrueParamCount() < 2;
        } else {
            c.isSearchable = true;
        }
        const int32_t flags = member->Flags();
        if (flags & (zkcom::zkMemberFlagRestricted | zkcom::zkMemberFlagHidden | zkcom::zkMemberFlagNonbrowsable))
            c.isHidden = true;
        else if (kind == zkcom::zkMemberKindFunction)
            c.isHidden = true;
        else
            c.isHidden = lower.isEmpty() || lower.at(0) < u'a' || lower.at(0) > u'z';
    });
    return c;
}

}  // namespace kxlib::Utility
