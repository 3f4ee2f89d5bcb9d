#pragma once
// The popups of an Access instance: window records of the instance (its
// pseudo process and thread), owned by its main window, so that the
// instance's own CBT hooks (ui/WindowHook.h) see them and nothing of the
// product does.
//
// Every popup beeps first with its sound event (beep()), is created (the
// hooks see HCBT_CREATEWND with its creation record) and activated (the
// hooks see HCBT_ACTIVATE). A message popup (messagePopup) is modal: the
// messages posted to it by then run once, as its modal loop would run
// them; a VK_RETURN key press picks its default button and WM_CLOSE its
// Cancel (OK for an OK-only box; a box with neither ignores it). When no
// message answered it, the modal broker asks the question (tests answer
// it; without a screen it takes the default button). A popup that a hook
// refused to create takes its default button: the defaults are the safe
// answers (No, Cancel, OK of a notice).
//
// The sounds: the default value of
// HKEY_CURRENT_USER\AppEvents\Schemes\Apps\.Default\<event>\.Current; an
// empty or missing value is silence. Anything else is played as a sound
// file through ui::PlaySound, asynchronously (a file that does not exist
// plays the desktop's default sound): a beep is what the sound player
// (ui::SetSoundPlayer) is handed.
//
// Used on the instance's thread.

#include "AppState.h"
#include "ui/Window.h"

namespace acc {

// The sound events of message popups, by their icon.
inline const QString kDefaultSound = QStringLiteral(".Default");

// Plays the event's sound when the user's scheme has one.
void beep(const QString& event);

// Makes a popup record of the instance `pid`, owned by `owner`: beeps with
// `event`, creates and activates it. `description` gets the popup styles,
// the owner and the process id; its children are made with `children`
// right after it (before it is activated). 0 when a hook refused it.
uintptr_t createPopup(os::DWORD pid, uintptr_t owner, ui::WindowDescription description, const QString& event,
                      const std::function<void(uintptr_t popup)>& children = {});

// Shows a message popup of the instance and returns the result of the
// button chosen (ui::vbOK …). `buttons` as ui::MsgBox takes them.
int messagePopup(const AppState& state, const QString& text, int buttons,
                 const QString& title = QStringLiteral("Microsoft Access"));

}  // namespace acc
