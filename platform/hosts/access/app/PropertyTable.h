#pragma once
// The design properties of forms, reports, sections, group levels,
// controls and format conditions (the data file DesignProperties.txt):
// per kind and property its type, default, valid values, read-only flag, the
// version that brought it and whether forms', reports' or both's sections and
// controls have it; for controls the control types that have it (and
// whether an option control has it in an option group or outside one), for
// sections the section numbers.
// Names compare without regard to case. Read-only after the first use;
// thread-safe.

#include "com/Variant.h"

#include <QList>
#include <QString>
#include <optional>

namespace acc {

enum class PropType { String, Boolean, Integer, Long, Byte, Colour, Enum };

// The design object whose section or control asks: a form's and a report's
// have different properties. Any: either (the property exists for one).
enum class Owner { Any, Form, Report };
// The owner of a design object's parts by its kind name ("Form", "Report").
Owner ownerOf(const QString& kindName);

// Where a check box, an option button or a toggle button sits: in an option
// group it has an OptionValue and neither a ControlSource nor a TabStop of
// its own; outside one the reverse. Any: either (the property exists for
// one). Other control types have the same properties either way.
enum class Grouping { Any, Alone, InOptionGroup };
// The control types an option group's value is chosen with.
bool isOptionControl(int controlType);

struct PropertyDef {
    QString kind;  // "Form", "Report", "Section", "GroupLevel", "Control", "FormatCondition"
    QString name;  // as the table spells it
    PropType type = PropType::String;
    QList<int> values;  // Enum: the valid values
    bool readOnly = false;
    int since = 8;
    com::Variant defaultValue;
    QList<QPair<int, int>> controlTypes;  // controls: ranges of types, sections: of numbers; empty: every one
    bool inForms = true, inReports = true;
    Grouping grouping = Grouping::Any;  // controls: where an option control has it

    bool appliesTo(int controlType, Grouping where = Grouping::Any) const;
    bool appliesIn(Owner owner) const;
};

// The property of a kind (and, for a control, of its type, for a section,
// of its number; -1 any) in version `major`, of a form's or a report's part,
// for a control where it sits; nothing when there is none.
const PropertyDef* findProperty(const QString& kind, const QString& name, int major, int controlType = 0,
                                Owner owner = Owner::Any, Grouping where = Grouping::Any);
// Every property of a kind (and control type or section number, and owner)
// in version `major`, in table order.
QList<const PropertyDef*> propertiesOf(const QString& kind, int major, int controlType = 0, Owner owner = Owner::Any,
                                       Grouping where = Grouping::Any);

// `value` converted to the property's type by VB's rules ("100 " is 100);
// 2101 when it does not convert or is out of range.
com::Variant convertValue(const PropertyDef& def, const com::Variant& value);
// A text as a design text writes it, and its reading (2101 when it does
// not read). Every line of a design text is one entry, so a value keeps no
// line break or other control character as it is: a text without any is
// one quoted string ("Say ""Hi"""), a text with some is its runs of other
// characters quoted and each control character as Chr(n), joined by " & "
// ("Line 1" & Chr(13) & Chr(10) & "Line 2"). The reading takes back
// whatever an earlier writer stored: one quoted string with its inner
// quotes doubled and any characters between.
QString quotedText(const QString& text);
QString unquotedText(const QString& written);

// The canonical text of a value of the property and its reading.
QString valueText(const PropertyDef& def, const com::Variant& value);
com::Variant parseValueText(const PropertyDef& def, const QString& text);

}  // namespace acc
