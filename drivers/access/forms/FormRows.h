#pragma once
// The searchable properties of the form and report objects as data: one
// row per property of a form, a report, a section, a group level, a control
// and a format condition. The interface tables of the wrappers, their get
// and let, the check against the host's own property tables and the rows
// of the interface definition MSAC90 all derive from these tables, so a
// property is stated once.
//
// Immutable after static initialisation; safe from any thread.

#include <com/TypeLibBuilder.h>
#include <com/Variant.h>

#include <QString>

#include <cstdint>
#include <span>

namespace kxac90::forms {

// How a property's value is declared and converted.
enum class ValueKind : uint8_t {
    String,   // VT_BSTR, CStr
    Boolean,  // VT_BOOL, CBool
    Byte,     // VT_UI1, CByte
    Integer,  // VT_I2, CInt
    Long,     // VT_I4, CLng
    Colour,   // OLE_COLOR, as VT_I4 (CLng)
    Enum,     // an enumeration of the type library, as VT_I4 (CLng)
    Object,   // an object reference, get only
};

// The accessors that do more than the one late-bound call.
enum class Special : uint8_t {
    None,
    NeedsProject,      // get only in an Access project, else -32749
    Picture,           // let writes "(none)" (any case) as ""
    BackStyle,         // let takes 0 and 1 only (-32751)
    Name,              // the wrapper's own get and let
    Cancel,            // let keeps one cancel button
    Default,           // let keeps one default button
    ControlType,       // the kept control type, no host call
    FormatConditions,  // the control's FormatConditions wrapper
    Object,            // the custom control's own object
    SortOrder,         // the host's Boolean as 0 / 1
    GroupLevelName,    // the key the level was stored under
    Modify,            // let through the host's Modify
    Operator,          // get as a Boolean, let through Modify
    ConditionType,     // the host's Type, let through Modify
};

struct PropertyRow {
    const char16_t* name;
    ValueKind kind;
    const char16_t* enumName = nullptr;  // for Enum
    bool readOnly = false;
    Special special = Special::None;
    int since = 8;       // the first host version that has it
    uint32_t types = 0;  // controls: bit (type - 100) when the get reads the host; kEveryType for all

    bool readableFor(int32_t controlType) const
    {
        if (types == kEveryType) return true;
        const int32_t bit = controlType - 100;
        return bit >= 0 && bit < 32 && ((types >> uint32_t(bit)) & 1u);
    }
    static constexpr uint32_t kEveryType = 0xFFFFFFFFu;
};

// The tables of this build in interface order (properties of a later
// version than the build's host dropped).
std::span<const PropertyRow> formRows();
std::span<const PropertyRow> reportRows();
std::span<const PropertyRow> sectionRows();
std::span<const PropertyRow> groupLevelRows();
std::span<const PropertyRow> controlRows();
std::span<const PropertyRow> formatConditionRows();

// The declared type in the type library.
com::TypeSpec typeSpec(const PropertyRow& row);
// A value read from the host as the declared type: CStr, CBool, CByte, CInt
// or CLng (13 type mismatch, 6 overflow, 94 Null as VB raises them); an
// object passes as it is.
com::Variant convertRead(ValueKind kind, const com::Variant& value);
// A value to write to the host: the caller's value as a Variant of the
// declared kind, converted the same way.
com::Variant convertLet(ValueKind kind, const com::Variant& value);

// The control types that are custom controls and command buttons.
inline constexpr int32_t acCommandButton = 104;
inline constexpr int32_t acTextBox = 109;
inline constexpr int32_t acComboBox = 111;
inline constexpr int32_t acCustomControl = 119;

}  // namespace kxac90::forms
