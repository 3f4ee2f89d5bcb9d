#pragma once
// The line ends of a filter text between the filter and a text box: the
// filter keeps CR LF (as the stored files hold them, and as its compile
// offsets count them: one blank each); a Qt text box works with LF.
// Header-only; pure functions.

#include <QString>

namespace kxlib::FilterText {

// A text box's text as the filter keeps it.
inline QString ToDocument(const QString& box)
{
    QString text = box;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// A filter's text as a text box shows it.
inline QString ToBox(const QString& document)
{
    QString text = document;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace kxlib::FilterText
