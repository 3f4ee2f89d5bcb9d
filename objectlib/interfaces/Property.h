#pragma once
// Property: one searchable property of a class definition. It names a
// member of the class's default interface and says how the search engine
// reads, counts, writes, shows, parses and compares its values.
//
// What comes from the type library (kind, value type, dispatch id,
// writability, referenced types, help texts) is derived on first use and
// kept until Refresh; what the interface's author decides is stored. A
// failed derivation leaves the loaded flag clear, so the next use derives
// again (a type library that was not ready stays no reason to answer the
// defaults for the life of the process).
//
// Lifetime: holds its parent Class by counted reference from Initialize
// (or the file load) until TearDown; the class's Properties hold it.
// Not creatable; made by Properties.Add and the interface file's reader.
// Concurrency: the user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <IPropertySheet.h>

#include <com/DispatchObject.h>
#include <support/Member.h>

#include <optional>
#include <vector>

namespace kxlib {

class Class;

class KXLIB_API Property : public com::DispatchObject<Property, _PropertyDefinition, IPropertySheet> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    // IPropertySheet: the rows the property sheet shows for it.
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // _Property
    QString Name() override;
    int32_t Kind() override;
    bool IsOneBased() override;
    void putIsOneBased(bool value) override;
    QString BenignErrors() override;
    void putBenignErrors(const QString& value) override;

    // _PropertyDefinition
    void putName(const QString& value) override;
    int32_t DispatchID() override;
    int32_t VarType() override;
    com::ComPtr<_Class> RefClass() override;
    QString CountScript() override;
    void putCountScript(const QString& value) override;
    QString Description() override;
    void putDescription(const QString& value) override;
    QString HelpFile() override;
    int32_t HelpContextID() override;
    QString ReadScript() override;
    void putReadScript(const QString& value) override;
    QString WriteScript() override;
    void putWriteScript(const QString& value) override;
    bool IgnoreCase() override;
    void putIgnoreCase(bool value) override;
    QString IgnoredChars() override;
    void putIgnoredChars(const QString& value) override;
    bool IgnoreLeadingWhitespace() override;
    void putIgnoreLeadingWhitespace(bool value) override;
    bool IgnoreEmbeddedWhitespace() override;
    void putIgnoreEmbeddedWhitespace(bool value) override;
    bool IgnoreTrailingWhitespace() override;
    void putIgnoreTrailingWhitespace(bool value) override;
    int32_t DataType() override;
    void putDataType(int32_t value) override;
    bool HasPropertyPut() override;
    bool IsUpdatable() override;
    void putIsUpdatable(bool value) override;
    bool IsTransparent() override;
    void putIsTransparent(bool value) override;
    QString Limitations() override;
    void putLimitations(const QString& value) override;
    QString Notes() override;
    void putNotes(const QString& value) override;
    com::ComPtr<_Class> Parent() override;
    com::ComPtr<zkcom::IKXTypeInfo> ImmediateRefTypeInfo() override;
    com::ComPtr<zkcom::IKXTypeInfo> UltimateRefTypeInfo() override;
    bool ReturnsOrdinalValue() override;
    QString VariantToString(const com::Variant& Value) override;
    com::Variant StringToVariant(const QString& Value, QString& ErrorText) override;
    QString TypeName() override;
    void GetValueList(com::Variant& ValueList, com::Variant& NameList, int32_t& Count) override;
    void GetNameList(com::Variant& NameList, int32_t& Count) override;
    bool ErrorIsBenign(int32_t ErrCode) override;
    bool Compare(const com::Variant& Value1, const com::Variant& Value2, int32_t Similarity, bool ReturnSpecimins,
                 QString& Specimin1, QString& Specimin2, int32_t& LineNo) override;

    // For the other classes of the library.
    void Initialize(Class* parent, const QString& name);
    void TearDown();
    void AddToNameSpace(zkcom::IDictionary* dictionary);
    void Refresh();
    Class* ParentClass() const { return m_parent.get(); }

    // The stored fields, as the interface file reads and writes them.
    struct Stored {
        uint32_t flags = kPropertyIsUpdatable;
        QString name;
        int32_t dataType = kxDataTypeString;
        QString description;
        std::vector<int32_t> benignErrors;
        QString countScript, readScript, writeScript, limitations, notes, ignoredChars;
    };
    const Stored& stored() const { return m_stored; }
    // The facts once derived (the getters derive them first).
    std::optional<FactsAtHand> KnownFacts() override
    {
        if (!m_loaded) return std::nullopt;
        return FactsAtHand{m_kind, m_varType, m_dispatchId, m_hasPut,
                           (m_stored.flags & kPropertyIsUpdatable) != 0 && m_hasPut};
    }
    // A property read from a file: every stored field as given, no name rule.
    void Load(Class* parent, const Stored& fields);

    // White space here is space, tab, CR and LF.
    static void RemoveLeadingWhitespace(QString& text);
    static void RemoveTrailingWhitespace(QString& text);
    static void RemoveEmbeddedWhitespace(QString& text);

private:
    void EnsureLoaded();
    void LoadTypeInfo();
    void CheckNotLocked();
    void Notify(const QString& oldName, const QString& newName);
    void LetText(QString Stored::*field, const QString& value, bool trimBlanksOnly = false);
    void LetFlag(uint32_t mask, bool state);
    bool GetTolerance(uint32_t mask);
    QString MemberValueText(zkcom::IMember* member);

    com::ComPtr<Class> m_parent;
    Stored m_stored;

    bool m_loaded = false;
    int32_t m_kind = kxPropertyKindValue;
    int32_t m_varType = 12;
    bool m_hasPut = false;
    int32_t m_dispatchId = -1;
    com::ComPtr<zkcom::IMember> m_member;
    com::ComPtr<zkcom::IKXTypeInfo> m_immediate;
    com::ComPtr<zkcom::IKXTypeInfo> m_ultimate;
};

}  // namespace kxlib
