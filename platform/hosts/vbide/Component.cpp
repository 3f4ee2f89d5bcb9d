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
        if (!moved.isEmpty())
            throw com::Error(com::vbErrorHResult(75),
                             u"'%1' was changed on disk after Visual Basic read it; it was not saved, so that "
                             u"the other change is not lost."_s.arg(QFileInfo(moved).fileName()));
    }
    std::vector<FilePairWriter::Target> files{{full, source->bytes()}};
    QString side;
    if (!sidePath.isEmpty()) {
        side = same ? sidePath : QFileInfo(full).absolutePath() + u'/' + QFileInfo(sidePath).fileName();
        if (!same || sideBytes != sideOriginal) files.push_back({side, sideBytes});
    }
    FilePairWriter::write(files);
    path = full;
    if (!side.isEmpty()) sidePath = side;
    sideOriginal = sideBytes;
    source->markSaved();
    diskSource = source->bytes();
}

}  // namespace vbide
