#pragma once
// The schema's public interfaces in full: what the property definitions,
// class definitions and their collections offer beyond the contracts of
// InterfaceContracts.h (each extends its contract and answers to the
// contract's id), the enumerations they use, and `ISchemaOwner`, the side
// of an interface document that its classes and properties call.
//
// Failure behaviour: members raise com::Error by the library's error
// convention. While the owning interface is locked every let and every
// Add/Remove raises -32750 ("Object not in proper state."); gets keep
// working.
//
// Concurrency: the user-interface thread only.

#include <EnumTable.h>
#include <basics/InterfaceContracts.h>

#include <support/Dictionary.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>

#include <optional>

namespace kxlib {

#define KX_PROPERTY_KIND_CONSTANTS(X)  \
    X(kxPropertyKind_Min, 0)           \
    X(kxPropertyKindValue, 0)          \
    X(kxPropertyKindArray, 1)          \
    X(kxPropertyKindObject, 2)         \
    X(kxPropertyKindObjectArray, 3)    \
    X(kxPropertyKindCollection, 4)     \
    X(kxPropertyKind_Max, 4)
KXLIB_ENUM(PropertyKindConstants, KX_PROPERTY_KIND_CONSTANTS)

#define KX_DATA_TYPE_CONSTANTS(X)  \
    X(kxDataType_Min, 0)           \
    X(kxDataTypeString, 0)         \
    X(kxDataTypeFontName, 1)       \
    X(kxDataTypeVB, 2)             \
    X(kxDataTypeFileName, 3)       \
    X(kxDataType_Max, 3)
KXLIB_ENUM(DataTypeConstants, KX_DATA_TYPE_CONSTANTS)

#define KX_SIMILARITY_CONSTANTS(X)            \
    X(kxSimilarityIdentical, 0)               \
    X(kxSimilarityFunctionallyEquivalent, 1)
KXLIB_ENUM(SimilarityConstants, KX_SIMILARITY_CONSTANTS)

// The option bits of a property definition's flag word.
enum PropertyFlagBits : uint32_t {
    kPropertyIsTransparent = 0x1,
    kPropertyIsOneBased = 0x2,
    kPropertyIsUpdatable = 0x4,
    kPropertyIgnoreCase = 0x800,
    kPropertyIgnoreLeadingWhitespace = 0x1000,
    kPropertyIgnoreEmbeddedWhitespace = 0x2000,
    kPropertyIgnoreTrailingWhitespace = 0x4000,
};

// The interface document as its classes and property definitions see it.
// C++ only; the object that implements it also implements _Interface.
struct ISchemaOwner : virtual com::IUnknown {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{6A0F93C1-4E2B-4D77-9C15-83B7A2D4E6F0}"));
        return id;
    }
    virtual QString Name() = 0;
    virtual bool IsLocked() = 0;
    // The registered type library the interface describes; no object when
    // there is none.
    virtual com::ComPtr<zkcom::IKXTypeLib> TypeLib() = 0;
    // A class was added, renamed (both names, different), edited (both
    // equal) or removed; the owner marks its data changed and passes it on.
    virtual void OnClassChanged(const QString& oldName, const QString& newName) = 0;
    virtual void OnPropertyChanged(const QString& oldName, const QString& newName) = 0;
    virtual void putDataIsDirty(bool value) = 0;
};

// One property definition.
struct _PropertyDefinition : _Property {
    virtual void putName(const QString& value) = 0;
    virtual int32_t DispatchID() = 0;
    virtual int32_t VarType() = 0;
    virtual com::ComPtr<_Class> RefClass() = 0;
    virtual QString CountScript() = 0;
    virtual void putCountScript(const QString& value) = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString HelpFile() = 0;
    virtual int32_t HelpContextID() = 0;
    virtual QString ReadScript() = 0;
    virtual void putReadScript(const QString& value) = 0;
    virtual QString WriteScript() = 0;
    virtual void putWriteScript(const QString& value) = 0;
    virtual bool IgnoreCase() = 0;
    virtual void putIgnoreCase(bool value) = 0;
    virtual QString IgnoredChars() = 0;
    virtual void putIgnoredChars(const QString& value) = 0;
    virtual bool IgnoreLeadingWhitespace() = 0;
    virtual void putIgnoreLeadingWhitespace(bool value) = 0;
    virtual bool IgnoreEmbeddedWhitespace() = 0;
    virtual void putIgnoreEmbeddedWhitespace(bool value) = 0;
    virtual bool IgnoreTrailingWhitespace() = 0;
    virtual void putIgnoreTrailingWhitespace(bool value) = 0;
    // DataTypeConstants; the let stores any number.
    virtual int32_t DataType() = 0;
    virtual void putDataType(int32_t value) = 0;
    virtual bool HasPropertyPut() = 0;
    virtual bool IsUpdatable() = 0;
    virtual void putIsUpdatable(bool value) = 0;
    virtual bool IsTransparent() = 0;
    virtual void putIsTransparent(bool value) = 0;
    virtual QString Limitations() = 0;
    virtual void putLimitations(const QString& value) = 0;
    virtual QString Notes() = 0;
    virtual void putNotes(const QString& value) = 0;
    virtual com::ComPtr<_Class> Parent() = 0;
    virtual com::ComPtr<zkcom::IKXTypeInfo> ImmediateRefTypeInfo() = 0;
    virtual com::ComPtr<zkcom::IKXTypeInfo> UltimateRefTypeInfo() = 0;
    virtual bool ReturnsOrdinalValue() = 0;
    // The display text of a value; raises -32753 for a value type that has
    // none (empty, null, currency, decimal, object, error, 64-bit).
    virtual QString VariantToString(const com::Variant& Value) = 0;
    // Never raises for bad text: answers Empty and the reason in ErrorText.
    virtual com::Variant StringToVariant(const QString& Value, QString& ErrorText) = 0;
    virtual QString TypeName() = 0;
    // Lists sized 0 to Count (the last entry empty); left as they were
    // when Count is 0.
    virtual void GetValueList(com::Variant& ValueList, com::Variant& NameList, int32_t& Count) = 0;
    virtual void GetNameList(com::Variant& NameList, int32_t& Count) = 0;
    virtual bool ErrorIsBenign(int32_t ErrCode) = 0;
    // Similarity: SimilarityConstants.
    virtual bool Compare(const com::Variant& Value1, const com::Variant& Value2, int32_t Similarity,
                         bool ReturnSpecimins, QString& Specimin1, QString& Specimin2, int32_t& LineNo) = 0;

    // C++ only (not in the dispatch table): what Kind, VarType, DispatchID,
    // HasPropertyPut and IsUpdatable answer, when the definition has them
    // at hand (derived already from its type library): then read without a
    // procedure guard or a failure, for a reader that asks once per value.
    // Without them (as here) the reader asks the getters, which derive and
    // raise what deriving raises.
    struct FactsAtHand {
        int32_t kind;
        int32_t varType;
        int32_t dispatchId;
        bool hasPut;
        bool isUpdatable;
    };
    virtual std::optional<FactsAtHand> KnownFacts() { return std::nullopt; }
};

// One class definition.
struct _ClassDefinition : _Class {
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString Notes() = 0;
    virtual void putNotes(const QString& value) = 0;
    virtual QString CLSID() = 0;
    virtual QString Identifier() = 0;
    virtual void putIdentifier(const QString& value) = 0;
    virtual int32_t IdentifierDispatchID() = 0;
    virtual com::ComPtr<_Interface> Parent() = 0;
    virtual com::ComPtr<zkcom::IKXTypeInfo> TypeInfo() = 0;
};

// The class definitions of an interface.
struct _ClassesCollection : _Classes {
    virtual com::ComPtr<_Class> Add(const QString& Name) = 0;
    virtual void Remove(const com::Variant& Index) = 0;
};

// The property definitions of a class.
struct _PropertiesCollection : _Properties {
    virtual com::ComPtr<_Property> Add(const QString& Name) = 0;
    virtual int32_t Find(const com::Variant& Index) = 0;
    virtual QString Key(const com::Variant& Index) = 0;
};

}  // namespace kxlib

namespace kxlib {

#define KX_INTERFACE_TYPE_CONSTANTS(X)  \
    X(kxInterfaceTypePlatform, 0)       \
    X(kxInterfaceTypeComponent, 1)
KXLIB_ENUM(InterfaceTypeConstants, KX_INTERFACE_TYPE_CONSTANTS)

// One interface document in full: the object's own dual interface (its id
// is the one the type library gives "_Interface"). The object answers
// _Interface as well; an object that offers only _Interface is no document.
struct _InterfaceDocument : _Interface {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{AA790322-EA28-40D2-B01A-A5FA9328FD9F}"));
        return id;
    }
    virtual void TearDown() = 0;
    virtual void AutoConfigure(zkcom::IKXTypeLib* TypeLib) = 0;
    virtual bool IsDirty() = 0;
    virtual bool DataIsDirty() = 0;
    virtual void putDataIsDirty(bool value) = 0;
    virtual QString Path() = 0;
    virtual void putName(const QString& value) = 0;
    virtual bool IsSystemDefined() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t Size() = 0;
    virtual com::Date CreationTime() = 0;
    virtual com::Date ModificationTime() = 0;
    virtual QString Format() = 0;
    virtual int32_t Checksum() = 0;
    virtual bool Unload(int32_t Save) = 0;
    virtual void Compile() = 0;
    virtual com::ComPtr<zkcom::IKXTypeLib> TypeLib() = 0;
    virtual bool IsNew() = 0;
    virtual bool IsCompiled() = 0;
    virtual void putIsCompiled(bool value) = 0;
    virtual QString HelpFile() = 0;
    virtual void SetPassword(const QString& Password) = 0;
    virtual bool Login(const QString& Password) = 0;
    virtual bool IsSecured() = 0;
    virtual int32_t Version() = 0;
    virtual void putVersion(int32_t value) = 0;
    virtual int32_t InterfaceType() = 0;
    virtual QString Description() = 0;
    virtual void putDescription(const QString& value) = 0;
    virtual QString PublisherName() = 0;
    virtual void putPublisherName(const QString& value) = 0;
    virtual QString PublisherURL() = 0;
    virtual void putPublisherURL(const QString& value) = 0;
    virtual void putSupportURL(const QString& value) = 0;
    virtual void putSupportEmail(const QString& value) = 0;
    virtual QString SupportPhone() = 0;
    virtual void putSupportPhone(const QString& value) = 0;
    virtual QString SupportPolicy() = 0;
    virtual void putSupportPolicy(const QString& value) = 0;
    virtual QString CopyrightNotice() = 0;
    virtual void putCopyrightNotice(const QString& value) = 0;
    virtual QString Notes() = 0;
    virtual void putNotes(const QString& value) = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport() = 0;
    virtual com::ComPtr<com::IDispatch> CreateDiagnosticsReport() = 0;
};

}  // namespace kxlib

namespace kxlib {

// The workspace's interface documents in full.
struct _InterfacesCollection : _Interfaces {
    // PreferredName may be empty: "Interface" and a number.
    virtual com::ComPtr<_Interface> Add(const QString& PreferredName) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

#define KX_ID_KIND_CONSTANTS(X)  \
    X(kxIDKind_Min, 0)           \
    X(kxIDKindProgID, 0)         \
    X(kxIDKindClassID, 1)        \
    X(kxIDKindInterfaceID, 2)    \
    X(kxIDKind_Max, 2)
KXLIB_ENUM(IDKindConstants, KX_ID_KIND_CONSTANTS)

// One entry of the class index.
struct _ClassIdentifier : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{4C6E2B95-0D3A-4F71-B8E4-2A97C15D6F03}"));
        return id;
    }
    virtual QString Name() = 0;
    // The kind's number as decimal text.
    virtual QString Kind() = 0;
    virtual com::ComPtr<_Class> Class() = 0;
};

struct _ClassIdentifiersIndex : _ClassIdentifiers {
    virtual int32_t Count() = 0;
};

}  // namespace kxlib
