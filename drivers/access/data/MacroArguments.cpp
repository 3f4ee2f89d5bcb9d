/*
 * Turns a compact text table of argument properties into memory and answers two lookups: the slot
 * a property takes for an action, and the number of an action. parse() splits kRows on the first
 * call of argumentProperties(), leaving out what the Access 97 build lacks, and argumentSlot()
 * searches the result. A property is addressed by its position in that result, so the order of
 * kRows is part of the contract: inserting or moving a row renumbers those after it.
 * actionNumber() stands apart and reads its own table.
 */
#include "MacroArguments.h"

#include "../base/Build.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kxac90::code {

namespace {

// property | actions: slot; ... | form (t text, y Yes/No, c coded)
constexpr const char16_t* kRows[] = {
    u"AutoStart|OutputTo:4|y",
    u"BccAddress|SendObject:5|t",
    u"Beep|MsgBox:1|y",
    u"CcAddress|SendObject:4|t",
    u"CollateCopies|PrintOut:5|y",
    u"Command|RunCommand:0|c",
    u"CommandIndex|SetMenuItem:1|t",
    u"CommandLine|RunApp:0|t",
    u"ControlName|GoToControl,Requery:0|t",
    u"Copies|PrintOut:4|t",
    u"DataAccessPageName|OpenDataAccessPage:0|t",
    u"DatabaseName|TransferDatabase:2|t",
    u"DatabaseType|TransferDatabase:1|t",
    u"DataMode|OpenForm:4;OpenQuery,OpenStoredProcedure,OpenTable,OpenView:2|c",
    u"Destination|TransferDatabase:5|t",
    u"DestinationDatabase|CopyObject:0|t",
    u"DiagramName|OpenDiagram:0|t",
    u"Down|GoToPage:2;MoveSize:1|t",
    u"EchoOn|Echo:0|y",
    u"EditMessage|SendObject:8|y",
    u"Expression|SetValue:1|t",
    u"FileName|TransferSpreadsheet,TransferText:3|t",
    u"FilterName|ApplyFilter:0;OpenForm,OpenReport:2|t",
    u"FindFirst|FindRecord:6|y",
    u"FindWhat|FindRecord:0|t",
    u"Flag|SetMenuItem:3|t",
    u"FormName|OpenForm:0|t",
    u"FunctionName|RunCode:0|t",
    u"HasFieldNames|TransferSpreadsheet,TransferText:4|y",
    u"Height|MoveSize:3|t",
    u"HourglassOn|Hourglass:0|y",
    u"HTMLTableName|TransferText:5|t",
    u"InDatabaseWindow|SelectObject:2|y",
    u"Item|SetValue:0|t",
    u"KeyStrokes|SendKeys:0|t",
    u"MacroName|RunMacro:0|t",
    u"Match|FindRecord:1|c",
    u"MatchCase|FindRecord:2|y",
    u"MenuIndex|SetMenuItem:0|t",
    u"MenuName|AddMenu:0|t",
    u"MenuMacroName|AddMenu:1|t",
    u"Message|MsgBox:0|t",
    u"MessageText|SendObject:7|t",
    u"ModuleName|OpenModule:0|t",
    u"TypeFlags|MsgBox:2|c",
    u"NewName|CopyObject:1;Rename:0|t",
    u"ObjectName|Close,DeleteObject,GoToRecord,OutputTo,RepaintObject,Save,SelectObject,SendObject:1|t",
    u"ObjectType|Close,DeleteObject,GoToRecord,OutputTo:0;Rename:1;RepaintObject,Save,SelectObject,SendObject:0;"
    u"TransferDatabase:3|c",
    u"Offset|GoToRecord:3|t",
    u"OldName|Rename:2|t",
    u"OnlyCurrentField|FindRecord:5|y",
    u"Options|Quit:0|c",
    u"OutputFile|OutputTo:3|t",
    u"OutputFormat|OutputTo,SendObject:2|t",
    u"PageFrom|PrintOut:1|t",
    u"PageNumber|GoToPage:0|t",
    u"PageTo|PrintOut:2|t",
    u"PrintQuality|PrintOut:3|c",
    u"PrintRange|PrintOut:0|c",
    u"ProcedureName|OpenModule:1;OpenStoredProcedure:0|t",
    u"QueryName|OpenQuery:0|t",
    u"Range|TransferSpreadsheet:5|t",
    u"Record|GoToRecord:2|c",
    u"RepeatCount|RunMacro:1|t",
    u"RepeatExpression|RunMacro:2|t",
    u"ReportName|OpenReport:0|t",
    u"Right|GoToPage:1;MoveSize:0|t",
    u"Save|Close:2|c",
    u"Search|FindRecord:3|c",
    u"SearchAsFormatted|FindRecord:4|y",
    u"Show|ShowToolbar:1|t",
    u"Source|TransferDatabase:4|t",
    u"SourceObjectName|CopyObject:3|t",
    u"SourceObjectType|CopyObject:2|c",
    u"SpecificationName|TransferText:1|t",
    u"SpreadsheetType|TransferSpreadsheet:1|c",
    u"SQLStatement|RunSQL:0|t",
    u"StatusBarText|AddMenu:2;Echo:1|t",
    u"StructureOnly|TransferDatabase:6|y",
    u"SubcommandIndex|SetMenuItem:2|t",
    u"Subject|SendObject:6|t",
    u"TableName|OpenTable:0;TransferSpreadsheet,TransferText:2|t",
    u"TemplateFile|OutputTo:5;SendObject:9|t",
    u"Title|MsgBox:3|t",
    u"ToAddress|SendObject:3|t",
    u"ToolBarName|ShowToolbar:0|t",
    u"TransferType|TransferDatabase,TransferSpreadsheet,TransferText:0|c",
    u"UseTransaction|RunSQL:1|y",
    u"View|OpenDataAccessPage,OpenForm,OpenQuery,OpenReport,OpenStoredProcedure,OpenTable,OpenView:1|c",
    u"ViewName|OpenView:0|t",
    u"Wait|SendKeys:1|y",
    u"WarningsOn|SetWarnings:0|y",
    u"WhereCondition|ApplyFilter:1;OpenForm,OpenReport:3|t",
    u"Width|MoveSize:2|t",
    u"WindowMode|OpenForm:5|c",
};

struct ActionNumber {
    const char16_t* action;
    int32_t number;
};
// 0 is what actionNumber() returns for a name it does not find, so no entry may use 0 as its
// number. The names must be spelled exactly as in kRows; their order here has no effect, since no
// name occurs twice.
constexpr ActionNumber kNumbers[] = {
    {u"Close", 6},           {u"CopyObject", 7},          {u"FindRecord", 12},      {u"GoToRecord", 15},
    {u"MsgBox", 22},         {u"OpenForm", 23},           {u"OpenQuery", 24},       {u"OpenTable", 25},
    {u"PrintOut", 26},       {u"Quit", 27},               {u"RepaintObject", 29},   {u"Rename", 30},
    {u"SelectObject", 37},   {u"OpenReport", 46},         {u"TransferDatabase", 47}, {u"TransferSpreadsheet", 48},
    {u"TransferText", 49},   {u"OutputTo", 51},           {u"DeleteObject", 52},    {u"SendObject", 54},
    {u"Save", 56},           {u"RunCommand", 58},         {u"OpenDataAccessPage", 59}, {u"OpenView", 60},
    {u"OpenStoredProcedure", 62},
};

// Access 97 has no data access pages, diagrams, views or stored
// procedures: the properties of their actions are left out, and DataMode
// and View serve the other actions only.
bool absentIn97(const QString& property) { return property == u"DataAccessPageName"_s || property == u"DiagramName"_s || property == u"ViewName"_s; }
// Property and action must both match: View loses OpenView but keeps OpenForm, and the same action
// under another property is not touched by this test.
bool actionAbsentIn97(const QString& property, const QString& action)
{
    return (property == u"DataMode"_s || property == u"View"_s)
        && (action == u"OpenDataAccessPage"_s || action == u"OpenStoredProcedure"_s || action == u"OpenView"_s);
}

// Splits a row at '|' into name, groups and form.
// "DataMode|OpenForm:4;OpenQuery,OpenStoredProcedure,OpenTable,OpenView:2|c" gives OpenForm slot 4
// and the other four actions slot 2; the Access 97 build keeps OpenForm, OpenQuery and OpenTable.
std::vector<ArgumentProperty> parse()
{
    std::vector<ArgumentProperty> out;
    for (const char16_t* row : kRows) {
        const QStringList parts = QString::fromUtf16(row).split(u'|');
        ArgumentProperty p;
        p.name = parts[0];
        // Skipping a row moves the later ones up: DatabaseName is row 11 in the full table and row
        // 10 in the Access 97 build, so a row number is valid within one build.
        if (k97 && absentIn97(p.name)) continue;
        for (const QString& group : parts[1].split(u';')) {
            const qsizetype colon = group.lastIndexOf(u':');
            // toInt() yields 0 for text that is not a number, so a mistyped slot would pass
            // unnoticed as slot 0.
            const int slot = group.mid(colon + 1).toInt();
            for (const QString& action : group.left(colon).split(u','))
                if (!(k97 && actionAbsentIn97(p.name, action))) p.actions.emplace_back(action, slot);
        }
        // A letter other than y or c falls through to Text without an error.
        p.form = parts[2] == u"y"_s ? ArgumentForm::YesNo : parts[2] == u"c"_s ? ArgumentForm::Coded : ArgumentForm::Text;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

const std::vector<ArgumentProperty>& argumentProperties()
{
    // Initialised once, even if two threads make the first call together; the reference stays
    // valid until the program ends.
    static const std::vector<ArgumentProperty> table = parse();
    return table;
}

// Slot 0 is a real slot, hence -1 for "no such argument". Row 2 is Beep: with "MsgBox" the result
// is 1, with "Close" it is -1.
int argumentSlot(int row, const QString& action)
{
    const auto& table = argumentProperties();
    // The sign is tested before the cast, which would turn a negative row into a huge unsigned
    // index.
    if (row < 0 || size_t(row) >= table.size()) return -1;
    for (const auto& [name, slot] : table[size_t(row)].actions)
        if (name == action) return slot;
    return -1;
}

// The comparison is exact: "MsgBox" gives 22, while "msgbox" and "Beep" both give 0.
int32_t actionNumber(const QString& action)
{
    for (const ActionNumber& n : kNumbers)
        if (action == QStringView(n.action)) return n.number;
    return 0;
}

}  // namespace kxac90::code
