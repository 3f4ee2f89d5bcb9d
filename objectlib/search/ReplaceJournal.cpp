#include "ReplaceJournal.h"

#include <com/VbErrors.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kxlib {

namespace {

const QByteArray kHeading = QByteArrayLiteral("Kestrix replace journal\t");

[[noreturn]] void raiseUnwritable(const QString& path)
{
    com::Error e = com::vbError(75);  // Path/File access error
    e.setDescription(QStringLiteral("The replace journal '") + path +
                     QStringLiteral("' cannot be written, so no value was replaced."));
    throw e;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

ReplaceJournal::~ReplaceJournal() { close(); }

QString ReplaceJournal::pathOf(const QString& searchPath) { return searchPath + QStringLiteral(".kxjournal"); }

QString ReplaceJournal::stamp(int32_t checksum, int32_t referenceCount)
{
    return QString::number(checksum) + u' ' + QString::number(referenceCount);
}

void ReplaceJournal::open(const QString& path, const QString& stamp)
{
    close();
    const QByteArray heading = kHeading + stamp.toUtf8() + '\n';
    const QByteArray name = QFile::encodeName(path);
    const bool continued = readAll(path).startsWith(heading);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (continued ? 0 : O_TRUNC), 0666);
    if (fd < 0) raiseUnwritable(path);
    if ((!continued && !writeAll(fd, heading)) || ::fdatasync(fd) != 0) {
        ::close(fd);
        raiseUnwritable(path);
    }
    if (!continued) {
        // The new journal's name reaches the disk with its folder.
        const qsizetype sep = path.lastIndexOf(u'/');
        const int folder =
            sep > 0 ? ::open(QFile::encodeName(path.left(sep)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    m_fd = fd;
    m_path = path;
}

namespace {
long g_failingRecord = 0;  // the record that fails, counted down; 0: none
}  // namespace

void ReplaceJournal::failRecordAt(long n)
{
    g_failingRecord = n > 0 ? n : 0;
}

void ReplaceJournal::record(int32_t reference, ReferenceStatusConstants status)
{
    if (m_fd < 0) return;
    if (g_failingRecord > 0 && --g_failingRecord == 0) raiseUnwritable(m_path);
    const QByteArray line = QByteArray::number(reference) + '\t' + QByteArray::number(int(status)) + '\n';
    // One write of one short line: a kill leaves it whole or cut short.
    if (!writeAll(m_fd, line) || ::fdatasync(m_fd) != 0) raiseUnwritable(m_path);
}

void ReplaceJournal::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::vector<std::pair<int32_t, ReferenceStatusConstants>> ReplaceJournal::read(const QString& path,
                                                                               const QString& stamp)
{
    std::vector<std::pair<int32_t, ReferenceStatusConstants>> outcomes;
    const QByteArray bytes = readAll(path);
    const QByteArray heading = kHeading + stamp.toUtf8() + '\n';
    if (!bytes.startsWith(heading)) return outcomes;
    // Whole lines only: the text after the last line end is a line cut short.
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    const QList<QByteArray> lines = bytes.mid(heading.size(), end - heading.size()).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2) continue;
        bool okRecord = false, okStatus = false;
        const int32_t record = fields[0].toInt(&okRecord);
        const int status = fields[1].toInt(&okStatus);
        if (!okRecord || !okStatus || record < 0) continue;
        if (status != kxReferenceStatusPending && status != kxReferenceStatusCompleted) continue;
        outcomes.emplace_back(record, static_cast<ReferenceStatusConstants>(status));
    }
    return outcomes;
}

void ReplaceJournal::remove(const QString& path) { QFile::remove(path); }

}  // namespace kxlib
