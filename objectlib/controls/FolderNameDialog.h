#pragma once
// FolderNameDialog: asks the user for a folder with the folder browser (owned
// by hWndOwner, prompt Title, option bits Flags passed on) and hands back
// its path. Interact returns true with Path set when a folder was chosen,
// false with Path unchanged when the user cancelled. Errors are promoted with
// the context FolderNameDialog. UI thread only.

#include <Kxlib.h>

#include <ui/FolderDialog.h>

namespace kxlib {

class KXLIB_API FolderNameDialog {
public:
    ui::HWND hWndOwner() const { return m_owner; }
    void sethWndOwner(ui::HWND owner) { m_owner = owner; }
    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    int32_t Flags() const { return m_flags; }
    void setFlags(int32_t flags) { m_flags = flags; }

    bool Interact(QString& Path);

private:
    ui::HWND m_owner = 0;
    QString m_title;
    int32_t m_flags = int32_t(ui::BIF_RETURNONLYFSDIRS | ui::BIF_NEWDIALOGSTYLE);
};

}  // namespace kxlib
