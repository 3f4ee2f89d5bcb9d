#include "FolderNameDialog.h"

#include <zkhandler.h>

namespace kxlib {

bool FolderNameDialog::Interact(QString& Path)
{
    return zkhandler::guard(u"FolderNameDialog", u"Interact", [&] {
        return ui::BrowseForFolder(m_owner, m_title, ui::DWORD(m_flags), &Path);
    });
}

}  // namespace kxlib
