#pragma once
// The searchable properties of the VB component wrappers as data: one row
// per property of a designer (form, user control, user document, property
// page, user connection) and of a control. The interface tables of the
// wrappers, their get and let, and the rows of the interface definitions
// all derive from these tables, so a property is stated once.
//
// Immutable after static initialisation; safe from any thread.

#include <com/TypeLibBuilder.h>
#include <com/Variant.h>

#include <QString>

#include <cstdint>
#include <span>

namespace kxvb {

// How a property's value is declared and converted.
enum class ValueKind : uint8_t {
    Boolean,  // VT_BOOL
    String,   // VT_BSTR
    Integer,  // VT_I2
    Long,     // VT_I4
    Single,   // VT_R4
    Colour,   // OLE_COLOR, as VT_I4
    Enum,     // an enumeration of the type library, as VT_I4
    Object,   // an object, get only
};

com::VARTYPE variantType(ValueKind kind);
// The declared type in the type library (the enumeration by name, OLE_COLOR
// as VT_I4 named "OLE_COLOR" when the library offers it).
com::TypeSpec typeSpec(ValueKind kind, const char* enumName);
// VB's conversion of a value read from the IDE to the declared type: CBool,
// CStr, CInt, CLng or CSng (errors 13 and 6 as VB raises them).
com::Variant convertRead(ValueKind kind, const com::Variant& value);
// A value to pass to the IDE: the caller's value as a Variant of the
// declared type (VT_I4, VT_I2, VT_R4, VT_BOOL, VT_BSTR).
com::Variant convertLet(ValueKind kind, const com::Variant& value);

// Which designer kinds a form property can be read on.
enum class FormGuard : uint8_t { Both, Form, MdiForm };

struct DesignerRow {
    const char* name;
    ValueKind kind;
    const char* enumName = nullptr;
    FormGuard guard = FormGuard::Both;
    // The designer's entry when it is not the property's own name
    // ("Font" for the font members, "Hyperlink").
    const char* entry = nullptr;
    // The font member's dispatch id (Name 0, Size 2, Bold 3, Italic 4,
    // Underline 5, Strikethrough 6), or -1 for an ordinary entry.
    int8_t fontId = -1;
    bool readOnly = false;
    // The property reads and writes the designer's entry by CStr: the
    // designer may keep a number or a flag (user connection texts).
    bool asText = false;
};

// The tables in slot order (get, then let, for each row).
std::span<const DesignerRow> formRows();
std::span<const DesignerRow> userControlRows();
std::span<const DesignerRow> userDocumentRows();
std::span<const DesignerRow> propertyPageRows();
std::span<const DesignerRow> userConnectionRows();

// The control types of ControlTypeConstants.
enum ControlType : int32_t {
    vbCheckBox = 0, vbComboBox, vbCommandButton, vbData, vbDirListBox, vbDriveListBox, vbFileListBox,
    vbFrame, vbHScrollBar, vbImage, vbLabel, vbLine, vbListBox, vbMenu, vbOLE, vbOptionButton,
    vbPictureBox, vbShape, vbTextBox, vbTimer, vbVScrollBar, vbCustomControl,
};
constexpr int kControlTypeCount = 22;
// The type of a control's ProgID (compared in lower case; 21 for any other).
ControlType controlTypeOf(const QString& progId);
// "vb.checkbox" ... "vb.vscrollbar" for the types 0 to 20.
const char* controlProgId(ControlType type);

enum class ControlSpecial : uint8_t { None, List, Object, DataFormat, Tag };

struct ControlRow {
    const char* name;
    ValueKind kind;
    const char* enumName;
    uint32_t types;  // bit n: the get reads the control of type n
    ControlSpecial special = ControlSpecial::None;
    bool vb6Only = false;  // DataFormat

    bool readable(ControlType t) const { return (types >> unsigned(t)) & 1u; }
    bool getOnly() const { return special == ControlSpecial::Object || special == ControlSpecial::DataFormat; }
};

// The control properties of this build in slot order (kxvb50 without
// DataFormat).
std::span<const ControlRow> controlRows();

}  // namespace kxvb
