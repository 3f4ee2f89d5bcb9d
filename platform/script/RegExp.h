#pragma once
// The RegExp object scripts make with New RegExp: VBScript's regular
// expressions (JavaScript's syntax of the time) run on Qt's engine. Its
// Execute gives a Matches collection of Match objects with SubMatches.
//
// Failure: a pattern Qt cannot read raises 5017 "Syntax error in regular
// expression" from Test, Execute and Replace; bad arguments raise the usual
// VB errors. Objects are used from the thread of the script that made them.

#include "AutoObject.h"

#include <QRegularExpression>

namespace script {

class KXSCRIPT_API RegExp : public AutoObject {
public:
    RegExp();

    // The pattern as Qt's engine reads it with VBScript's meaning: '.' and
    // '$' stop at every line break, '^'/'$' follow Multiline, \uXXXX escapes.
    static QString translatePattern(const QString& pattern, bool multiline);

private:
    QString m_pattern;
    bool m_ignoreCase = false;
    bool m_global = false;
    bool m_multiline = false;

    QRegularExpression compiled() const;
    // The matches Execute and Replace work on: the first, or all with Global.
    std::vector<QRegularExpressionMatch> matches(const QString& text) const;
    QString replace(const QString& text, const QString& with) const;
};

}  // namespace script
