#include "Module1.h"

#include <zkhandler.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kxcomd::Module1 {

QString NormalizePath(const QString& path)
{
    QString p = path.trimmed();
    while (p.endsWith(u'/') && p != u"/"_s) p.chop(1);
    return p;
}

QString MakeDirectory(const QString& path)
{
    return zkhandler::guard(u"Module1", u"MakeDirectory", [&]() -> QString {
        const QString crlf2 = u"\r\n\r\n"_s;
        QString p = path;
        if (!p.endsWith(u'/')) p += u'/';
        // Every level is the text before a "/"; the root of an absolute path exists.
        for (qsizetype i = p.indexOf(u'/'); i >= 0; i = p.indexOf(u'/', i + 1)) {
            const QString level = p.left(i);
            if (level.isEmpty()) continue;
            struct stat st {};
            if (::stat(QFile::encodeName(level).constData(), &st) == 0) {
                if (!S_ISDIR(st.st_mode))
                    return u"Invalid folder path."_s + crlf2 + u"File '"_s + level + u"' exists but is not a folder."_s;
                continue;
            }
            if (errno != ENOENT)
                return u"Couldn't get attributes of folder '"_s + level + u"'."_s + crlf2 +
                       QString::fromLocal8Bit(std::strerror(errno));
            if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0)
                return u"Couldn't create folder '"_s + level + u"'."_s + crlf2 +
                       QString::fromLocal8Bit(std::strerror(errno));
        }
        return QString();
    });
}

}  // namespace kxcomd::Module1
