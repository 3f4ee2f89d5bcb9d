#include "Fields.h"

#include "DaoIds.h"

#include "../base/Library.h"
#include "../base/Utility.h"
#include "../base/Enumerations.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>
#include <driverkit/RowInterface.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

using R = FieldRow;
using P = FieldRow::Pattern;
using K = FieldRow::Kind;
using D = FieldRow::Display;

constexpr uint32_t bit(FieldType t) { return 1u << unsigned(t); }
constexpr uint32_t kAll = (1u << 15) - 1;
constexpr uint32_t kNumbers = bit(acByte) | bit(acInteger) | bit(acLongInteger) | bit(acSingle) | bit(acDouble) |
                              bit(acCurrency) | bit(acDecimal);
constexpr uint32_t kTexts = bit(acText) | bit(acMemo) | bit(acHyperlink);
constexpr uint32_t kNoValue = kAll & ~(bit(acReplicationID) | bit(acAutoNumber) | bit(acOLEObject));

// The dispatch id of the first row; the others follow in row order.
constexpr com::DISPID kFirstRowId = 0x68030000;

const R kRows[] = {
    {u"AllowZeroLength", K::Boolean, P::FieldProperty, kTexts},
    {u"BoundColumn", K::Integer, P::PropertiesItem, kAll, D::ListOrCombo},
    {u"Caption", K::String, P::AccessDefined, kAll, D::Any, 12},
    {u"ColumnCount", K::Integer, P::PropertiesItem, kAll, D::ListOrCombo},
    {u"ColumnHeads", K::Boolean, P::PropertiesItem, kAll, D::ListOrCombo},
    {u"ColumnWidths", K::String, P::AccessDefined, kAll, D::ListOrCombo, 10},
    {u"DecimalPlaces", K::Byte, P::PropertiesItem, kNumbers},
    {u"DefaultValue", K::Variant, P::FieldProperty, kNoValue},
    {u"Description", K::String, P::AccessDefined, kAll, D::Any, 10},
    {u"DisplayControl", K::Enum, P::DisplayControl, kAll, D::Has, 0, "ControlTypeConstants", true},
    {u"FieldType", K::Enum, P::FieldType, kAll, D::Any, 0, "FieldTypeConstants", true},
    {u"Format", K::String, P::AccessDefined, kAll & ~(bit(acReplicationID) | bit(acOLEObject)), D::Any, 10},
    {u"InputMask", K::String, P::AccessDefined, bit(acText) | kNumbers | bit(acDateTime), D::Any, 10},
    {u"LimitToList", K::Boolean, P::PropertiesItem, kAll, D::Combo},
    {u"ListRows", K::Integer, P::PropertiesItem, kAll, D::Combo},
    {u"ListWidth", K::String, P::PropertiesItem, kAll, D::Combo},
    {u"Name", K::String, P::Name, kAll},
    {u"Precision", K::Byte, P::Precision, bit(acDecimal)},
    {u"Required", K::Boolean, P::FieldProperty, kAll & ~bit(acAutoNumber)},
    {u"RowSource", K::String, P::AccessDefined, kAll, D::ListOrCombo, 12},
    {u"RowSourceType", K::String, P::AccessDefined, kAll, D::ListOrCombo, 12},
    {u"Size", K::Long, P::FieldProperty, bit(acText), D::Any, 0, nullptr, true},
    {u"ValidationRule", K::String, P::FieldProperty, kNoValue},
    {u"ValidationText", K::String, P::FieldProperty, kNoValue},
};

com::TypeSpec typeOf(const R& r)
{
    switch (r.kind) {
    case K::Boolean: return com::VT_BOOL;
    case K::Integer: return com::VT_I2;
    case K::Byte: return com::VT_UI1;
    case K::Long: return com::VT_I4;
    case K::String: return com::VT_BSTR;
    case K::Variant: return com::VT_VARIANT;
    case K::Enum: return enumerationType(QString::fromLatin1(r.enumName));
    }
    return com::VT_VARIANT;
}

// VB's conversion to the declared type (13, 6 and 94 as VB raises them).
com::Variant convert(K kind, const com::Variant& value)
{
    const com::Variant v = value.deref();
    switch (kind) {
    case K::Boolean: return com::Variant(vb::CBool(v));
    case K::Integer: return com::Variant::i2(vb::CInt(v));
    case K::Byte: return com::Variant::integer(com::VT_UI1, vb::CByte(v));
    case K::Long:
    case K::Enum: return com::Variant::i4(vb::CLng(v));
    case K::String: return com::Variant(vb::CStr(v));
    case K::Variant: return v;
    }
    return v;
}

// The Access data type of a DAO type and attributes; -1 for none.
int32_t accessType(int32_t daoType, int32_t attributes)
{
    switch (daoType) {
    case 10: return acText;
    case 12: return (attributes & 0x8000) ? acHyperlink : acMemo;
    case 2: return acByte;
    case 3: return acInteger;
    case 4: return (attributes & 0x10) ? acAutoNumber : acLongInteger;
    case 6: return acSingle;
    case 7: return acDouble;
    case 15: return acReplicationID;
    case 20: return acDecimal;
    case 8: return acDateTime;
    case 5: return acCurrency;
    case 11: return acOLEObject;
    case 1: return acYesNo;
    default: return -1;
    }
}

}  // namespace

std::span<const FieldRow> fieldRows() { return kRows; }

const com::IID& _Fields::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.fields.iid);
    return id;
}

const com::IID& _Field::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.field.iid);
    return id;
}

// ---- Field ------------------------------------------------------------------

const com::CLSID& Field::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.field.clsid);
    return id;
}

const com::InterfaceDescription& Field::dispatchTable()
{
    static const driverkit::RowInterface<_Field> t = [] {
        driverkit::RowInterface<_Field> d(u"_Field"_s);
        d.library(&typeLibrary);
        d.method(u"Initialize"_s, 0x60030000, &_Field::Initialize, {u"ParentCollection"_s, u"DAOField"_s});
        d.method(u"TearDown"_s, 0x60030001, &_Field::TearDown);
        com::DISPID id = kFirstRowId;
        for (int32_t i = 0; i < int32_t(std::size(kRows)); ++i) {
            const R& r = kRows[i];
            const QString name = QString::fromUtf16(r.name);
            d.rowGet(name, id, typeOf(r), i);
            if (!r.readOnly) d.rowPut(name, id, typeOf(r), i);
            ++id;
        }
        return d;
    }();
    return t;
}

bool Field::Initialize(_Fields* ParentCollection, com::IDispatch* DAOField)
{
    return zkhandler::guard(u"Field", u"Initialize", [&] {
        m_parent = com::ComPtr<_Fields>(ParentCollection);
        m_field = com::ComPtr<com::IDispatch>(DAOField);
        m_properties = KX_CALL(Utility::member(DAOField, u"Properties"_s));
        m_name = vb::CStr(KX_CALL(com::getProperty(DAOField, u"Name"_s)));
        const int32_t daoType = vb::CLng(KX_CALL(com::getProperty(DAOField, u"Type"_s)));
        const int32_t attributes = vb::CLng(KX_CALL(com::getProperty(DAOField, u"Attributes"_s)));
        m_fieldType = accessType(daoType, attributes);
        if (m_fieldType < 0) {
            zkhandler::LogRuntimeError(driverkit::kErrRefusal,
                                       u"Field '"_s + m_name + u"' has unsupported field type = "_s +
                                           QString::number(daoType) + u"."_s,
                                       QString(), 0, u"kxac90"_s, u"Field"_s, u"Initialize"_s, 0);
            return false;
        }
        try {
            const auto displayControl = Utility::findProperty(m_properties.get(), u"DisplayControl"_s);
            m_displayControl = displayControl ? vb::CLng(Utility::value(displayControl.get(), u"Value"_s)) : -1;
        } catch (const com::Error&) {
            m_displayControl = -1;
        }
        return true;
    });
}

void Field::TearDown()
{
    zkhandler::guard(u"Field", u"TearDown", [&] {
        m_parent = nullptr;
        m_field = nullptr;
        m_properties = nullptr;
    });
}

com::IDispatch& Field::daoField()
{
    if (!m_field) throw com::vbError(91);
    return *m_field;
}

com::IDispatch& Field::properties()
{
    if (!m_properties) throw com::vbError(91);
    return *m_properties;
}

bool Field::defined(const FieldRow& r) const
{
    if (m_fieldType < 0 || !((r.types >> unsigned(m_fieldType)) & 1u)) return false;
    switch (r.display) {
    case D::Any: return true;
    case D::Has: return m_displayControl != -1;
    case D::ListOrCombo: return m_displayControl == acListBox || m_displayControl == acComboBox;
    case D::Combo: return m_displayControl == acComboBox;
    }
    return false;
}

com::HRESULT Field::Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags,
                           com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr)
{
    const com::DISPID row = id - kFirstRowId;
    if (row >= 0 && row < com::DISPID(std::size(kRows)) && Utility::isPlainRead(flags, params) &&
        !defined(kRows[size_t(row)]))
        return Utility::answerUndefinedProperty(result, info);
    return DispatchObject::Invoke(id, iid, lcid, flags, params, result, info, argErr);
}

com::Variant Field::getRow(int32_t row)
{
    const R& r = kRows[size_t(row)];
    if (!defined(r)) zkhandler::RaiseUndefinedProperty();
    const QString name = QString::fromUtf16(r.name);
    switch (r.pattern) {
    case P::Name: return com::Variant(m_name);
    case P::FieldType: return com::Variant::i4(m_fieldType);
    case P::DisplayControl: return com::Variant::i4(m_displayControl);
    case P::FieldProperty: return convert(r.kind, com::getProperty(&daoField(), name));
    case P::PropertiesItem:
    case P::Precision:
        return convert(r.kind, Utility::value(Utility::item(&properties(), r.pattern == P::Precision ? u"Precision"_s : name).get(),
                                              u"Value"_s));
    case P::AccessDefined:
        return convert(r.kind, Utility::GetAppDefinedProperty(&properties(), name, com::Variant(QString())));
    }
    return {};
}

void Field::putRow(int32_t row, const com::Variant& value)
{
    const R& r = kRows[size_t(row)];
    const QString name = QString::fromUtf16(r.name);
    switch (r.pattern) {
    case P::Name:
        zkhandler::guard(u"Field", u"Name", [&] {
            const QString newName = vb::CStr(value);
            KX_CALL(com::putProperty(&daoField(), u"Name"_s, newName));
            KX_CALL(m_parent->UpdateKey(m_name, newName));
            m_name = newName;
        });
        return;
    case P::FieldProperty: com::putProperty(&daoField(), name, convert(r.kind, value)); return;
    case P::PropertiesItem:
    case P::Precision:
        com::putProperty(Utility::item(&properties(), name).get(), u"Value"_s, convert(r.kind, value));
        return;
    case P::AccessDefined:
        Utility::SetAppDefinedFieldProperty(&daoField(), &properties(), name, r.typeCode, convert(r.kind, value),
                                            com::Variant(QString()));
        return;
    case P::FieldType:
    case P::DisplayControl: break;
    }
    throw com::vbError(383);  // read-only
}

// ---- Fields -----------------------------------------------------------------

const com::CLSID& Fields::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.fields.clsid);
    return id;
}

const com::InterfaceDescription& Fields::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Fields>(u"_Fields"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030000, &_Fields::Initialize, {u"DAOFields"_s})
                              .method(u"TearDown"_s, 0x60030001, &_Fields::TearDown)
                              .method(u"UpdateKey"_s, 0x60030002, &_Fields::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, 0x68030000, &_Fields::Count)
                              .method(u"Item"_s, 0x60030003, &_Fields::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Fields::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void Fields::Initialize(com::IDispatch* DAOFields)
{
    zkhandler::guard(u"Fields", u"Initialize", [&] {
        const int32_t n = KX_CALL(Utility::count(DAOFields));
        for (int32_t i = 0; i < n; ++i) {
            const auto daoField = KX_CALL(Utility::item(DAOFields, com::Variant::i4(i)));
            if (vb::CLng(KX_CALL(com::getProperty(daoField.get(), u"Type"_s))) == 0) continue;
            const auto field = com::make<Field>();
            if (!KX_CALL(field->Initialize(this, daoField.get()))) continue;
            KX_CALL(m_items.add(field.get(), field->name()));
        }
    });
}

void Fields::TearDown()
{
    zkhandler::guard(u"Fields", u"TearDown", [&] { m_items.tearDown([](_Field& f) { f.TearDown(); }); });
}

void Fields::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(u"Fields", u"UpdateKey", [&] { KX_CALL(m_items.updateKey(OldName, NewName)); });
}

int32_t Fields::Count()
{
    return zkhandler::guard(u"Fields", u"Count", [&] { return KX_CALL(m_items.count()); });
}

com::ComPtr<_Field> Fields::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Fields", u"Item", [&] { return KX_CALL(m_items.item(Index)); });
}

com::ComPtr<_Field> Fields::NewEnum()
{
    return zkhandler::guard(u"Fields", u"NewEnum", [&] { return com::ComPtr<_Field>(); });
}

}  // namespace kxac90
