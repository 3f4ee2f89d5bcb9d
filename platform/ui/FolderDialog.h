#pragma once
// The folder browser, answered through the modal broker (ModalKind::Folder):
// a responder answers vbOK with the chosen folder in `text`, or vbCancel.
// Without a responder and with a screen, the "Browse for Folder" window
// (owned by the owner window when given): `title` is the prompt above its
// tree of folders, OK the default button; headless: Cancel.
// Returns true with *path set when a folder was chosen; an answer without a
// path counts as a cancel. *path is unchanged otherwise.

#include "UiGlobal.h"
#include <QString>

namespace ui {

constexpr DWORD BIF_RETURNONLYFSDIRS = 0x0001;
constexpr DWORD BIF_NEWDIALOGSTYLE = 0x0040;

KXUI_API bool BrowseForFolder(HWND owner, const QString& title, DWORD flags, QString* path);

}  // namespace ui
