#include "FileDialog.h"

#include <QStandardPaths>

#include "MessageBox.h"
#include "ModalBroker.h"
#include "Window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

QList<FileFilter> FileDialogRequest::parseFilter(const QString& text, QChar separator)
{
    const QStringList parts = text.split(separator);
    QList<FileFilter> out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;  // the closing empty pair
        out.append({parts[i], parts[i + 1]});
    }
    return out;
}

namespace {

// Where the dialog starts: the request's folder, else the user's documents
// folder (the home folder when there is none), never the folder the program
// happened to be started from.
QString startFolder(const FileDialogRequest& r)
{
    if (!r.initialFolder.isEmpty()) return r.initialFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The chosen path as a full path (a relative one counts from the folder the
// dialog started in), with the default extension added where the name has
// none.
QString finishPath(const FileDialogRequest& r, QString path)
{
    if (QFileInfo(path).isRelative()) path = QDir(startFolder(r)).absoluteFilePath(path);
    const QString name = QFileInfo(path).fileName();
    if (!r.defaultExtension.isEmpty() && !name.isEmpty() && !name.contains(QLatin1Char('.')))
        path += QLatin1Char('.') + r.defaultExtension;
    return path;
}

void settle(FileDialogRequest& r, const QString& path, int filterIndex)
{
    r.fileName = path;
    if (filterIndex > 0 && filterIndex <= r.filters.size()) r.filterIndex = filterIndex;
    const QString suffix = QFileInfo(path).suffix();
    if (!r.defaultExtension.isEmpty() && suffix.compare(r.defaultExtension, Qt::CaseInsensitive) != 0)
        r.flags |= OFN_EXTENSIONDIFFERENT;
    else
        r.flags &= ~OFN_EXTENSIONDIFFERENT;
}

// "Description (*.a *.b)": Qt reads the patterns from the last parentheses.
// A description that already ends with its patterns (as "HTML Files
// (*.htm)" does) keeps its text and gets them once, space-separated.
QString qtFilter(const FileFilter& f)
{
    QString patterns = f.patterns;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = f.description;
    for (const QString& shown : {f.patterns, patterns}) {
        const QString tail = QStringLiteral("(") + shown + QLatin1Char(')');
        if (description.endsWith(tail)) {
            description.chop(tail.size());
            description = description.trimmed();
            break;
        }
    }
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

}  // namespace

bool GetFileName(FileDialogRequest& request)
{
    if (request.flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return false;

    ModalQuestion q;
    q.kind = request.save ? ModalKind::SaveFile : ModalKind::OpenFile;
    q.title = !request.title.isEmpty() ? request.title
                                       : request.save ? QStringLiteral("Save As") : QStringLiteral("Open");
    q.buttons = {request.save ? QStringLiteral("Save") : QStringLiteral("Open"), QStringLiteral("Cancel")};
    q.results = {vbOK, vbCancel};
    q.defaultButton = 0;
    q.defaultResult = vbOK;
    q.defaultText = request.fileName;
    q.fileRequest = &request;

    ModalAnswer a;
    if (ModalBroker::tryAnswer(q, &a)) {
        if (a.result != vbOK || a.text.isEmpty()) return false;
        settle(request, finishPath(request, a.text), a.filterIndex);
        return true;
    }

    QFileDialog dlg(widgetOf(request.owner), q.title, startFolder(request));
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save) dlg.setFileMode(QFileDialog::AnyFile);
    else if (request.flags & OFN_ALLOWMULTISELECT) dlg.setFileMode(QFileDialog::ExistingFiles);
    else if (request.flags & OFN_FILEMUSTEXIST) dlg.setFileMode(QFileDialog::ExistingFile);
    else dlg.setFileMode(QFileDialog::AnyFile);
    if (!(request.flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const FileFilter& f : request.filters) filters.append(qtFilter(f));
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dlg.selectNameFilter(filters[index - 1]);
    }
    dlg.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty()) dlg.selectFile(request.fileName);
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return false;
    const QString path = chosen.size() > 1 ? QFileInfo(chosen.first()).absolutePath() : chosen.first();
    settle(request, path, int(filters.indexOf(dlg.selectedNameFilter())) + 1);
    return true;
}

}  // namespace ui
