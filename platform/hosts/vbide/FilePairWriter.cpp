#include "FilePairWriter.h"

#include "com/VbErrors.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

FilePairWriter::RenameFn& renameHook()
{
    static FilePairWriter::RenameFn fn;
    return fn;
}

bool renameFile(const QString& from, const QString& to)
{
    if (renameHook()) return renameHook()(from, to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString realTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) return target;
        return info.symLinkTarget();
    }
    return info.absoluteFilePath();
}

}  // namespace

void FilePairWriter::setRenameHook(RenameFn fn) { renameHook() = std::move(fn); }

void FilePairWriter::write(const std::vector<Target>& targets)
{
    struct Step {
        QString target, companion, aside;
        bool existed = false, replaced = false;
    };
    std::vector<Step> steps;
    for (const Target& t : targets) {
        Step s;
        s.target = realTarget(t.path);
        s.companion = s.target + u".kxnew"_s;
        s.aside = s.target + u".kxold"_s;
        const QFileInfo info(s.target);
        s.existed = info.exists();
        // A file without its owner's write permission is read-only, as the
        // read-only attribute makes it on Windows, whoever runs us.
        if (s.existed
            && (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner)
                || ::access(QFile::encodeName(s.target).constData(), W_OK) != 0))
            throw com::vbError(70);
        if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) throw com::vbError(75);
        steps.push_back(s);
    }
    auto undo = [&] {
        for (Step& s : steps) {
            if (s.replaced) {
                if (s.existed) renameFile(s.aside, s.target);
                else QFile::remove(s.target);
            } else if (s.existed && QFileInfo::exists(s.aside) && !QFileInfo::exists(s.target)) {
                renameFile(s.aside, s.target);
            }
            QFile::remove(s.companion);
        }
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        QFile f(steps[i].companion);
        const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && f.write(targets[i].bytes) == targets[i].bytes.size() && f.flush();
        f.close();
        if (!ok) {
            undo();
            throw com::vbError(75);
        }
        if (steps[i].existed) f.setPermissions(QFileInfo(steps[i].target).permissions());
    }
    for (Step& s : steps) {
        if (s.existed && !renameFile(s.target, s.aside)) {
            undo();
            throw com::vbError(75);
        }
        if (!renameFile(s.companion, s.target)) {
            undo();
            throw com::vbError(75);
        }
        s.replaced = true;
    }
    for (const Step& s : steps)
        if (s.existed) QFile::remove(s.aside);
}

}  // namespace vbide
