#include "UtilityLicense.h"

#include "Utility.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib::Utility {

namespace {

struct Section {
    const char* heading;
    const char* body;  // %1 the product, %2 the publisher
};

const Section kSections[] = {
    {"Grant of licence",
     "%2 grants you the right to install and use %1 on the computers of your organisation. You may make "
     "copies of %1 for backup purposes."},
    {"Restrictions",
     "You may not rent, lease or sell %1, nor remove any notice of ownership from it. You may not reverse "
     "engineer, decompile or disassemble %1, except as the law expressly permits."},
    {"Ownership",
     "%1 is owned by %2 and is protected by copyright law and international treaties. This agreement gives you "
     "no right in %1 beyond those it states."},
    {"No warranty",
     "%1 is provided as is. %2 gives no warranty of any kind, express or implied, that %1 is fit for a "
     "particular purpose or free of errors. Make a backup of every project before you replace text or values "
     "in it."},
    {"Limitation of liability",
     "In no event shall %2 be liable for any damages arising out of the use of or the inability to use %1, "
     "even if %2 has been advised of the possibility of such damages."},
};

QString fill(const char* text)
{
    const auto product = ProductInfo();
    return QString::fromLatin1(text).arg(product->Name(), product->PublisherName());
}

QString title()
{
    return fill("%1 End-User Licence Agreement");
}

// Backslashes and braces are RTF's own; characters above 127 become \u.
QString rtfEscaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c.unicode() > 127)
            out += u"\\u"_s + QString::number(static_cast<int16_t>(c.unicode())) + u'?';
        else
            out += c;
    }
    return out;
}

}  // namespace

QString LicenseRTF()
{
    return zkhandler::guard(u"Utility", u"LicenseRTF", [&] {
        QString rtf = u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red128\\green0\\blue0;}"
                      u"\\f0\\fs22\\b\\cf1 "_s +
                      rtfEscaped(title()) + u"\\cf0\\b0\\fs18\\par\\par "_s;
        int n = 0;
        for (const Section& s : kSections) {
            rtf += u"\\b\\cf1 "_s + QString::number(++n) + u". "_s + rtfEscaped(fill(s.heading)) +
                   u"\\cf0\\b0\\par "_s + rtfEscaped(fill(s.body)) + u"\\par\\par "_s;
        }
        return rtf + u"}"_s;
    });
}

QString LicenseText()
{
    return zkhandler::guard(u"Utility", u"LicenseText", [&] {
        QString text = title().toUpper();
        int n = 0;
        for (const Section& s : kSections)
            text += u"\r\n\r\n"_s + QString::number(++n) + u". "_s + fill(s.heading) + u"\r\n"_s + fill(s.body);
        return text;
    });
}

}  // namespace kxlib::Utility
