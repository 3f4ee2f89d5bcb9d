#include "Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace ui {

namespace {

QMutex playerLock;
SoundPlayer& installedPlayer()
{
    static SoundPlayer player;
    return player;
}

// The freedesktop names of the system's event sounds.
QString themeName(const QString& alias)
{
    static const struct {
        const char* alias;
        const char* name;
    } names[] = {
        {"SystemAsterisk", "dialog-information"}, {"SystemExclamation", "dialog-warning"},
        {"SystemHand", "dialog-error"},           {"SystemQuestion", "dialog-question"},
        {"SystemDefault", "bell"},                {".Default", "bell"},
    };
    for (const auto& n : names)
        if (alias.compare(QLatin1String(n.alias), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.name);
    return {};
}

bool desktopPlayer(const QString& file, bool wait)
{
    // aplay reads only WAVE files; the others also read the theme's Ogg files.
    QStringList programs{QStringLiteral("paplay"), QStringLiteral("pw-play")};
    if (file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        programs << QStringLiteral("aplay");
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            continue;
        QStringList args;
        if (program == QLatin1String("aplay"))
            args << QStringLiteral("-q");
        args << file;
        if (!wait)
            return QProcess::startDetached(path, args);
        return QProcess::execute(path, args) == 0;
    }
    return false;
}

bool play(const QString& file, bool wait)
{
    SoundPlayer player;
    {
        QMutexLocker lock(&playerLock);
        player = installedPlayer();
    }
    return player ? player(file, wait) : desktopPlayer(file, wait);
}

}  // namespace

QString EventSoundFile(const QString& alias)
{
    const QString name = themeName(alias);
    if (name.isEmpty())
        return {};
    QStringList dirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        dirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty())
        dirs.prepend(home);
    for (const QString& dir : dirs) {
        for (const char* ext : {".oga", ".ogg", ".wav"}) {
            const QString file = QDir(dir).filePath(QStringLiteral("sounds/freedesktop/stereo/") + name +
                                                    QLatin1String(ext));
            if (QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

bool PlaySound(const QString& sound, DWORD flags)
{
    const bool wait = (flags & SND_ASYNC) == 0;
    QString file;
    if (flags & SND_ALIAS) {
        file = EventSoundFile(sound);
    } else if (!sound.isEmpty() && QFileInfo(sound).isFile()) {
        file = sound;
    }
    if (file.isEmpty() && !(flags & SND_NODEFAULT))
        file = EventSoundFile(QStringLiteral("SystemDefault"));
    if (file.isEmpty())
        return false;
    return play(file, wait);
}

SoundPlayer SetSoundPlayer(SoundPlayer player)
{
    QMutexLocker lock(&playerLock);
    SoundPlayer old = std::move(installedPlayer());
    installedPlayer() = std::move(player);
    return old;
}

}  // namespace ui
