#pragma once
// The password popups of an Access instance ("Password Required" for a
// protected database, "Logon" for a workgroup account): window records of
// the instance (popup, caption, system menu) owned by its main window, with
// a label and an "Edit" child per field, the password field last and with
// ES_PASSWORD, so that a starter finds them as it finds any logon dialog.
//
// The edits take WM_CHAR (backspace removes the last character) and Enter
// (WM_KEYDOWN with VK_RETURN, to an edit or the popup) submits: the popup
// goes and `submit` gets the texts. WM_CLOSE cancels (`submit` is not
// called; `cancel` is). A password is kept only in the popup's memory and
// never becomes a window text. They are popups of the instance (Popups.h):
// they beep with the ".Default" sound and the instance's CBT hooks see
// them; one that a hook refuses counts as cancelled (0 is returned).

#include "os/OsGlobal.h"

#include <QString>
#include <functional>

namespace acc {

struct PopupFields {
    QString name;      // the logon's account name
    QString password;
};

// `withName`: the logon popup (name and password); else the password one.
uintptr_t showPasswordPopup(os::DWORD pid, uintptr_t owner, bool withName, const QString& initialName,
                            std::function<void(const PopupFields&)> submit, std::function<void()> cancel);

}  // namespace acc
