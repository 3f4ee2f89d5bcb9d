#include "ProblemDescription.h"

#include "../TypeLibrary.h"
#include "Utility.h"

#include <zkhandler.h>

namespace kxlib {

const com::CLSID& ProblemDescription::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{2F47D6D9-32C8-47DC-8957-F2DBF64F9461}"));
    return id;
}

const com::InterfaceDescription& ProblemDescription::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IProblemDescription>(QStringLiteral("IProblemDescription"))
            .library(&typeLibrary)
            .method(QStringLiteral("AddText"), 1, &IProblemDescription::AddText, {"NewLineCount", "Text"})
            .method(QStringLiteral("AddDiag"), 2, &IProblemDescription::AddDiag, {"NewLineCount", "Text"})
            .method(QStringLiteral("Text"), 3, &IProblemDescription::Text);
    return table;
}

void ProblemDescription::AddText(int32_t newLineCount, const QString& text)
{
    zkhandler::guard(u"ProblemDescription", u"AddText", [&] { m_items.push_back({newLineCount, false, text}); });
}

void ProblemDescription::AddDiag(int32_t newLineCount, const QString& text)
{
    zkhandler::guard(u"ProblemDescription", u"AddDiag", [&] { m_items.push_back({newLineCount, true, text}); });
}

QString ProblemDescription::Text()
{
    return zkhandler::guard(u"ProblemDescription", u"Text", [&] {
        const bool diagnostic = Utility::DiagnosticMode();
        QString result;
        for (const Item& item : m_items) {
            if (item.isDiag && !diagnostic) continue;
            if (result.isEmpty()) {
                result = item.text;
            } else if (item.newLineCount == 0) {
                result += QLatin1Char(' ') + item.text;
            } else {
                for (int32_t i = 0; i < item.newLineCount; ++i) result += QStringLiteral("\r\n");
                result += item.text;
            }
        }
        return result;
    });
}

KXLIB_CLASS(ProblemDescription, kCreatable)

}  // namespace kxlib
