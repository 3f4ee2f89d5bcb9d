#include "CodeCheck.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

// The block word of a heading ("Sub", "Function", "Property"), or empty.
QString openedBlock(const QString& logical)
{
    static const QRegularExpression heading(
        uR"(^\s*(?:(?:Public|Private|Friend)\s+)?(?:Static\s+)?(Sub|Function|Property)\s+(?:(?:Get|Let|Set)\s+)?\w)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto m = heading.match(logical);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The block word an End statement closes, or empty.
QString closedBlock(const QString& logical)
{
    static const QRegularExpression end(uR"(^\s*End\s+(Sub|Function|Property)\b)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = end.match(logical);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

}  // namespace

bool readsAsCode(const hostcode::CodeText& code)
{
    QString open;  // the block word of the open procedure
    QString logical;
    const int n = code.countOfLines();
    for (int i = 0; i < n; ++i) {
        const QString line = code.line(i);
        const QString trimmed = line.trimmed();
        if (trimmed.endsWith(u" _"_s) || trimmed == u"_"_s) {
            logical += trimmed.chopped(1) + u' ';
            if (i + 1 < n) continue;
        } else {
            logical += line;
        }
        if (const QString opened = openedBlock(logical); !opened.isEmpty()) {
            if (!open.isEmpty()) return false;
            open = opened;
        } else if (const QString closed = closedBlock(logical); !closed.isEmpty()) {
            if (closed != open) return false;
            open.clear();
        }
        logical.clear();
    }
    return open.isEmpty();
}

}  // namespace acc
