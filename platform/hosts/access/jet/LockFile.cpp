#include "LockFile.h"

#include "JetError.h"
#include "os/FileShare.h"
#include "os/HostInstance.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <atomic>
#include <map>
#include <mutex>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jet {

namespace {

const QString kControl = QStringLiteral("#control=1");
// The byte of the line lock (a byte-range lock apart from the sharing flock).
constexpr off_t kLineLockAt = 0x7FFFFFF0;

bool isMark(const QString& line) { return line == kControl || line.startsWith(kControl + QLatin1Char('\t')); }

// The connection a mark names (its fourth field; older marks name none).
QString markConnection(const QString& line) { return line.section(QLatin1Char('\t'), 3, 3); }

// A token of its own for every connection of this process.
QString newConnectionToken()
{
    static std::atomic<quint64> next{1};
    return QString::number(next++);
}

// The identity of a running process: its id and its start time (field 22
// of /proc/<pid>/stat), so that a later process given the same id is not
// taken for it. Empty when there is no such process or it has ended (a
// zombie, whose locks are gone).
QString processStamp(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // The command name (field 2) is in parentheses and may hold blanks.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');  // from field 3, the state
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return {};
    return QString::number(pid) + QLatin1Char(':') + QString::fromLatin1(fields[19]);
}

// This process's stamp (made anew each time: a forked child is another
// process); without /proc its id alone ("pid:").
QString ownStamp()
{
    const QString s = processStamp(::getpid());
    return s.isEmpty() ? QString::number(::getpid()) + QLatin1Char(':') : s;
}

bool stampAlive(const QString& stamp)
{
    const qsizetype colon = stamp.indexOf(QLatin1Char(':'));
    bool ok = false;
    const pid_t pid = pid_t(stamp.left(colon).toLong(&ok));
    if (colon < 0 || !ok || pid <= 0) return true;  // not ours to judge
    if (colon + 1 == stamp.size()) return ::kill(pid, 0) == 0 || errno == EPERM;
    return processStamp(pid) == stamp;
}

// A line left by a connection of this computer whose process has ended
// (killed without leaving). Lines of other computers, and lines without the
// holder's stamp, are judged only by whether anyone holds the file.
bool isStale(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() < 3) return false;
    const QString& computer = isMark(line) ? parts[1] : parts[0];
    if (computer != LockFile::computerName()) return false;
    return !stampAlive(parts[2]);
}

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

// Takes the line lock on `fd` (F_WRLCK, F_RDLCK; waiting for it) or
// releases it (F_UNLCK).
void lineLock(int fd, short type)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kLineLockAt;
    range.l_len = 1;
    fcntl(fd, type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &range);
}

// Runs `body` while holding the file's line lock (a byte-range lock distinct
// from the sharing flock), so that roster rewrites never interleave.
// False when the file cannot be opened (and `body` did not run).
template <class F>
bool withLines(const QString& path, F&& body)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    lineLock(fd, F_WRLCK);
    body();
    lineLock(fd, F_UNLCK);
    ::close(fd);
    return true;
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

// The exclusive holds of host instances: lock file -> instance.
std::mutex g_holdsMutex;
std::map<QString, os::DWORD>& instanceHolds()
{
    static std::map<QString, os::DWORD> holds;
    return holds;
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
    const os::DWORD instance = os::currentHostInstance();
    if (instance != 0) {
        // Inside the instance that holds the file alone: its own session.
        const std::lock_guard<std::mutex> lock(g_holdsMutex);
        const auto held = instanceHolds().find(path);
        if (held != instanceHolds().end() && held->second == instance)
            return std::unique_ptr<LockFile>(new LockFile(QString(), -1, QString()));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Read-only media: the lines can be read, not cleaned.
        for (const QString& l : readLines(path))
            if (isMark(l) && !isStale(l)) throw JetError(3734, databasePath);
        if (readOnly) return std::unique_ptr<LockFile>(new LockFile(QString(), -1, QString()));
        throw JetError(3045, databasePath);
    }
    const QString line = computerName() + QLatin1Char('\t') + user + QLatin1Char('\t') + ownStamp();
    // Every change of the sharing flock is made under the line lock, so that
    // the test for other holders below is never seen by another open.
    int error = 3045;
    withLines(path, [&] {
        error = 0;
        QStringList lines = readLines(path);
        const QStringList before = lines;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // No connection holds the file: every line was left by one that
            // ended without leaving (its process killed).
            lines.clear();
            flock(fd, LOCK_UN);
        } else {
            lines.removeIf(isStale);
        }
        bool marked = false;
        for (const QString& l : lines) marked = marked || isMark(l);
        if (marked) error = 3734;
        else if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) error = exclusive ? 3045 : 3356;
        else lines << line;
        if (lines != before) writeLines(path, lines);
    });
    if (error) {
        ::close(fd);
        throw JetError(error, databasePath);
    }
    std::unique_ptr<LockFile> hold(new LockFile(path, fd, line));
    if (exclusive && instance != 0) {
        const std::lock_guard<std::mutex> lock(g_holdsMutex);
        instanceHolds()[path] = instance;
        hold->m_instance = instance;
    }
    return hold;
}

LockFile::LockFile(QString path, int fd, QString line)
    : m_path(std::move(path)), m_fd(fd), m_line(std::move(line)), m_token(newConnectionToken())
{
}

LockFile::~LockFile()
{
    if (m_fd < 0) return;
    if (m_instance != 0) {
        const std::lock_guard<std::mutex> lock(g_holdsMutex);
        instanceHolds().erase(m_path);
    }
    withLines(m_path, [&] {
        QStringList lines = readLines(m_path);
        lines.removeOne(m_line);
        // A mark this connection set goes with it.
        lines.removeIf([&](const QString& l) { return isMark(l) && markConnection(l) == m_token; });
        // The last user leaves: the mark and the lock file go with it.
        flock(m_fd, LOCK_UN);
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            lines.removeIf(isMark);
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
    // Under the line lock (shared), so that an open testing for other
    // holders is not taken for an exclusive one.
    lineLock(fd, F_RDLCK);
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
        lines.removeIf(isMark);
        if (mode == 1)
            lines.prepend(kControl + QLatin1Char('\t') + computerName() + QLatin1Char('\t') + ownStamp() +
                          QLatin1Char('\t') + m_token);
        writeLines(m_path, lines);
    });
}

int LockFile::connectionControl() const
{
    for (const QString& l : readLines(m_path))
        if (isMark(l)) return 1;
    return 2;
}

void LockFile::addRosterEntry(const QString& databasePath, const RosterEntry& entry)
{
    const QString path = pathFor(databasePath);
    withLines(path, [&] { writeLines(path, readLines(path) << entry.computer + QLatin1Char('\t') + entry.user); });
}

}  // namespace jet
