#include "FilePairWriter.h"

#include "com/VbErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

const char kIntentMagic[] = "KXPAIR 1";

std::atomic<long> g_armed{0};
std::atomic<long> g_steps{0};

// Counts one step that changes a file (and ends the process if it is the
// armed one).
void step()
{
    const long n = ++g_steps;
    if (n == g_armed.load()) ::_exit(FilePairWriter::kFaultExitCode);
}

FilePairWriter::RenameFn& renameHook()
{
    static FilePairWriter::RenameFn fn;
    return fn;
}

bool renameFile(const QString& from, const QString& to)
{
    step();
    if (renameHook()) return renameHook()(from, to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool removeFile(const QString& path)
{
    step();
    return QFile::remove(path);
}

// Writes `bytes` to `path` (in two steps, so that a kill can tear it) and
// flushes it to disk.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qsizetype half = bytes.size() / 2;
    step();
    bool ok = f.write(bytes.constData(), half) == half;
    step();
    ok = ok && f.write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half && f.flush()
        && ::fsync(f.handle()) == 0;
    f.close();
    return ok;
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

// `path` as it is spelled on disk: exactly, else (when `blind`) the one
// entry of its folder that matches without regard to case; empty when none.
QString existing(const QString& path, bool blind = false)
{
    if (QFileInfo::exists(path)) return path;
    if (!blind) return {};
    const QFileInfo info(path);
    QStringList matches;
    for (const QString& e : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0) matches << e;
    return matches.size() == 1 ? info.absolutePath() + u'/' + matches.front() : QString();
}

// The target a leftover of `path` (companion or file moved aside) belongs
// to, spelled as the leftover is.
QString targetOf(const QString& leftover, const QString& suffix)
{
    return leftover.left(leftover.size() - suffix.size());
}

// Undoes an unfinished save of one target: the file moved aside comes back,
// the companion goes.
void rollBack(const QString& path, bool blind)
{
    const QString companion = existing(path + u".kxnew"_s, blind);
    if (!companion.isEmpty()) removeFile(companion);
    const QString aside = existing(path + u".kxold"_s, blind);
    if (!aside.isEmpty()) renameFile(aside, targetOf(aside, u".kxold"_s));
}

// Finishes the save of one target: the companion goes into place, the file
// moved aside goes.
void rollForward(const QString& path)
{
    const QString companion = existing(path + u".kxnew"_s);
    const QString aside = existing(path + u".kxold"_s);
    if (!companion.isEmpty()) {
        if (!renameFile(companion, targetOf(companion, u".kxnew"_s))) return;
    } else if (!aside.isEmpty() && existing(path).isEmpty()) {
        renameFile(aside, targetOf(aside, u".kxold"_s));  // nothing new to put there: keep the old file
        return;
    }
    if (!aside.isEmpty()) removeFile(aside);
}

}  // namespace

FilePairWriter::Lock::Lock(const std::vector<QString>& files)
{
    std::vector<std::pair<QString, QString>> folders;  // folder, the file that named it
    for (const QString& file : files) {
        const QString folder = QFileInfo(realTarget(file)).absolutePath();
        if (std::none_of(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; }))
            folders.emplace_back(folder, file);
    }
    std::sort(folders.begin(), folders.end());
    const auto refuse = [&](const QString& file, const QString& why) {
        for (int fd : m_fds) ::close(fd);
        m_fds.clear();
        throw com::Error(com::vbErrorHResult(75), u"'%1' was not saved: %2."_s.arg(QFileInfo(file).fileName(), why));
    };
    for (const auto& [folder, file] : folders) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) refuse(file, u"its folder cannot be opened"_s);
        m_fds.push_back(fd);
        // Another saver holds it for a compare and a write: a short wait.
        timespec pause{0, 1000000};
        int waited = 0;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A file system without such locks (some network shares): the
            // save goes on with its compare alone, as it did before locks.
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (waited >= kLockWaitMs) refuse(file, u"another program is saving in its folder"_s);
            ::nanosleep(&pause, nullptr);
            ++waited;
        }
    }
}

FilePairWriter::Lock::~Lock()
{
    for (auto it = m_fds.rbegin(); it != m_fds.rend(); ++it) ::close(*it);  // closing lets go of the lock
}

void FilePairWriter::setRenameHook(RenameFn fn) { renameHook() = std::move(fn); }

void FilePairWriter::crashBeforeStep(long n)
{
    g_steps = 0;
    g_armed = n;
}

long FilePairWriter::stepsTaken() { return g_steps.load(); }

void FilePairWriter::recover(const QString& given)
{
    // The leftovers are spelled as the file is on disk; only when the file
    // itself is missing are they looked for without regard to case.
    const QString onDisk = existing(given, true);
    const bool blind = onDisk.isEmpty();
    const QString path = blind ? given : onDisk;
    const QString folder = QFileInfo(path).absolutePath();
    const QString staleIntent = existing(path + u".kxintent.kxnew"_s, blind);
    if (!staleIntent.isEmpty()) removeFile(staleIntent);
    const QString intent = existing(path + u".kxintent"_s, blind);
    if (intent.isEmpty()) {
        rollBack(path, blind);
        return;
    }
    // The intent names the pair's files in its folder, one a line.
    QFile f(intent);
    QStringList names;
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.front() == kIntentMagic) {
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QString name = QFile::decodeName(lines[i]);
                if (name.isEmpty() || name.contains(u'/') || name == u"."_s || name == u".."_s) continue;
                names << name;
            }
        }
    }
    f.close();
    if (names.isEmpty()) {
        rollBack(path, blind);
    } else {
        for (const QString& name : names) rollForward(folder + u'/' + name);
    }
    removeFile(intent);
}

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
    if (steps.empty()) return;
    // The intent lies beside the first target and names the others in its
    // folder; targets in other folders (through links) go without it.
    const QString folder = QFileInfo(steps.front().target).absolutePath();
    bool oneFolder = true;
    for (const Step& s : steps) oneFolder = oneFolder && QFileInfo(s.target).absolutePath() == folder;
    const QString intent = steps.front().target + u".kxintent"_s;
    bool intentWritten = false;
    auto undo = [&] {
        // Undone from here on, even if killed: the intent goes first.
        if (intentWritten) removeFile(intent);
        for (Step& s : steps) {
            if (s.replaced) {
                if (s.existed) renameFile(s.aside, s.target);
                else removeFile(s.target);
            } else if (s.existed && QFileInfo::exists(s.aside) && !QFileInfo::exists(s.target)) {
                renameFile(s.aside, s.target);
            }
            if (QFileInfo::exists(s.companion)) removeFile(s.companion);
        }
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!writeFile(steps[i].companion, targets[i].bytes)) {
            undo();
            throw com::vbError(75);
        }
        if (steps[i].existed) QFile::setPermissions(steps[i].companion, QFileInfo(steps[i].target).permissions());
    }
    if (oneFolder && steps.size() > 1) {
        QByteArray text = kIntentMagic;
        for (const Step& s : steps) text += '\n' + QFile::encodeName(QFileInfo(s.target).fileName());
        const QString partial = intent + u".kxnew"_s;
        if (!writeFile(partial, text + '\n') || !renameFile(partial, intent)) {
            if (QFileInfo::exists(partial)) removeFile(partial);
            undo();
            throw com::vbError(75);
        }
        intentWritten = true;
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
        if (s.existed) removeFile(s.aside);
    if (intentWritten) removeFile(intent);
}

}  // namespace vbide
