#include "DataStore.h"

#include <QDir>
#include <QStandardPaths>

namespace kxlib::Utility {

void InitializeDataStore(const QString& Path)
{
    if (Path.isEmpty()) return;
    QString root = Path;
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    QDir dir;
    for (qsizetype slash = root.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = root.indexOf(QLatin1Char('/'), slash + 1))
        dir.mkdir(root.left(slash));
    for (const QString& folder : DocumentTypeFolders()) dir.mkdir(root + folder);
}

QString GetFolderPath(int32_t folderId)
{
    if (folderId != 5) return {};
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace kxlib::Utility
