#include "Property.h"
#include "SchemaServices.h"

#include "Class.h"
#include "Properties.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../problems/SolutionHost.h"
#include "../basics/DelimitedText.h"
#include "../basics/UtilityTypes.h"

#include <com/LateBound.h>
#include <support/Member.h>
#include <zkhandler.h>

#include <set>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// Kind masks of the member look-ups.
constexpr auto kReadable = static_cast<zkcom::MemberKindConstants>(8 | 16 | 32);  // variable, function, get
constexpr auto kWritable = static_cast<zkcom::MemberKindConstants>(8 | 64);       // variable, put

QString trimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == u' ') ++start;
    while (end > start && text.at(end - 1) == u' ') --end;
    return text.mid(start, end - start);
}

}  // namespace

const com::CLSID& Property::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{8F2B1C64-3A7D-4E59-B0C2-6D14E9A37F81}"_s);
    return id;
}

const com::InterfaceDescription& Property::dispatchTable()
{
    using I = _PropertyDefinition;
    static const auto table =
        com::InterfaceTable<I>(u"_Property"_s)
            .library(&typeLibrary)
            .propget(u"Kind"_s, 1, &I::Kind)
            .propput(u"Name"_s, 2, &I::putName)
            .propget(u"Name"_s, 2, &I::Name)
            .propget(u"DispatchID"_s, 3, &I::DispatchID)
            .propget(u"VarType"_s, 4, &I::VarType)
            .propget(u"RefClass"_s, 5, &I::RefClass)
            .propput(u"CountScript"_s, 6, &I::putCountScript)
            .propget(u"CountScript"_s, 6, &I::CountScript)
            .propput(u"Description"_s, 7, &I::putDescription)
            .propget(u"Description"_s, 7, &I::Description)
            .propget(u"HelpFile"_s, 8, &I::HelpFile)
            .propget(u"HelpContextID"_s, 9, &I::HelpContextID)
            .propput(u"ReadScript"_s, 10, &I::putReadScript)
            .propget(u"ReadScript"_s, 10, &I::ReadScript)
            .propput(u"WriteScript"_s, 11, &I::putWriteScript)
            .propget(u"WriteScript"_s, 11, &I::WriteScript)
            .propput(u"IsOneBased"_s, 12, &I::putIsOneBased)
            .propget(u"IsOneBased"_s, 12, &I::IsOneBased)
            .propput(u"IgnoreCase"_s, 13, &I::putIgnoreCase)
            .propget(u"IgnoreCase"_s, 13, &I::IgnoreCase)
            .propget(u"IgnoredChars"_s, 14, &I::IgnoredChars)
            .propput(u"IgnoredChars"_s, 14, &I::putIgnoredChars)
            .propput(u"IgnoreLeadingWhitespace"_s, 15, &I::putIgnoreLeadingWhitespace)
            .propget(u"IgnoreLeadingWhitespace"_s, 15, &I::IgnoreLeadingWhitespace)
            .propput(u"IgnoreEmbeddedWhitespace"_s, 16, &I::putIgnoreEmbeddedWhitespace)
            .propget(u"IgnoreEmbeddedWhitespace"_s, 16, &I::IgnoreEmbeddedWhitespace)
            .propput(u"IgnoreTrailingWhitespace"_s, 17, &I::putIgnoreTrailingWhitespace)
            .propget(u"IgnoreTrailingWhitespace"_s, 17, &I::IgnoreTrailingWhitespace)
            .propput(u"DataType"_s, 18, &I::putDataType)
            .propget(u"DataType"_s, 18, &I::DataType)
            .propget(u"HasPropertyPut"_s, 19, &I::HasPropertyPut)
            .propput(u"IsUpdatable"_s, 20, &I::putIsUpdatable)
            .propget(u"IsUpdatable"_s, 20, &I::IsUpdatable)
            .propput(u"IsTransparent"_s, 21, &I::putIsTransparent)
            .propget(u"IsTransparent"_s, 21, &I::IsTransparent)
            .propput(u"Limitations"_s, 22, &I::putLimitations)
            .propget(u"Limitations"_s, 22, &I::Limitations)
            .propput(u"Notes"_s, 23, &I::putNotes)
            .propget(u"Notes"_s, 23, &I::Notes)
            .propget(u"Parent"_s, 24, &I::Parent)
            .propput(u"BenignErrors"_s, 25, &I::putBenignErrors)
            .propget(u"BenignErrors"_s, 25, &I::BenignErrors)
            .propget(u"ImmediateRefTypeInfo"_s, 26, &I::ImmediateRefTypeInfo)
            .propget(u"UltimateRefTypeInfo"_s, 27, &I::UltimateRefTypeInfo)
            .propget(u"ReturnsOrdinalValue"_s, 28, &I::ReturnsOrdinalValue)
            .method(u"VariantToString"_s, 29, &I::VariantToString, {"Value"})
            .method(u"StringToVariant"_s, 30, &I::StringToVariant, {"Value", "ErrorText"})
            .propget(u"TypeName"_s, 31, &I::TypeName)
            .method(u"GetValueList"_s, 32, &I::GetValueList, {"ValueList", "NameList", "Count"})
            .method(u"GetNameList"_s, 33, &I::GetNameList, {"NameList", "Count"})
            .method(u"ErrorIsBenign"_s, 34, &I::ErrorIsBenign, {"ErrCode"})
            .method(u"Compare"_s, 35, &I::Compare,
                    {"Value1", "Value2", "Similarity", "ReturnSpecimins", "Specimin1", "Specimin2", "LineNo"});
    return table;
}

// ---- set-up and teardown --------------------------------------------------

void Property::Initialize(Class* parent, const QString& name)
{
    zkhandler::guard(u"Property", u"Initialize", [&] {
        m_parent = com::ComPtr<Class>(parent);
        m_stored = Stored{};
        m_stored.name = name;
        const QString upper = name.toUpper();
        if (upper == u"FONTNAME"_s)
            m_stored.dataType = kxDataTypeFontName;
        else if (upper == u"FILENAME"_s || upper == u"PATH"_s)
            m_stored.dataType = kxDataTypeFileName;
        else if (parent && parent->Name().endsWith(u"Font"_s) && upper == u"NAME"_s)
            m_stored.dataType = kxDataTypeFontName;
        m_loaded = false;
    });
}

void Property::Load(Class* parent, const Stored& fields)
{
    m_parent = com::ComPtr<Class>(parent);
    m_stored = fields;
    m_loaded = false;
}

void Property::TearDown()
{
    m_parent = nullptr;
}

void Property::Refresh()
{
    m_loaded = false;
}

void Property::AddToNameSpace(zkcom::IDictionary* dictionary)
{
    zkhandler::guard(u"Property", u"AddToNameSpace", [&] {
        dictionary->AddReference(m_stored.name);
        for (const QString* text : {&m_stored.description, &m_stored.countScript, &m_stored.readScript,
                                    &m_stored.writeScript, &m_stored.limitations, &m_stored.notes,
                                    &m_stored.ignoredChars})
            if (!text->isEmpty()) dictionary->AddReference(*text);
    });
}

// ---- derivation from the type library --------------------------------------

void Property::EnsureLoaded()
{
    if (!m_loaded) LoadTypeInfo();
}

void Property::LoadTypeInfo()
{
    m_kind = kxPropertyKindValue;
    m_varType = 12;
    m_hasPut = false;
    m_dispatchId = -1;
    m_member = nullptr;
    m_immediate = nullptr;
    m_ultimate = nullptr;
    m_loaded = true;
    try {
        com::ComPtr<zkcom::IKXTypeInfo> type = m_parent ? m_parent->TypeInfo() : nullptr;
        if (type && type->TypeKind() == zkcom::zkTypeKindCoclass) type = type->DefaultSink();
        if (!type) return;
        const int32_t id = type->GetMemberID(m_stored.name);
        if (id == -1) return;
        const int32_t index = type->GetMemberIndex(id, 0, kReadable);
        if (index == -1) return;
        m_member = type->GetMember(static_cast<int16_t>(index));
        if (!m_member) return;

        m_hasPut = type->GetMemberIndex(id, 0, kWritable) != -1;
        m_varType = m_member->VarType();
        m_dispatchId = m_member->DispatchID();
        auto shape = [&](int32_t single, int32_t indexed) {
            if (m_member->Kind() == zkcom::zkMemberKindDispatch) return single;
            switch (m_member->TrueParamCount()) {
            case 0: return single;
            case 1: return indexed;
            default: return static_cast<int32_t>(kxPropertyKindValue);
            }
        };
        if (m_varType == 9 || m_varType == 13) {
            m_kind = shape(kxPropertyKindObject, kxPropertyKindObjectArray);
            return;
        }
        m_immediate = m_member->TypeInfo();
        m_ultimate = m_immediate;
        if (m_varType != 29) {
            m_kind = shape(kxPropertyKindValue, kxPropertyKindArray);
            return;
        }
        if (m_immediate && m_immediate->TypeKind() == zkcom::zkTypeKindEnum) {
            m_kind = kxPropertyKindValue;
            return;
        }
        com::ComPtr<zkcom::IKXTypeInfo> ref = m_immediate;
        if (ref && ref->TypeKind() == zkcom::zkTypeKindCoclass) ref = ref->DefaultSink();
        if (!ref) {
            m_kind = shape(kxPropertyKindObject, kxPropertyKindObjectArray);
            return;
        }
        if (ref->IsCollection()) {
            m_kind = kxPropertyKindCollection;
            const int32_t itemId = ref->GetMemberID(u"Item"_s);
            const int32_t itemIndex =
                itemId == -1 ? -1 : ref->GetMemberIndex(itemId, 0, static_cast<zkcom::MemberKindConstants>(16 | 32));
            m_member = itemIndex == -1 ? nullptr : ref->GetMember(static_cast<int16_t>(itemIndex));
            if (m_member && m_member->VarType() == 29) {
                m_ultimate = m_member->TypeInfo();
            } else {
                m_ultimate = nullptr;
                if (m_member) m_varType = m_member->VarType();
            }
            return;
        }
        m_kind = shape(kxPropertyKindObject, kxPropertyKindObjectArray);
    } catch (const com::Error&) {
        // Derive again on the next use rather than keep half an answer.
        m_loaded = false;
        throw;
    }
}

// ---- let rules ------------------------------------------------------------

void Property::CheckNotLocked()
{
    ISchemaOwner* owner = m_parent ? m_parent->Owner() : nullptr;
    if (owner && owner->IsLocked()) zkhandler::RaiseInvalidState();
}

void Property::Notify(const QString& oldName, const QString& newName)
{
    if (m_parent) KX_CALL(m_parent->OnPropertyChanged(oldName, newName));
    SchemaServices::RefreshSheet(static_cast<IPropertySheet*>(this));
}

void Property::LetText(QString Stored::*field, const QString& value, bool)
{
    CheckNotLocked();
    const QString trimmed = Utility::TrimWhiteSpace(value);
    if (m_stored.*field == trimmed) return;
    m_stored.*field = trimmed;
    Notify(m_stored.name, m_stored.name);
}

void Property::LetFlag(uint32_t mask, bool state)
{
    CheckNotLocked();
    if (!Utility::SetFlag(m_stored.flags, mask, state)) return;
    Notify(m_stored.name, m_stored.name);
}

bool Property::GetTolerance(uint32_t mask)
{
    if (m_stored.dataType != kxDataTypeString) zkhandler::RaiseUndefinedProperty();
    EnsureLoaded();
    if (m_varType != 8) zkhandler::RaiseUndefinedProperty();
    return (m_stored.flags & mask) != 0;
}

// ---- members ----------------------------------------------------------------

QString Property::Name()
{
    return m_stored.name;
}

void Property::putName(const QString& value)
{
    zkhandler::guard(u"Property", u"Name", [&] {
        CheckNotLocked();
        const QString name = trimBlanks(value);
        if (name.isEmpty()) zkhandler::RaiseInvalidArgument(u"Name"_s, com::Variant(value));
        if (name == m_stored.name) return;
        const QString old = m_stored.name;
        m_stored.name = name;
        try {
            Notify(old, name);
        } catch (const com::Error&) {
            // The class refused the new key: name and key stay in step.
            m_stored.name = old;
            throw;
        }
    });
}

int32_t Property::Kind()
{
    return zkhandler::guard(u"Property", u"Kind", [&] {
        EnsureLoaded();
        return m_kind;
    });
}

int32_t Property::DispatchID()
{
    return zkhandler::guard(u"Property", u"DispatchID", [&] {
        EnsureLoaded();
        return m_dispatchId;
    });
}

int32_t Property::VarType()
{
    return zkhandler::guard(u"Property", u"VarType", [&] {
        EnsureLoaded();
        return m_varType;
    });
}

com::ComPtr<_Class> Property::RefClass()
{
    return zkhandler::guard(u"Property", u"RefClass", [&]() -> com::ComPtr<_Class> {
        EnsureLoaded();
        if (!m_ultimate) return {};
        com::ComPtr<_ClassIdentifiers> index = SolutionHost::ClassIdentifiers();
        if (!index) return {};
        com::ComPtr<com::IDispatch> identifier = KX_CALL(index->Item(com::Variant(m_ultimate->GUID())));
        if (!identifier) return {};
        const com::Variant cls = KX_CALL(com::getProperty(identifier.get(), u"Class"_s));
        if (!cls.isObject() || !cls.dispatchVal()) return {};
        return com::ComPtr<com::IDispatch>(cls.dispatchVal()).as<_Class>();
    });
}

QString Property::CountScript()
{
    return m_stored.countScript;
}

void Property::putCountScript(const QString& value)
{
    zkhandler::guard(u"Property", u"CountScript", [&] { LetText(&Stored::countScript, value); });
}

QString Property::Description()
{
    return zkhandler::guard(u"Property", u"Description", [&] {
        if (!m_stored.description.isEmpty()) return m_stored.description;
        return m_member ? m_member->HelpString() : QString();
    });
}

void Property::putDescription(const QString& value)
{
    zkhandler::guard(u"Property", u"Description", [&] {
        CheckNotLocked();
        const QString trimmed = Utility::TrimWhiteSpace(value);
        if (trimmed == Description()) return;
        m_stored.description = (m_member && trimmed == m_member->HelpString()) ? QString() : trimmed;
        Notify(m_stored.name, m_stored.name);
    });
}

QString Property::HelpFile()
{
    return zkhandler::guard(u"Property", u"HelpFile", [&] { return m_member ? m_member->HelpFile() : QString(); });
}

int32_t Property::HelpContextID()
{
    return zkhandler::guard(u"Property", u"HelpContextID",
                            [&] { return m_member ? m_member->HelpContext() : 0; });
}

QString Property::ReadScript()
{
    return m_stored.readScript;
}

void Property::putReadScript(const QString& value)
{
    zkhandler::guard(u"Property", u"ReadScript", [&] { LetText(&Stored::readScript, value); });
}

QString Property::WriteScript()
{
    return m_stored.writeScript;
}

void Property::putWriteScript(const QString& value)
{
    zkhandler::guard(u"Property", u"WriteScript", [&] { LetText(&Stored::writeScript, value); });
}

bool Property::IsOneBased()
{
    return (m_stored.flags & kPropertyIsOneBased) != 0;
}

void Property::putIsOneBased(bool value)
{
    zkhandler::guard(u"Property", u"IsOneBased", [&] { LetFlag(kPropertyIsOneBased, value); });
}

bool Property::IgnoreCase()
{
    return zkhandler::guard(u"Property", u"IgnoreCase", [&] { return GetTolerance(kPropertyIgnoreCase); });
}

void Property::putIgnoreCase(bool value)
{
    zkhandler::guard(u"Property", u"IgnoreCase", [&] { LetFlag(kPropertyIgnoreCase, value); });
}

QString Property::IgnoredChars()
{
    return m_stored.ignoredChars;
}

void Property::putIgnoredChars(const QString& value)
{
    zkhandler::guard(u"Property", u"IgnoredChars", [&] { LetText(&Stored::ignoredChars, value); });
}

bool Property::IgnoreLeadingWhitespace()
{
    return zkhandler::guard(u"Property", u"IgnoreLeadingWhitespace",
                            [&] { return GetTolerance(kPropertyIgnoreLeadingWhitespace); });
}

void Property::putIgnoreLeadingWhitespace(bool value)
{
    zkhandler::guard(u"Property", u"IgnoreLeadingWhitespace",
                     [&] { LetFlag(kPropertyIgnoreLeadingWhitespace, value); });
}

bool Property::IgnoreEmbeddedWhitespace()
{
    return zkhandler::guard(u"Property", u"IgnoreEmbeddedWhitespace",
                            [&] { return GetTolerance(kPropertyIgnoreEmbeddedWhitespace); });
}

void Property::putIgnoreEmbeddedWhitespace(bool value)
{
    zkhandler::guard(u"Property", u"IgnoreEmbeddedWhitespace",
                     [&] { LetFlag(kPropertyIgnoreEmbeddedWhitespace, value); });
}

bool Property::IgnoreTrailingWhitespace()
{
    return zkhandler::guard(u"Property", u"IgnoreTrailingWhitespace",
                            [&] { return GetTolerance(kPropertyIgnoreTrailingWhitespace); });
}

void Property::putIgnoreTrailingWhitespace(bool value)
{
    zkhandler::guard(u"Property", u"IgnoreTrailingWhitespace",
                     [&] { LetFlag(kPropertyIgnoreTrailingWhitespace, value); });
}

int32_t Property::DataType()
{
    return m_stored.dataType;
}

void Property::putDataType(int32_t value)
{
    zkhandler::guard(u"Property", u"DataType", [&] {
        CheckNotLocked();
        if (m_stored.dataType == value) return;
        m_stored.dataType = value;
        Notify(m_stored.name, m_stored.name);
    });
}

bool Property::HasPropertyPut()
{
    return zkhandler::guard(u"Property", u"HasPropertyPut", [&] {
        EnsureLoaded();
        return m_hasPut;
    });
}

bool Property::IsUpdatable()
{
    return zkhandler::guard(u"Property", u"IsUpdatable", [&] {
        EnsureLoaded();
        return (m_stored.flags & kPropertyIsUpdatable) != 0 && m_hasPut;
    });
}

void Property::putIsUpdatable(bool value)
{
    zkhandler::guard(u"Property", u"IsUpdatable", [&] {
        CheckNotLocked();
        if (value && !HasPropertyPut()) zkhandler::RaiseInvalidArgument(u"IsUpdatable"_s, com::Variant(value));
        LetFlag(kPropertyIsUpdatable, value);
    });
}

bool Property::IsTransparent()
{
    return (m_stored.flags & kPropertyIsTransparent) != 0;
}

void Property::putIsTransparent(bool value)
{
    zkhandler::guard(u"Property", u"IsTransparent", [&] { LetFlag(kPropertyIsTransparent, value); });
}

QString Property::Limitations()
{
    return m_stored.limitations;
}

void Property::putLimitations(const QString& value)
{
    zkhandler::guard(u"Property", u"Limitations", [&] { LetText(&Stored::limitations, value); });
}

QString Property::Notes()
{
    return m_stored.notes;
}

void Property::putNotes(const QString& value)
{
    zkhandler::guard(u"Property", u"Notes", [&] { LetText(&Stored::notes, value); });
}

com::ComPtr<_Class> Property::Parent()
{
    return m_parent ? com::ComPtr<_Class>(static_cast<_Class*>(m_parent.get())) : com::ComPtr<_Class>();
}

QString Property::BenignErrors()
{
    QStringList parts;
    for (int32_t n : m_stored.benignErrors) parts << QString::number(n);
    return parts.join(u", "_s);
}

void Property::putBenignErrors(const QString& value)
{
    zkhandler::guard(u"Property", u"BenignErrors", [&] {
        CheckNotLocked();
        // Keyed by zero-filled decimal text: each number once, negatives
        // first by growing magnitude, then the others ascending.
        std::set<QString> keys;
        if (!value.isEmpty()) {
            for (const QString& piece : value.split(u',')) {
                com::Variant number;
                if (com::FAILED(com::Variant(piece).changeType(number, com::VT_I4)))
                    zkhandler::RaiseInvalidArgument(u"BenignErrors"_s, com::Variant(value));
                const int64_t n = number.i4Val();
                const QString digits = u"%1"_s.arg(n < 0 ? -n : n, 10, 10, QChar(u'0'));
                keys.insert(n < 0 ? u"-"_s + digits : digits);
            }
        }
        std::vector<int32_t> list;
        for (const QString& key : keys) list.push_back(static_cast<int32_t>(key.toLongLong()));
        m_stored.benignErrors = std::move(list);
        Notify(m_stored.name, m_stored.name);
    });
}

com::ComPtr<zkcom::IKXTypeInfo> Property::ImmediateRefTypeInfo()
{
    return zkhandler::guard(u"Property", u"ImmediateRefTypeInfo", [&] {
        EnsureLoaded();
        return m_immediate;
    });
}

com::ComPtr<zkcom::IKXTypeInfo> Property::UltimateRefTypeInfo()
{
    return zkhandler::guard(u"Property", u"UltimateRefTypeInfo", [&] {
        EnsureLoaded();
        return m_ultimate;
    });
}

bool Property::ReturnsOrdinalValue()
{
    return zkhandler::guard(u"Property", u"ReturnsOrdinalValue", [&] {
        EnsureLoaded();
        if (m_kind != kxPropertyKindValue && m_kind != kxPropertyKindArray) return false;
        switch (m_varType) {
        case 2: case 3: case 17: case 18: case 19: case 22: case 23: return true;
        default: return false;
        }
    });
}

bool Property::ErrorIsBenign(int32_t ErrCode)
{
    if (ErrCode == -32749 || ErrCode == static_cast<int32_t>(0x80020003u)) return true;
    // A listed number is the error's number as VB's Err.Number shows it: a
    // host's run-time error, an HRESULT whose code is n (DAO's 3270 in
    // 0x800A0CC6, as the scanner reads it in 0x800E0CC6), is listed as n.
    const bool hresult = ErrCode <= -65536;
    const int32_t vbNumber = hresult ? static_cast<int32_t>(static_cast<uint32_t>(ErrCode) & 0xFFFFu) : ErrCode;
    for (int32_t n : m_stored.benignErrors)
        if (n == ErrCode || n == vbNumber) return true;
    return false;
}

namespace {

void addSchemaConstants(com::TypeLibBuilder& builder)
{
    addConstants(builder, automationTypeName(PropertyKindConstants{}), nullptr,
                 {KX_PROPERTY_KIND_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(builder, automationTypeName(DataTypeConstants{}), nullptr, {KX_DATA_TYPE_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(builder, automationTypeName(SimilarityConstants{}), nullptr,
                 {KX_SIMILARITY_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(builder, automationTypeName(InterfaceTypeConstants{}), nullptr,
                 {KX_INTERFACE_TYPE_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(builder, automationTypeName(IDKindConstants{}), nullptr, {KX_ID_KIND_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace

KXLIB_CONSTANTS(Schema, addSchemaConstants)

KXLIB_CLASS(Property, kNotCreatable)

}  // namespace kxlib
