#pragma once
// The fields of a table or query definition: Fields, a keyed collection of
// Field wrappers over the DAO Fields of one TableDef or QueryDef, and Field,
// which exposes one DAO Field's own properties and those Access keeps in
// its Properties (caption, description, format, input mask, the lookup
// settings). Neither class is creatable by clients. Both live in the
// product's process beside the project's DAO database.
//
// What a Field exposes depends on its Access data type and its display
// control, both fixed at Initialize: a get outside a property's kinds
// raises -32749 "Undefined property."; the lets test nothing and pass
// DAO's refusal on. The property accessors are one late-bound call each and
// have no context line; the other members promote with theirs. A field of a
// DAO type with no Access data type is left out and logged (-32767 "Field
// 'x' has unsupported field type = 9."); a field of type 0 is left out
// silently.
//
// Precision reads and writes the field's built-in property "Precision"; a
// let outside 0 to 255 raises overflow 6 before anything is written.
//
// Lifetime: the collection holds its fields and each field its collection;
// Fields.TearDown breaks the cycle (a second call does nothing). After it
// Count, Item and UpdateKey raise 91; after Field.TearDown every property
// but Name, FieldType and DisplayControl fails. Concurrency: the object
// library's thread.

#include "KeyedItems.h"

#include <com/DispatchObject.h>

#include <cstdint>
#include <span>

namespace kxac90 {

struct _Field;

struct _Fields : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* DAOFields) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Field> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_Field> NewEnum() = 0;
};

struct _Field : com::IDispatch {
    static const com::IID& iid();
    virtual bool Initialize(_Fields* ParentCollection, com::IDispatch* DAOField) = 0;
    virtual void TearDown() = 0;
    // The rows of fieldRows(), by position.
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

// The Access data types (FieldTypeConstants).
enum FieldType : int32_t {
    acText = 0, acMemo, acByte, acInteger, acLongInteger, acSingle, acDouble, acReplicationID, acDateTime,
    acCurrency, acAutoNumber, acYesNo, acOLEObject, acHyperlink, acDecimal,
};
// The display controls the lookup properties depend on.
inline constexpr int32_t acListBox = 110;
inline constexpr int32_t acComboBox = 111;

// One property of a Field.
struct FieldRow {
    enum class Pattern : uint8_t { FieldProperty, PropertiesItem, AccessDefined, DisplayControl, FieldType, Name, Precision };
    enum class Kind : uint8_t { Boolean, Integer, Byte, Long, String, Variant, Enum };
    enum class Display : uint8_t { Any, Has, ListOrCombo, Combo };
    const char16_t* name;
    Kind kind;
    Pattern pattern;
    uint32_t types;  // bit n: defined for the field type n
    Display display = Display::Any;
    int16_t typeCode = 0;        // of an Access-defined property
    const char* enumName = nullptr;
    bool readOnly = false;
};
// In interface order.
std::span<const FieldRow> fieldRows();

class Field : public com::DispatchObject<Field, _Field> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool Initialize(_Fields* ParentCollection, com::IDispatch* DAOField) override;
    void TearDown() override;
    com::Variant getRow(int32_t row) override;
    void putRow(int32_t row, const com::Variant& value) override;
    // A get of a property the field's kind lacks is answered without a raise.
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags,
                        com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* info,
                        uint32_t* argErr) override;

    const QString& name() const { return m_name; }
    int32_t fieldType() const { return m_fieldType; }
    int32_t displayControl() const { return m_displayControl; }

private:
    com::IDispatch& daoField();
    com::IDispatch& properties();
    bool defined(const FieldRow& r) const;

    com::ComPtr<_Fields> m_parent;
    com::ComPtr<com::IDispatch> m_field;
    com::ComPtr<com::IDispatch> m_properties;
    QString m_name;
    int32_t m_fieldType = -1;
    int32_t m_displayControl = -1;
};

class Fields : public com::DispatchObject<Fields, _Fields> {
public:
    Fields() { m_items.reset(); }
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* DAOFields) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_Field> Item(const com::Variant& Index) override;
    com::ComPtr<_Field> NewEnum() override;

private:
    KeyedItems<_Field> m_items;
};

}  // namespace kxac90
