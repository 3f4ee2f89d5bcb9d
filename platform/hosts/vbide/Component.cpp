#include "Component.h"

#include "FilePairWriter.h"
#include "Project.h"
#include "com/VbErrors.h"
#include "registry/Registry.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vbide {

QString Component::name() const
{
    if (source) return source->name();
    return QFileInfo(path).fileName();
}

QString Component::designerId() const
{
    switch (type) {
    case vbext_ct_VBForm: return u"VB.Form"_s;
    case vbext_ct_VBMDIForm: return u"VB.MDIForm"_s;
    case vbext_ct_UserControl: return u"VB.UserControl"_s;
    case vbext_ct_PropPage: return u"VB.PropertyPage"_s;
    case vbext_ct_DocObject: return u"VB.UserDocument"_s;
    case vbext_ct_ActiveXDesigner: {
        const QString id = source && source->root() ? source->root()->type : QString();
        QString progId;
        if (reg::readString(u"HKEY_CLASSES_ROOT\\CLSID\\"_s + id + u"\\ProgID"_s, QString(), &progId) && !progId.isEmpty()) {
            // The version-dependent ProgID names the same class.
            const qsizetype dot = progId.lastIndexOf(u'.');
            if (dot > 0 && progId.count(u'.') > 1) {
                bool numeric = false;
                progId.mid(dot + 1).toInt(&numeric);
                if (numeric) progId.truncate(dot);
            }
            return progId;
        }
        return id;
    }
    default: return {};
    }
}

void Component::rename(const QString& newName)
{
    if (!source || !isVbIdentifier(newName)) throw com::vbError(380);
    if (newName == source->name()) return;
    for (const auto& other : project->components)
        if (other.get() != this && other->name().compare(newName, Qt::CaseInsensitive) == 0) throw com::vbError(380);
    if (type == vbext_ct_UserControl) {
        // Its instances: blocks whose type names a class of this name
        // ("<project>.<name>"; another library's control of the same name
        // cannot be told apart here) in any designer loaded with it.
        const QString suffix = u'.' + source->name();
        QStringList users;
        for (const Project* p : project->siblings()) {
            for (const auto& c : p->components) {
                if (!c->source || c.get() == this) continue;
                for (const SourceFile::Block* b : c->source->blocks()) {
                    if ((c->source->root() && b == &*c->source->root()) || !b->type.endsWith(suffix, Qt::CaseInsensitive)
                        || b->type.startsWith(u"VB."_s, Qt::CaseInsensitive))
                        continue;
                    users << u"%1 (%2)"_s.arg(QFileInfo(c->path).fileName(), b->type);
                    break;
                }
            }
        }
        if (!users.isEmpty())
            throw com::Error(com::vbErrorHResult(380),
                             u"The user control '%1' was not renamed: %2 %3 it, and would no longer load."_s.arg(
                                 source->name(), users.join(u", "_s), users.size() == 1 ? u"holds"_s : u"hold"_s));
    }
    source->renameComponent(newName);
}

void Component::saveAs(const QString& target)
{
    if (!source) throw com::vbError(75);
    if (!kindMatches) throw com::vbError(75);
    // A designer that was not read whole is never written.
    if (!loadError.isEmpty()) throw com::Error(com::vbErrorHResult(75), loadError);
    const QString full = QFileInfo(target).absoluteFilePath();
    const bool same = QFileInfo(full) == QFileInfo(path);
    if (same && !isDirty()) return;
    std::vector<FilePairWriter::Target> files;
    // A renamed startup form: the project file first, so that the pair's
    // intent lies beside it and is found before the project is read.
    std::optional<QByteArray> projectFile;
    if (same && (type == vbext_ct_VBForm || type == vbext_ct_VBMDIForm) && !project->path.isEmpty())
        projectFile = project->startupRenamed(diskName, name());
    if (projectFile) files.push_back({project->path, *projectFile});
    files.push_back({full, source->bytes()});
    QString side;
    if (!sidePath.isEmpty()) {
        side = same ? sidePath : QFileInfo(full).absolutePath() + u'/' + QFileInfo(sidePath).fileName();
        if (!same || sideBytes != sideOriginal) files.push_back({side, sideBytes});
    }
    // Every file compared or written, the side file kept as it is included.
    std::vector<QString> paths{path};
    if (!sidePath.isEmpty()) paths.push_back(sidePath);
    for (const auto& f : files) paths.push_back(f.path);
    const FilePairWriter::Lock lock(paths);
    if (same) {
        // Another writer (a second IDE on the same project) saved since.
        const auto changed = [](const QString& file, const QByteArray& known) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) return QFileInfo::exists(file) || !known.isEmpty();
            return f.readAll() != known;
        };
        QString moved;
        if (changed(path, diskSource)) moved = path;
        else if (!sidePath.isEmpty() && changed(sidePath, sideOriginal)) moved = sidePath;
        else if (projectFile && changed(project->path, project->fileBytes)) moved = project->path;
        if (!moved.isEmpty())
            throw com::Error(com::vbErrorHResult(75),
                             u"'%1' was changed on disk after Visual Basic read it; it was not saved, so that "
                             u"the other change is not lost."_s.arg(QFileInfo(moved).fileName()));
    }
    FilePairWriter::write(files);
    path = full;
    if (!side.isEmpty()) sidePath = side;
    sideOriginal = sideBytes;
    source->markSaved();
    diskSource = source->bytes();
    diskName = name();
    if (projectFile) project->fileBytes = *projectFile;
}

}  // namespace vbide
