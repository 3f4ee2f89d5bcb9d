/*
 * The constructor does the shared work of the task dialogs: it sets the window icon and adds three
 * buttons, each bound to a pure virtual click method that the derived dialog supplies.
 */
#include "SearchTaskDialog.h"

#include "../../controls/CommandButton.h"
#include "../../resources/LibraryPicture.h"

namespace kxlib {

SearchTaskDialog::SearchTaskDialog(const QString& formName, const QString& caption, int32_t topic)
    : WorkspaceDialog(formName, caption, topic)
{
    // An icon that cannot be loaded is not fatal: the com::Error ends here and the dialog is built
    // without it.
    try {
        setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconSearch, ui::vbResIcon))));
    } catch (const com::Error&) {
    }
    // The lambdas defer the virtual call until a click; called from this constructor, it would
    // reach a pure virtual.
    m_start = addPictureButton(QStringLiteral("cmdStart"), kBitmapStart, QStringLiteral(">"), QStringLiteral("Start"),
                               [this] { cmdStart_Click(); });
    m_pause = addPictureButton(QStringLiteral("cmdPause"), kBitmapPause, QStringLiteral("||"), QStringLiteral("Pause"),
                               [this] { cmdPause_Click(); });
    m_stop = addPictureButton(QStringLiteral("cmdStop"), kBitmapStop, QStringLiteral("[]"), QStringLiteral("Stop"),
                              [this] { cmdStop_Click(); });
    m_pause->setEnabledFlag(false);
    m_stop->setEnabledFlag(false);
    // Enter starts the task, as the bold Start says.
    setDefaultButton(m_start);
}

SearchTaskDialog::~SearchTaskDialog() = default;

}  // namespace kxlib
