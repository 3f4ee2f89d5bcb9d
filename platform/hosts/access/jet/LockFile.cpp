#include "LockFile.h"

#include "JetError.h"
#include "os/FileShare.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jet {

namespace {

const QString kControl = QStringLiteral("#control=1");

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(lines.isEmpty() ? QByteArray() : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// Runs `body` while holding the file's line lock (a byte-range lock distinct
// from the sharing flock), so that roster rewrites never interleave.
template <class F>
void withLines(const QString& path, F&& body)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0x7FFFFFF0;
    range.l_len = 1;
    fcntl(fd, F_OFD_SETLKW, &range);
    body();
    range.l_type = F_UNLCK;
    fcntl(fd, F_OFD_SETLK, &range);
    ::close(fd);
}

// The probe of the os layer: a Jet file (by its name) whose lock file some
// connection holds exclusively cannot be opened by others (error 70). Only
// the file names that Jet gives its files count, so that another file of
// the same base name beside the database is not taken for it.
bool heldByJet(const QString& path)
{
    static const QStringList suffixes = {QStringLiteral("mdb"), QStringLiteral("mde"), QStringLiteral("adp"),
                                         QStringLiteral("ade"), QStringLiteral("mdw")};
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive) && LockFile::heldExclusively(path);
}

// Installed while this code is loaded: removed before the library goes.
struct ProbeRegistration {
    ProbeRegistration() { os::AddExclusiveHoldCheck(&heldByJet); }
    ~ProbeRegistration() { os::RemoveExclusiveHoldCheck(&heldByJet); }
} probeRegistration;

}  // namespace

QString LockFile::pathFor(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".ldb"));
}

QString LockFile::computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("LOCALHOST") : name.toUpper();
}

std::unique_ptr<LockFile> LockFile::acquire(const QString& databasePath, bool exclusive, bool readOnly,
                                            const QString& user)
{
    const QString path = pathFor(databasePath);
    if (readLines(path).contains(kControl)) throw JetError(3734, databasePath);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (readOnly) return std::unique_ptr<LockFile>(new LockFile(QString(), -1, QString()));
        throw JetError(3045, databasePath);
    }
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        throw JetError(exclusive ? 3045 : 3356, databasePath);
    }
    const QString line = computerName() + QLatin1Char('\t') + user;
    withLines(path, [&] { writeLines(path, readLines(path) << line); });
    return std::unique_ptr<LockFile>(new LockFile(path, fd, line));
}

LockFile::~LockFile()
{
    if (m_fd < 0) return;
    withLines(m_path, [&] {
        QStringList lines = readLines(m_path);
        lines.removeOne(m_line);
        // The last user leaves: the mark and the lock file go with it.
        flock(m_fd, LOCK_UN);
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            lines.removeAll(kControl);
            bool others = false;
            for (const QString& l : lines) others = others || !l.startsWith(QLatin1Char('#'));
            if (!others) {
                QFile::remove(m_path);
                return;
            }
        }
        writeLines(m_path, lines);
    });
    ::close(m_fd);
}

QList<RosterEntry> LockFile::roster(const QString& databasePath)
{
    QList<RosterEntry> out;
    for (const QString& line : readLines(pathFor(databasePath))) {
        if (line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        out << RosterEntry{parts.value(0), parts.value(1)};
    }
    return out;
}

bool LockFile::heldExclusively(const QString& databasePath)
{
    const QString path = pathFor(databasePath);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

void LockFile::setConnectionControl(int mode)
{
    if (m_fd < 0) return;
    withLines(m_path, [&] {
        QStringList lines = readLines(m_path);
        lines.removeAll(kControl);
        if (mode == 1) lines.prepend(kControl);
        writeLines(m_path, lines);
    });
}

int LockFile::connectionControl() const
{
    return readLines(m_path).contains(kControl) ? 1 : 2;
}

void LockFile::addRosterEntry(const QString& databasePath, const RosterEntry& entry)
{
    const QString path = pathFor(databasePath);
    withLines(path, [&] { writeLines(path, readLines(path) << entry.computer + QLatin1Char('\t') + entry.user); });
}

}  // namespace jet
