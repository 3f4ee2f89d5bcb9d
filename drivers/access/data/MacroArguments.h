#pragma once
// The action-argument properties of a macro line: for each of the 95
// properties (92 in the Access 97 build, which has no data access pages,
// diagrams or views), the actions that have it with the argument slot each uses
// (an action compared case-sensitively, in the order given) and the form
// of its value (text as stored, Yes/No, or coded through Access's value
// lists and constants); and the action numbers that Access's argument
// exports take. One static table, read once; immutable, any thread.

#include <QString>

#include <utility>
#include <vector>

namespace kxac90::code {

enum class ArgumentForm { Text, YesNo, Coded };

struct ArgumentProperty {
    QString name;
    std::vector<std::pair<QString, int>> actions;  // action, slot 0 to 9
    ArgumentForm form;
};

// The properties in the order of the type library.
const std::vector<ArgumentProperty>& argumentProperties();

// The slot property `row` takes for `action`; -1 when the action has no
// such argument.
int argumentSlot(int row, const QString& action);

// The number Access's argument exports know the action by; 0 for an action
// without coded arguments.
int32_t actionNumber(const QString& action);

}  // namespace kxac90::code
