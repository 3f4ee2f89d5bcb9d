#pragma once
// The design properties of forms, reports, sections, group levels,
// controls and format conditions (the data file DesignProperties.txt):
// per kind and property its type, default, valid values, read-only flag and
// the version that brought it; for controls the control types that have it.
// Names compare without regard to case. Read-only after the first use;
// thread-safe.

#include "com/Variant.h"

#include <QList>
#include <QString>
#include <optional>

namespace acc {

enum class PropType { String, Boolean, Integer, Long, Byte, Colour, Enum };

struct PropertyDef {
    QString kind;  // "Form", "Report", "Section", "GroupLevel", "Control", "FormatCondition"
    QString name;  // as the table spells it
    PropType type = PropType::String;
    QList<int> values;  // Enum: the valid values
    bool readOnly = false;
    int since = 8;
    com::Variant defaultValue;
    QList<QPair<int, int>> controlTypes;  // controls: ranges of types; empty: every type

    bool appliesTo(int controlType) const;
};

// The property of a kind (and, for a control, of its type; -1 any type) in
// version `major`; nothing when there is none.
const PropertyDef* findProperty(const QString& kind, const QString& name, int major, int controlType = 0);
// Every property of a kind (and control type) in version `major`, in table order.
QList<const PropertyDef*> propertiesOf(const QString& kind, int major, int controlType = 0);

// `value` converted to the property's type by VB's rules ("100 " is 100);
// 2101 when it does not convert or is out of range.
com::Variant convertValue(const PropertyDef& def, const com::Variant& value);
// The canonical text of a value of the property and its reading.
QString valueText(const PropertyDef& def, const com::Variant& value);
com::Variant parseValueText(const PropertyDef& def, const QString& text);

}  // namespace acc
