#pragma once
// A macro as its text file holds it (SaveAsText and LoadFromText with
// object type 4): "Version =" and "ColumnsShown =" header lines, then one
// Begin … End block per action line with the keys MacroName, Condition,
// Action, Comment and up to ten Argument values, each quoted with
// backslash escapes (\\, \", and \ooo in octal for characters below 32).
// The file is Windows-1252 with CR LF line ends.
//
// Reading trims every line, allows blanks around "=", joins a line that
// starts with a double quote to the one before (a value split over lines)
// and takes the header keys anywhere. It checks each action against the
// version's actions (8.0 lacks OpenDataAccessPage, OpenDiagram,
// OpenStoredProcedure and OpenView) and its number of arguments. Any
// fault refuses the whole text with 2128 naming the file and the line.
// Writing gives the one canonical form: header, then each block with its
// keys indented by four blanks, non-empty keys only, every argument.

#include <QString>
#include <QStringList>
#include <vector>

namespace acc {

struct MacroLineText {
    QString label, condition, action, comment;
    QStringList arguments;
};

struct MacroText {
    QString version = QStringLiteral("196611");
    int columnsShown = 0;
    std::vector<MacroLineText> lines;

    static MacroText parse(const QByteArray& bytes, int major, const QString& fileName);
    QByteArray write() const;

    // The actions of a version with their number of argument slots (the
    // macro action table, MacroActionTable.h); -1 for an action the version
    // lacks.
    static int argumentCount(const QString& action, int major);
};

}  // namespace acc
