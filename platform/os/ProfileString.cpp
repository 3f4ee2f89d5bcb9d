#include "ProfileString.h"

#include "Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace os {

namespace {

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = ansiToUnicode(f.readAll());
    text.replace(u"\r\n"_qs, u"\n"_qs);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The section a line opens, or a null string.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype end = t.indexOf(u']');
        if (end > 0) return t.mid(1, end - 1).trimmed();
    }
    return {};
}

bool splitEntry(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';')) return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    if (value) *value = t.mid(eq + 1).trimmed();
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString windowsFolder()
{
    const QString env = qEnvironmentVariable("KESTRIX_WINDIR");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + u"/.config/kestrix/windows"_qs;
}

QString profilePath(const QString& fileName)
{
    if (!fileName.contains(u'/') && !fileName.contains(u'\\')) return windowsFolder() + u'/' + fileName;
    return fileName;
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName)
{
    bool inSection = false;
    for (const QString& line : readLines(profilePath(fileName))) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            inSection = same(s, section);
            continue;
        }
        QString k, v;
        if (inSection && splitEntry(line, &k, &v) && same(k, key)) return v;
    }
    return defaultValue;
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName)
{
    const QString path = profilePath(fileName);
    const QStringList lines = readLines(path);
    QStringList out;
    bool inSection = false, sectionSeen = false, done = false;
    auto addEntry = [&] {
        if (!done && !key.isNull() && !value.isNull()) out << key + u'=' + value;
        done = true;
    };
    for (const QString& line : lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            if (inSection) {
                // The entry goes after the section's last non-blank line.
                qsizetype at = out.size();
                while (at > 0 && out[at - 1].trimmed().isEmpty()) --at;
                QStringList tail = out.mid(at);
                out = out.first(at);
                addEntry();
                out << tail;
            }
            inSection = same(s, section);
            sectionSeen = sectionSeen || inSection;
            if (inSection && key.isNull()) continue;  // the section goes
        } else if (inSection) {
            if (key.isNull()) continue;
            QString k;
            if (splitEntry(line, &k, nullptr) && same(k, key)) {
                addEntry();
                continue;
            }
        }
        out << line;
    }
    if (inSection) addEntry();
    if (!sectionSeen && !key.isNull() && !value.isNull()) {
        out << u'[' + section + u']';
        addEntry();
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        SetLastError(win32ErrorFromErrno(errno ? errno : EACCES));
        return false;
    }
    QByteArray bytes;
    for (const QString& line : out) bytes += unicodeToAnsi(line) + "\r\n";
    f.write(bytes);
    if (!f.commit()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

}  // namespace os
