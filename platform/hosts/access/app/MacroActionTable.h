#pragma once
// The macro actions of Access with their argument slots, and the value lists
// of the coded arguments: one data file (MacroActions.txt), compiled in.
//
// Two things answer from it:
//  - the Access program's exports by ordinal (AccessHost.h): for an action
//    number and an argument index, the kind of the argument (35) and the
//    resource id of its value list (34), for the version of the instance
//    that calls them;
//  - Access's type library: the enumerations whose constants name the
//    values of object-type and command arguments;
//  - Access's international resource files, made by the build from the same
//    table: msain900.dll (9.0) keeps each list as a string of a type-217
//    block, msain800.dll (8.0) as an entry of a type-42 block, each list's
//    entries joined by ";". Positions of a block that no list takes hold an
//    empty text.
//
// The table is read once, on first use, and never changes; it may be used
// from any thread. A fault in the data file is a build fault: the table
// then refuses to load (qFatal), which every test of it shows at once.

#include "os/ResourceContainer.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace acc {

// Kinds of an argument, as export 35 answers them.
enum MacroArgumentKind : int32_t {
    kArgumentNone = -1,       // the action has no such argument
    kArgumentText = 0,        // stored as typed
    kArgumentListEntry = 1,   // a position in the value list
    kArgumentYesNo = 3,       // -1 yes, 0 no
    kArgumentObjectType = 6,  // an AcObjectType value
    kArgumentCommand = 9,     // an AcCommand value
};

struct MacroArgument {
    QString name;
    int32_t kind = kArgumentText;
    QString list;  // the value list's name; empty: none
};

struct MacroAction {
    QString name;
    int32_t number = 0;
    int since = 8;  // the first version that has it
    std::vector<MacroArgument> arguments;
};

struct MacroValueList {
    QString name;
    int major = 9;
    int32_t resourceId = 0;  // LoadString217 (9) or LoadString42 (8) number
    QString text;            // the entries joined by ";"
};

// A constant of the type library's enumerations AcObjectType and AcCommand.
struct MacroConstant {
    QString enumeration;
    QString name;
    int32_t value = 0;
    int since = 8;
};

class MacroActionTable {
public:
    static const MacroActionTable& get();

    // The action of that number or name (names compare exactly) that the
    // version has; null otherwise.
    const MacroAction* action(int32_t number, int major) const;
    const MacroAction* action(const QString& name, int major) const;
    // The list of that name in the version; null when it has none.
    const MacroValueList* list(const QString& name, int major) const;

    // The answers of the exports: the argument's kind (kArgumentNone for an
    // action the version lacks or an index it has no argument at), and the
    // resource id of its value list (0 for none).
    int32_t argumentKind(int major, int32_t action, int32_t index) const;
    int32_t valueListId(int major, int32_t action, int32_t index) const;

    const std::vector<MacroAction>& actions() const { return m_actions; }
    const std::vector<MacroValueList>& lists() const { return m_lists; }
    // In the data file's order; the type library lists a version's own.
    const std::vector<MacroConstant>& constants() const { return m_constants; }

    // The international resource file's resources of the version.
    os::ResourceContainer resources(int major) const;
    // Its file name: "msain900.dll" or "msain800.dll".
    static QString resourceFileName(int major);

private:
    MacroActionTable();
    const MacroArgument* argument(int major, int32_t action, int32_t index) const;

    std::vector<MacroAction> m_actions;
    std::vector<MacroValueList> m_lists;
    std::vector<MacroConstant> m_constants;
};

}  // namespace acc
