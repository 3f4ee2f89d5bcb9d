#include "ui/Sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace ui;

namespace {

// A sound theme and a sound file in a temporary folder, and a player that
// records what it was asked to play.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldDirs = qgetenv("XDG_DATA_DIRS");
        oldHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", dir.filePath("share").toUtf8());
        qunsetenv("XDG_DATA_HOME");
        QDir().mkpath(dir.filePath("share/sounds/freedesktop/stereo"));
        previous = SetSoundPlayer([this](const QString& file, bool wait) {
            played.push_back({file, wait});
            return true;
        });
    }
    void TearDown() override
    {
        SetSoundPlayer(previous);
        qputenv("XDG_DATA_DIRS", oldDirs);
        if (oldHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldHome);
    }
    QString touch(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        return path;
    }
    QString themeFile(const char* name) { return touch(QStringLiteral("share/sounds/freedesktop/stereo/") + name); }

    struct Played {
        QString file;
        bool wait;
    };
    QTemporaryDir dir;
    QByteArray oldDirs, oldHome;
    SoundPlayer previous;
    std::vector<Played> played;
};

}  // namespace

TEST_F(SoundTest, FilesAliasesAndTheDefaultSound)
{
    const QString wav = touch("Chord.wav");
    const QString info = themeFile("dialog-information.oga");
    const QString bell = themeFile("bell.oga");
    const QString missing = dir.filePath("Missing.wav");

    struct Case {
        const char* what;
        QString sound;
        DWORD flags;
        QString expected;  // empty: nothing played
        bool wait;
    } cases[] = {
        {"existing file, asynchronous", wav, SND_FILENAME | SND_ASYNC, wav, false},
        {"existing file, synchronous", wav, SND_FILENAME, wav, true},
        {"missing file plays the default", missing, SND_FILENAME | SND_ASYNC, bell, false},
        {"missing file without default", missing, SND_FILENAME | SND_ASYNC | SND_NODEFAULT, {}, false},
        {"event sound by its system name", "SystemAsterisk", SND_ALIAS | SND_ASYNC, info, false},
        {"system names ignore case", "systemasterisk", SND_ALIAS | SND_ASYNC, info, false},
        {"unknown name plays the default", "NoSuchEvent", SND_ALIAS | SND_ASYNC, bell, false},
        {"theme without that sound", "SystemHand", SND_ALIAS | SND_NODEFAULT, {}, false},
    };
    for (const Case& c : cases) {
        played.clear();
        const bool result = PlaySound(c.sound, c.flags);
        EXPECT_EQ(result, !c.expected.isEmpty()) << c.what;
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(played.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(played.size(), 1u) << c.what;
        EXPECT_EQ(played[0].file, c.expected) << c.what;
        EXPECT_EQ(played[0].wait, c.wait) << c.what;
    }
}

TEST_F(SoundTest, WithoutAnyThemeNothingPlaysAndNothingFails)
{
    EXPECT_FALSE(PlaySound(QStringLiteral("SystemAsterisk"), SND_ALIAS | SND_ASYNC));
    EXPECT_FALSE(PlaySound(dir.filePath("none.wav"), SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(EventSoundFile(QStringLiteral("SystemAsterisk")).isEmpty());
}

TEST_F(SoundTest, TheUsersDataFolderComesBeforeTheSystemFolders)
{
    themeFile("dialog-warning.oga");
    QDir().mkpath(dir.filePath("home/sounds/freedesktop/stereo"));
    const QString own = touch("home/sounds/freedesktop/stereo/dialog-warning.wav");
    qputenv("XDG_DATA_HOME", dir.filePath("home").toUtf8());
    EXPECT_EQ(EventSoundFile(QStringLiteral("SystemExclamation")), own);
}
