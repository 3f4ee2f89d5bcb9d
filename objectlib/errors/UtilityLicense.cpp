#include "UtilityLicense.h"

#include "Utility.h"

#include <QStringList>

namespace kxlib::Utility {

namespace {

struct Section {
    const char* heading;
    const char* body;
};

// %1 is the product's name, %2 the publisher's.
const char* const kTitle = "End User License Agreement";
const char* const kPreamble =
    "This agreement is between you and %2 and covers %1, the software that came with it and its "
    "documentation. By installing or using %1 you accept these terms. If you do not accept them, do not "
    "install or use %1.";
const Section kSections[] = {
    {"Grant of licence",
     "%2 grants you the right to install and use %1 on the computers of your organisation for your own work. "
     "You may make copies of %1 for backup and archival purposes."},
    {"Restrictions",
     "You may not rent, lease or lend %1, nor sell or hand it on to another party except as a whole together "
     "with this agreement. You may not remove the notices of ownership it carries."},
    {"Your data",
     "%1 changes the projects, databases and documents that you point it to. Keep copies of them before you "
     "search and replace: you alone decide which changes to make and to keep."},
    {"No warranty",
     "%1 is provided as it is, without any warranty, express or implied, including the warranties of fitness "
     "for a particular purpose and of merchantability."},
    {"Limitation of liability",
     "In no event shall %2 be liable for any damage, loss of data or loss of profit arising from the use of "
     "%1 or from the inability to use it, even when advised of its possibility."},
    {"Ownership",
     "%1 is owned by %2 and protected by copyright law. All rights not granted in this agreement are "
     "reserved by %2."},
};

// Each %1 and %2 replaced in one pass (a text may hold either alone, and a
// name holding "%2" stays as it is).
QString fill(const char* text)
{
    auto product = ProductInfo();
    const QString values[] = {product->Name(), product->PublisherName()};
    const QString in = QString::fromLatin1(text);
    QString out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == u'%' && i + 1 < in.size() && (in[i + 1] == u'1' || in[i + 1] == u'2')) {
            out += values[in[i + 1].unicode() - u'1'];
            ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

// "\", "{" and "}" escaped for rich text.
QString rtfEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') out += u'\\';
        out += c;
    }
    return out;
}

}  // namespace

QString LicenseRTF()
{
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\fs18"
        "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}");
    rtf += QStringLiteral("{\\cf2\\b\\fs22 ") + rtfEscaped(QString::fromLatin1(kTitle)) + QStringLiteral("}");
    rtf += QStringLiteral("\\par\\par ") + rtfEscaped(fill(kPreamble));
    int number = 1;
    for (const Section& s : kSections) {
        rtf += QStringLiteral("\\par\\par{\\cf2\\b %1. ").arg(number++) + rtfEscaped(QString::fromLatin1(s.heading)) +
               QStringLiteral("}\\par ") + rtfEscaped(fill(s.body));
    }
    rtf += QStringLiteral("\\par}");
    return rtf;
}

QString LicenseText()
{
    QStringList parts{QString::fromLatin1(kTitle).toUpper(), fill(kPreamble)};
    int number = 1;
    for (const Section& s : kSections)
        parts << QStringLiteral("%1. ").arg(number++) + QString::fromLatin1(s.heading) + QStringLiteral("\r\n") +
                     fill(s.body);
    return parts.join(QStringLiteral("\r\n\r\n"));
}

}  // namespace kxlib::Utility
