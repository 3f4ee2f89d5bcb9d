#pragma once
// A form or report in design: its own properties, sections, group levels
// (reports) and controls, each holding only the properties that differ
// from the defaults of the property tables, and its canonical text: the one
// text per object that the database keeps (DesignStore), written in a fixed
// order so that equal objects give equal texts and one change changes one
// line.
//
//     Begin Form
//         Caption = "Customers"
//         HasModule = True
//         Begin Section 0
//             Height = 2880
//         End
//         Begin GroupLevel 0
//             ControlSource = "City"
//         End
//         Begin Control 109 "Text0"
//             Section = 0
//             Width = 2000
//         End
//     End
//
// Texts (string values, names, module lines) are written by quotedText
// (PropertyTable.h): each line stays one entry whatever the value holds.
// Property values are checked against the tables (PropertyTable) as they
// are set; a text that does not read is refused whole (2101). Not
// thread-safe; a value type.

#include "PropertyTable.h"

#include <map>
#include <vector>

namespace acc {

// Property values by the table's spelling of the name.
using PropertyValues = std::map<QString, com::Variant>;

struct ControlData {
    int id = 0;  // stable while the object is open (names change); not stored
    int type = 109;
    QString name;
    int section = 0;
    QString parent;  // the control it sits in (a tab page, an option group), "" for none
    PropertyValues values;
    std::vector<PropertyValues> conditions;  // format conditions (9.0)
};

struct GroupLevelData {
    PropertyValues values;
};

class DesignObject {
public:
    enum Kind { Form = 2, Report = 3 };

    DesignObject(Kind kind, QString name, int major);
    Kind kind() const { return m_kind; }
    QString kindName() const { return m_kind == Form ? QStringLiteral("Form") : QStringLiteral("Report"); }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int major() const { return m_major; }

    bool hasModule = false;
    QByteArray moduleCode;  // the object's module, as its file would hold it
    PropertyValues values;
    std::map<int, PropertyValues> sections;  // by section number
    std::vector<GroupLevelData> groupLevels;
    std::vector<ControlData> controls;

    // The name a section has by default ("Detail", "FormHeader", ...).
    QString defaultSectionName(int number) const;
    QString sectionName(int number) const;

    // A property of the object (`kind` "Form"/"Report"), a section, a
    // group level or a control: its value (the default when not set) and
    // setting it (2455 unknown, 2135 read-only, 2101 bad value). Setting the
    // default removes the entry.
    static com::Variant read(const PropertyValues& values, const PropertyDef& def);
    static void write(PropertyValues& values, const PropertyDef& def, const com::Variant& value);

    // A new control of `type` with its default name "<type word><n>"; a
    // tab control gets two pages. Returns its index.
    size_t addControl(int type, int section, const QString& parent);
    ControlData* control(const QString& name);
    ControlData* controlById(int id);
    // Adds a group level (reports) with its header and footer sections when asked.
    int addGroupLevel(const QString& expression, bool header, bool footer);

    QString text() const;
    // 2101 for a text that does not read; 
    static DesignObject fromText(const QString& text, const QString& name, int major);

private:
    int nextId() { return ++m_lastId; }
    Kind m_kind;
    int m_lastId = 0;
    QString m_name;
    int m_major;
};

// The word of a control type in default names ("Text" for a text box).
QString controlTypeWord(int type);

}  // namespace acc
