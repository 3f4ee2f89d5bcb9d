#include "FolderDialog.h"
#include "MessageBox.h"
#include "ModalBroker.h"
#include "Window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ui {

namespace {

// The browser: the caller's prompt above a tree of the folders (from the
// file system's root, the home folder selected), OK (the default button)
// and Cancel below.
QString showFolderBrowser(QWidget* owner, const QString& prompt)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dlgBrowseForFolder"));
    dialog.setWindowTitle(QStringLiteral("Browse for Folder"));
    auto* column = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("lblPrompt"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    QFileSystemModel model;
    model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model.setRootPath(QDir::rootPath());
    auto* tree = new QTreeView(&dialog);
    tree->setObjectName(QStringLiteral("tvwFolders"));
    tree->setModel(&model);
    tree->setHeaderHidden(true);
    for (int c = 1; c < model.columnCount(); ++c) tree->hideColumn(c);
    tree->setRootIndex(model.index(QDir::rootPath()));
    const QModelIndex home = model.index(QDir::homePath());
    tree->setCurrentIndex(home);
    tree->scrollTo(home);
    column->addWidget(tree, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog.resize(320, 360);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return model.filePath(tree->currentIndex());
}

}  // namespace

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
        chosen = showFolderBrowser(widgetOf(owner), title);
    }
    // The first NUL ends the path, as a fixed path buffer would.
    const qsizetype nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    if (chosen.isEmpty()) return false;
    if (path) *path = chosen;
    return true;
}

}  // namespace ui
