#include "FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace os {

QString resolveReference(const QString& folder, const QString& reference)
{
    QString ref = reference.trimmed();
    if (ref.size() >= 2 && ref.startsWith(u'"') && ref.endsWith(u'"')) ref = ref.mid(1, ref.size() - 2);
    ref.replace(u'\\', u'/');
    if (ref.isEmpty() || (ref.size() >= 2 && ref[1] == u':')) return {};
    const QString full = QDir::cleanPath(ref.startsWith(u'/') ? ref : folder + u'/' + ref);
    if (QFileInfo(full).isFile()) return full;
    // Walk the path, matching each missing part without regard to case.
    const QStringList parts = full.split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = QDir(at).filePath(part);
        if (QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        QStringList matches;
        for (const QString& e : QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (e.compare(part, Qt::CaseInsensitive) == 0) matches << e;
        if (matches.size() != 1) return {};
        at = QDir(at).filePath(matches.front());
    }
    return QFileInfo(at).isFile() ? at : QString();
}

}  // namespace os
