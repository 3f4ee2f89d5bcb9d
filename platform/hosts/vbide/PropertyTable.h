#pragma once
// The design-time properties the IDE offers per designer kind and control
// type: automation type, default and where the value is stored. The table
// itself is data (PropertyTable.cpp); a control type it does not list is a
// custom control, which offers the properties its lines hold plus the
// extender properties every control has.
//
// Immutable after static initialisation; safe from any thread.

#include <QString>
#include <QStringList>
#include <vector>

namespace vbide {

enum class PropType {
    String,   // quoted text
    Boolean,  // -1 / 0, written with a 'True / 'False comment
    Integer,  // 16-bit
    Long,
    Single,
    Colour,   // &H........&
    Font,     // a BeginProperty Font group; Property.Object gives a font
    Picture,  // a picture in a side-file record; opaque (reads as Nothing)
    Binary,   // a custom control's binary side-file record (a Byte array)
    Text,     // a custom control's own line, kept as its text: a quoted
              // value unquoted, any other as it is written
    List,     // a side-file list record (ListBox, ComboBox)
    Object,   // a group read through Property.Object (DataFormat)
};

enum class Storage {
    Line,     // a "Key = Value" line of the block
    Group,    // a BeginProperty group
    SideFile, // a record of the side file, referenced from a line
    Derived,  // computed from other lines (Name, Index, form outer sizes)
};

struct PropInfo {
    QString name;
    PropType type = PropType::String;
    QString defaultValue;  // as written in a file ("" for none)
    Storage storage = Storage::Line;
};

class PropertyTable {
public:
    // The properties of a designer kind ("VB.Form" ...) or control type
    // ("VB.TextBox" ...), in the IDE's order (alphabetical). An unknown type
    // answers the extender properties only, with known = false.
    static const std::vector<PropInfo>& of(const QString& type, bool* known = nullptr);
    static const PropInfo* find(const QString& type, const QString& name);
    // Extender properties every control has (Name, Index, Left, Top, ...).
    static const std::vector<PropInfo>& extender();
};

}  // namespace vbide
