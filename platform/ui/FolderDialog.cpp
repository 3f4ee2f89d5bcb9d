#include "FolderDialog.h"
#include "MessageBox.h"
#include "ModalBroker.h"
#include "Window.h"

#include <QFileDialog>

namespace ui {

bool BrowseForFolder(HWND owner, const QString& title, DWORD flags, QString* path)
{
    ModalQuestion q;
    q.kind = ModalKind::Folder;
    q.title = title;
    q.text = title;
    q.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    q.results = {vbOK, vbCancel};
    q.defaultButton = 1;
    q.defaultResult = vbCancel;
    q.style = int(flags);
    ModalAnswer a;
    QString chosen;
    if (ModalBroker::tryAnswer(q, &a)) {
        if (a.result != vbOK) return false;
        chosen = a.text;
    } else {
        chosen = QFileDialog::getExistingDirectory(widgetOf(owner), title, QString(), QFileDialog::ShowDirsOnly);
    }
    // The first NUL ends the path, as a fixed path buffer would.
    const qsizetype nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    if (chosen.isEmpty()) return false;
    if (path) *path = chosen;
    return true;
}

}  // namespace ui
