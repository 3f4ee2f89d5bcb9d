#include "ScriptError.h"

#include <com/VbErrors.h>

#include <QHash>

namespace script {

namespace {

// VBScript's compile errors; run-time texts come from the runtime's table.
const QHash<int, QString>& compileTexts()
{
    static const QHash<int, QString> table = {
        // Compile errors.
        {1001, QStringLiteral("Out of memory")},
        {1002, QStringLiteral("Syntax error")},
        {1003, QStringLiteral("Expected ':'")},
        {1005, QStringLiteral("Expected '('")},
        {1006, QStringLiteral("Expected ')'")},
        {1007, QStringLiteral("Expected ']'")},
        {1010, QStringLiteral("Expected identifier")},
        {1011, QStringLiteral("Expected '='")},
        {1012, QStringLiteral("Expected 'If'")},
        {1013, QStringLiteral("Expected 'To'")},
        {1014, QStringLiteral("Expected 'End'")},
        {1015, QStringLiteral("Expected 'Function'")},
        {1016, QStringLiteral("Expected 'Sub'")},
        {1017, QStringLiteral("Expected 'Then'")},
        {1018, QStringLiteral("Expected 'Wend'")},
        {1019, QStringLiteral("Expected 'Loop'")},
        {1020, QStringLiteral("Expected 'Next'")},
        {1021, QStringLiteral("Expected 'Case'")},
        {1022, QStringLiteral("Expected 'Select'")},
        {1023, QStringLiteral("Expected expression")},
        {1024, QStringLiteral("Expected statement")},
        {1025, QStringLiteral("Expected end of statement")},
        {1026, QStringLiteral("Expected integer constant")},
        {1027, QStringLiteral("Expected 'While' or 'Until'")},
        {1028, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {1029, QStringLiteral("Expected 'With'")},
        {1030, QStringLiteral("Identifier too long")},
        {1031, QStringLiteral("Invalid number")},
        {1032, QStringLiteral("Invalid character")},
        {1033, QStringLiteral("Unterminated string constant")},
        {1034, QStringLiteral("Unterminated comment")},
        {1037, QStringLiteral("Invalid use of 'Me' keyword")},
        {1038, QStringLiteral("'loop' without 'do'")},
        {1039, QStringLiteral("Invalid 'exit' statement")},
        {1040, QStringLiteral("Invalid 'for' loop control variable")},
        {1041, QStringLiteral("Name redefined")},
        {1042, QStringLiteral("Must be first statement on the line")},
        {1043, QStringLiteral("Cannot assign to non-ByVal argument")},
        {1044, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {1045, QStringLiteral("Expected literal constant")},
        {1046, QStringLiteral("Expected 'In'")},
        {1047, QStringLiteral("Expected 'Class'")},
        {1048, QStringLiteral("Must be defined inside a Class")},
        {1049, QStringLiteral("Expected Let or Set or Get in property declaration")},
        {1050, QStringLiteral("Expected 'Property'")},
        {1051, QStringLiteral("Number of arguments must be consistent across properties specification")},
        {1052, QStringLiteral("Cannot have multiple default property/method in a Class")},
        {1053, QStringLiteral("Class initialize or terminate do not have arguments")},
        {1054, QStringLiteral("Property Set or Let must have at least one argument")},
        {1055, QStringLiteral("Unexpected 'Next'")},
        {1056, QStringLiteral("'Default' can be specified only on 'Property' or 'Function' or 'Sub'")},
        {1057, QStringLiteral("'Default' specification must also specify 'Public'")},
        {1058, QStringLiteral("'Default' specification can only be on Property Get")},
        {5017, QStringLiteral("Syntax error in regular expression")},
    };
    return table;
}

}  // namespace

QString errorText(int number)
{
    auto it = compileTexts().constFind(number);
    return it == compileTexts().constEnd() ? com::vbErrorText(number) : *it;
}

int32_t errNumberOf(com::HRESULT h)
{
    if ((static_cast<uint32_t>(h) & 0xFFFF0000u) == 0x800A0000u)
        return static_cast<int32_t>(static_cast<uint32_t>(h) & 0xFFFFu);
    return h;
}

ScriptError::ScriptError(const com::Error& e, bool compile, int line, int column, QString text)
    : com::Error(e), m_compile(compile), m_line(line), m_column(column), m_text(std::move(text))
{
}

com::Error runtimeError(int number)
{
    return com::Error(vbHResult(number), errorText(number), ScriptError::runtimeSource());
}

void raise(int number)
{
    throw runtimeError(number);
}

}  // namespace script
