#include "Shell.h"

#include "Process.h"

#include "registry/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace os {

int FindExecutable(const QString& file, const QString& directory, QString* result)
{
    if (result) result->clear();
    QString path = file;
    if (!directory.isEmpty() && !file.contains(QLatin1Char('/'))) path = QDir(directory).filePath(file);
    const QFileInfo info(path);
    if (file.isEmpty() || !info.exists()) return SE_ERR_FNF;
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return SE_ERR_NOASSOC;
    QString className;
    if (!reg::readString(QStringLiteral("HKEY_CLASSES_ROOT\\.") + suffix, QString(), &className)
        || className.isEmpty())
        return SE_ERR_NOASSOC;
    QString command;
    if (!reg::readString(QStringLiteral("HKEY_CLASSES_ROOT\\") + className + QStringLiteral("\\shell\\open\\command"),
                         QString(), &command))
        return SE_ERR_NOASSOC;
    const QStringList tokens = CommandLineToArgv(command);
    if (tokens.isEmpty() || tokens.first().isEmpty()) return SE_ERR_NOASSOC;
    if (result) *result = tokens.first();
    return 42;
}

}  // namespace os
