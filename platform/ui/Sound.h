#pragma once
// Sounds: a sound file or one of the system's event sounds, played through
// the desktop's sound player.
//
// PlaySound(file, SND_FILENAME | SND_ASYNC) plays a file and returns at
// once; without SND_ASYNC it returns when the sound has ended. A file that
// does not exist plays the default event sound instead, unless
// SND_NODEFAULT is given. PlaySound(alias, SND_ALIAS | ...) plays an event
// sound by its system name ("SystemAsterisk", "SystemExclamation",
// "SystemHand", "SystemQuestion", "SystemDefault"), taken from the
// freedesktop sound theme (XDG_DATA_DIRS/sounds/freedesktop/stereo).
//
// Failure behaviour: nothing is raised. The result is false when there was
// nothing to play (no file, no theme sound, no player program); sounds are
// never essential. Use from any thread; the player runs as its own process
// (paplay, pw-play or aplay, the first on the PATH), so a long sound never
// blocks the caller of an asynchronous play.

#include "UiGlobal.h"

#include <QString>

#include <functional>

namespace ui {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;

KXUI_API bool PlaySound(const QString& sound, DWORD flags);

// The file that an event sound's system name stands for in the installed
// sound theme; empty when the theme has none.
KXUI_API QString EventSoundFile(const QString& alias);

// Replaces the program that plays a resolved sound file (tests record the
// files instead of playing them); an empty function restores the desktop
// player. Returns the one it replaced. The player gets the file and whether
// to wait for the end, and answers whether it played.
using SoundPlayer = std::function<bool(const QString& file, bool wait)>;
KXUI_API SoundPlayer SetSoundPlayer(SoundPlayer player);

}  // namespace ui
