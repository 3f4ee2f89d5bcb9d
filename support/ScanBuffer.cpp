#include "ScanBuffer.h"

#include "File.h"
#include "FileFormat.h"
#include "TypeLibrary.h"

#include <os/OsGlobal.h>

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>
#include <csignal>
#include <map>
#include <mutex>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zkcom {

namespace ff = fileformat;

namespace {

constexpr char16_t kClass[] = u"ScanBuffer";
using os::ERROR_HANDLE_EOF;  // "Reached the end of the file."

// The holder lock on the region's first byte: F_RDLCK for a holder,
// F_WRLCK while creating or removing. Returns 0 or the errno value.
int lockRegion(int fd, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Whether the object behind fd still carries a name: a region whose last
// holder removed it while this one waited for its lock has none.
bool stillNamed(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// The file behind a shared-memory name (Linux keeps them in /dev/shm).
QByteArray shmFile(const QByteArray& regionName) { return "/dev/shm" + regionName; }

// Gives a named region another name; fails (false) when the new name is
// taken or the names are not files of /dev/shm.
bool renameRegion(const QByteArray& from, const QByteArray& to)
{
    if (::link(shmFile(from).constData(), shmFile(to).constData()) != 0) return false;
    ::unlink(shmFile(from).constData());
    return true;
}

constexpr size_t kLargestSpare = size_t(64) << 20;

// The process's spare region, held (mapped, its holder lock on fd).
struct Spare {
    int fd = -1;
    uint8_t* view = nullptr;
    size_t size = 0;
    QByteArray name;
    size_t used = 0;  // how far it may hold bytes: what is zeroed when it is taken
};

constexpr size_t kFirstPage = 4096;

class SparePool {
public:
    ~SparePool()
    {
        // The process ends: its spare goes with it.
        if (m_spare.fd < 0) return;
        ::munmap(m_spare.view, m_spare.size);
        ::shm_unlink(m_spare.name.constData());
        ::close(m_spare.fd);
    }
    static SparePool& instance()
    {
        static SparePool pool;
        return pool;
    }
    // Takes the spare when it has `size`.
    std::optional<Spare> take(size_t size)
    {
        const std::lock_guard hold(m_lock);
        sweepOnce();
        if (m_spare.fd < 0 || m_spare.size != size) return std::nullopt;
        return std::exchange(m_spare, Spare{});
    }
    // Keeps a region as the spare; false when there is one already (or
    // the region cannot be renamed), and the caller removes it. `high` is
    // how far its creator wrote or read it.
    bool keep(int fd, uint8_t* view, size_t size, const QByteArray& name, size_t high)
    {
        const std::lock_guard hold(m_lock);
        size_t used = std::max(high, kFirstPage);
        if (const auto it = m_extents.find(name); it != m_extents.end()) {
            used = std::max(used, it->second);
            m_extents.erase(it);
        }
        if (m_spare.fd >= 0 || size > kLargestSpare) return false;
        const QByteArray spareName = "/kestrix-scan-spare-" + QByteArray::number(qint64(::getpid()));
        if (!renameRegion(name, spareName)) return false;
        m_spare = Spare{fd, view, size, spareName, std::min(used, size)};
        return true;
    }
    // How far an object of this process that attached to a region wrote or
    // read it, told when it goes.
    void noteExtent(const QByteArray& name, size_t high)
    {
        const std::lock_guard hold(m_lock);
        // Regions made by other processes are never forgotten here: bounded.
        if (m_extents.size() > 4096) m_extents.clear();
        size_t& e = m_extents[name];
        e = std::max(e, high);
    }
    void forget(const QByteArray& name)
    {
        const std::lock_guard hold(m_lock);
        m_extents.erase(name);
    }

private:
    // Spares of processes that are gone (killed) are removed, once.
    void sweepOnce()
    {
        if (m_swept) return;
        m_swept = true;
        QDir shm(QStringLiteral("/dev/shm"));
        for (const QString& entry : shm.entryList({QStringLiteral("kestrix-scan-spare-*")}, QDir::Files | QDir::System)) {
            bool ok = false;
            const qint64 pid = entry.section(u'-', 3).toLongLong(&ok);
            if (!ok || pid <= 0 || pid == ::getpid()) continue;
            if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::shm_unlink(("/" + entry.toLatin1()).constData());
        }
    }

    std::mutex m_lock;
    Spare m_spare;
    std::map<QByteArray, size_t> m_extents;
    bool m_swept = false;
};


}  // namespace

// Reads values from the region at a cursor of its own; the object's position
// moves only when a whole value was read.
class ScanBuffer::RegionSource : public ff::ByteSource {
public:
    RegionSource(const uint8_t* view, size_t size, size_t pos) : m_view(view), m_size(size), m_pos(pos) {}
    void read(uint8_t* dst, size_t n) override
    {
        require(n);
        std::memcpy(dst, m_view + m_pos, n);
        m_pos += n;
    }
    void require(uint64_t n) override
    {
        if (n > m_size - m_pos) ZK_RAISE_WIN32(ERROR_HANDLE_EOF);
    }
    size_t position() const { return m_pos; }

private:
    const uint8_t* m_view;
    size_t m_size;
    size_t m_pos;
};

const com::IID& IScanBuffer::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{75A7B4B7-85B4-44E1-9228-8ABA658ADE93}"));
    return id;
}

const com::CLSID& ScanBuffer::clsid()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{0980FCCE-8C07-4C57-975E-DFB9C708D9A2}"));
    return id;
}

ScanBuffer::ScanBuffer() = default;

ScanBuffer::~ScanBuffer()
{
    // The creator, last to hold its region: the region becomes the spare.
    if (m_created && m_view && m_fd >= 0 && lockRegion(m_fd, F_WRLCK, false) == 0 && stillNamed(m_fd)) {
        if (lockRegion(m_fd, F_RDLCK, false) == 0
            && SparePool::instance().keep(m_fd, m_view, m_size, m_regionName, m_high))
            return;
        SparePool::instance().forget(m_regionName);
    } else if (!m_created && m_view) {
        SparePool::instance().noteExtent(m_regionName, m_high);
    }
    if (m_view) ::munmap(m_view, m_size);
    if (m_fd >= 0) {
        // The last holder (the only one that can turn its shared lock into
        // an exclusive one) removes the name; others leave it to the rest.
        if (lockRegion(m_fd, F_WRLCK, false) == 0 && stillNamed(m_fd)) ::shm_unlink(m_regionName.constData());
        ::close(m_fd);
    }
}

// Letters, digits and "-" stand for themselves; every other UTF-16 code unit
// becomes "_" and four hexadecimal digits, so that different names give
// different region names. A name too long for the file system is replaced by
// its SHA-256 digest.
QByteArray ScanBuffer::regionName(const QString& name)
{
    QByteArray encoded;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-')
            encoded.append(char(u));
        else
            encoded.append('_').append(QByteArray::number(u, 16).rightJustified(4, '0'));
    }
    if (encoded.size() > 200)
        encoded = "h" + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return "/kestrix-scan-" + encoded;
}

void ScanBuffer::requireView()
{
    if (!m_view) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
}

void ScanBuffer::write(const QByteArray& bytes)
{
    const size_t n = size_t(bytes.size());
    if (n > m_size - m_pos) ZK_RAISE_WIN32(os::ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(m_view + m_pos, bytes.constData(), n);
    m_pos += n;
    m_high = std::max(m_high, m_pos);
}

void ScanBuffer::Initialize(const QString& name, int32_t maximumSize)
{
    guard(kClass, u"Initialize", [&] {
        if (m_hasName) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
        // A region without a name could never be shared.
        if (name.isEmpty()) ZK_RAISE(IDS_INVALID_ARGUMENT);
        m_name = name;
        m_hasName = true;
        m_regionName = regionName(name);

        // A spare of the size asked for, under the new name, as new.
        if (maximumSize > 0) {
            if (auto spare = SparePool::instance().take(size_t(maximumSize))) {
                if (renameRegion(spare->name, m_regionName)) {
                    std::memset(spare->view, 0, spare->used);
                    m_fd = spare->fd;
                    m_view = spare->view;
                    m_size = spare->size;
                    m_pos = 0;
                    m_created = true;
                    return;
                }
                ::munmap(spare->view, spare->size);
                ::shm_unlink(spare->name.constData());
                ::close(spare->fd);
            }
        }

        int fd = -1;
        bool created = false;
        size_t size = 0;
        const char* region = m_regionName.constData();
        for (int attempt = 0; fd < 0; ++attempt) {
            if (attempt >= 100) ZK_RAISE_ERRNO(EAGAIN);
            fd = ::shm_open(region, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                created = true;
                // Exclusive until the region has its size, so that nobody
                // attaches to an empty region or takes it for abandoned.
                if (int err = lockRegion(fd, F_WRLCK, true)) {
                    ::close(fd);
                    ZK_RAISE_ERRNO(err);
                }
                if (!stillNamed(fd)) {  // removed as abandoned before the lock
                    ::close(fd);
                    fd = -1;
                }
                continue;
            }
            if (errno != EEXIST) ZK_RAISE_ERRNO(errno);
            fd = ::shm_open(region, O_RDWR, 0);
            if (fd < 0) {
                // Removed between the two calls: try to create it again.
                if (errno != ENOENT) ZK_RAISE_ERRNO(errno);
                continue;
            }
            if (lockRegion(fd, F_WRLCK, false) == 0) {
                // Nobody holds the region: every holder is gone (killed
                // without a chance to remove it). Remove it and start anew.
                if (stillNamed(fd)) ::shm_unlink(region);
                ::close(fd);
                fd = -1;
                continue;
            }
            // Held: become one more holder (waiting while a creator sets
            // the size or a last holder removes the region).
            if (int err = lockRegion(fd, F_RDLCK, true)) {
                ::close(fd);
                ZK_RAISE_ERRNO(err);
            }
            if (!stillNamed(fd)) {
                ::close(fd);
                fd = -1;
            }
        }

        try {
            if (created) {
                if (maximumSize <= 0) ZK_RAISE_WIN32(os::ERROR_INVALID_PARAMETER);
                // Reserve the memory now, so that a region the system cannot
                // hold fails here and not on first touch.
                if (int err = ::posix_fallocate(fd, 0, off_t(maximumSize))) ZK_RAISE_ERRNO(err);
                size = size_t(maximumSize);
                if (int err = lockRegion(fd, F_RDLCK, false)) ZK_RAISE_ERRNO(err);
            } else {
                struct stat st;
                if (::fstat(fd, &st) != 0) ZK_RAISE_ERRNO(errno);
                size = size_t(st.st_size);
                if (size == 0) ZK_RAISE_WIN32(os::ERROR_INVALID_PARAMETER);
            }
            void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view == MAP_FAILED) ZK_RAISE_ERRNO(errno);
            m_view = static_cast<uint8_t*>(view);
        } catch (...) {
            // A region this call created goes again; one it attached to is
            // left to its other holders.
            if (created && stillNamed(fd)) ::shm_unlink(region);
            ::close(fd);
            throw;
        }
        m_fd = fd;
        m_size = size;
        m_pos = 0;
        m_created = created;
    });
}

void ScanBuffer::Rewind() { m_pos = 0; }

void ScanBuffer::PutPackedInteger(int16_t& value)
{
    guard(kClass, u"PutPackedInteger", [&] {
        requireView();
        QByteArray bytes;
        if (!ff::putPackedInteger(bytes, value)) ZK_RAISE(IDS_INVALID_ARGUMENT);
        write(bytes);
    });
}

void ScanBuffer::PutPackedLong(int32_t& value)
{
    guard(kClass, u"PutPackedLong", [&] {
        requireView();
        QByteArray bytes;
        if (!ff::putPackedLong(bytes, value)) ZK_RAISE(IDS_INVALID_ARGUMENT);
        write(bytes);
    });
}

void ScanBuffer::PutBoolean(bool& value)
{
    guard(kClass, u"PutBoolean", [&] {
        requireView();
        QByteArray bytes;
        ff::putBoolean(bytes, value ? com::VARIANT_TRUE : com::VARIANT_FALSE);
        write(bytes);
    });
}

void ScanBuffer::PutDouble(double& value)
{
    guard(kClass, u"PutDouble", [&] {
        requireView();
        QByteArray bytes;
        ff::putDouble(bytes, value);
        write(bytes);
    });
}

void ScanBuffer::PutInteger(int16_t& value)
{
    guard(kClass, u"PutInteger", [&] {
        requireView();
        QByteArray bytes;
        ff::putInteger(bytes, value);
        write(bytes);
    });
}

void ScanBuffer::PutLong(int32_t& value)
{
    guard(kClass, u"PutLong", [&] {
        requireView();
        QByteArray bytes;
        ff::putLong(bytes, value);
        write(bytes);
    });
}

void ScanBuffer::PutString(QString& value)
{
    guard(kClass, u"PutString", [&] {
        requireView();
        QByteArray bytes;
        if (!ff::putString(bytes, value)) ZK_RAISE(IDS_INVALID_ARGUMENT);
        write(bytes);
    });
}

void ScanBuffer::PutByte(uint8_t& value)
{
    guard(kClass, u"PutByte", [&] {
        requireView();
        QByteArray bytes;
        ff::putByte(bytes, value);
        write(bytes);
    });
}

void ScanBuffer::PutSingle(float& value)
{
    guard(kClass, u"PutSingle", [&] {
        requireView();
        QByteArray bytes;
        ff::putSingle(bytes, value);
        write(bytes);
    });
}

// Runs one decoder at the position and moves the position past what it read.
#define ZK_SCAN_GET(method, expr)                                  \
    return guard(kClass, method, [&] {                              \
        requireView();                                              \
        RegionSource in(m_view, m_size, m_pos);                     \
        auto value = (expr);                                        \
        m_pos = in.position();                                      \
        m_high = std::max(m_high, m_pos);                           \
        return value;                                               \
    })

bool ScanBuffer::GetBoolean() { ZK_SCAN_GET(u"GetBoolean", ff::getBoolean(in) != 0); }
double ScanBuffer::GetDouble() { ZK_SCAN_GET(u"GetDouble", ff::getDouble(in)); }
int16_t ScanBuffer::GetInteger() { ZK_SCAN_GET(u"GetInteger", ff::getInteger(in)); }
int32_t ScanBuffer::GetLong() { ZK_SCAN_GET(u"GetLong", ff::getLong(in)); }
int16_t ScanBuffer::GetPackedInteger() { ZK_SCAN_GET(u"GetPackedInteger", ff::getPackedInteger(in)); }
int32_t ScanBuffer::GetPackedLong() { ZK_SCAN_GET(u"GetPackedLong", ff::getPackedLong(in)); }
QString ScanBuffer::GetString() { ZK_SCAN_GET(u"GetString", ff::getString(in)); }
uint8_t ScanBuffer::GetByte() { ZK_SCAN_GET(u"GetByte", ff::getByte(in)); }
float ScanBuffer::GetSingle() { ZK_SCAN_GET(u"GetSingle", ff::getSingle(in)); }

#undef ZK_SCAN_GET

const com::InterfaceDescription& ScanBuffer::dispatchTable()
{
    using namespace Qt::StringLiterals;
    // The one interface of the library that is not marked nonextensible.
    static const auto table =
        com::InterfaceTable<IScanBuffer>(u"IScanBuffer"_s, u"IScanBuffer Interface"_s,
                                         com::TYPEFLAG_FDUAL | com::TYPEFLAG_FOLEAUTOMATION |
                                             com::TYPEFLAG_FDISPATCHABLE)
            .library(&typeLibrary)
            .method(u"PutPackedInteger"_s, 1, &IScanBuffer::PutPackedInteger, {"Value"}).help(u"PutPackedInteger"_s)
            .method(u"PutPackedLong"_s, 2, &IScanBuffer::PutPackedLong, {"Value"}).help(u"PutPackedLong"_s)
            .method(u"GetBoolean"_s, 3, &IScanBuffer::GetBoolean).help(u"GetBoolean"_s)
            .method(u"GetDouble"_s, 4, &IScanBuffer::GetDouble)
            .help(u"Reads the next 8 bytes and returns a double precision floating point value."_s)
            .method(u"GetInteger"_s, 5, &IScanBuffer::GetInteger)
            .help(u"Reads the next 2 bytes and returns a short integer value."_s)
            .method(u"GetLong"_s, 6, &IScanBuffer::GetLong)
            .help(u"Reads the next 4 bytes and returns a long integer value."_s)
            .method(u"GetPackedInteger"_s, 7, &IScanBuffer::GetPackedInteger).help(u"GetPackedInteger"_s)
            .method(u"GetPackedLong"_s, 8, &IScanBuffer::GetPackedLong).help(u"GetPackedLong"_s)
            .method(u"GetString"_s, 9, &IScanBuffer::GetString).help(u"GetString"_s)
            .method(u"Initialize"_s, 10, &IScanBuffer::Initialize, {"Name", "MaximumSize"}).help(u"Initialize"_s)
            .method(u"PutBoolean"_s, 11, &IScanBuffer::PutBoolean, {"Value"}).help(u"PutBoolean"_s)
            .method(u"PutDouble"_s, 12, &IScanBuffer::PutDouble, {"Value"}).help(u"PutDouble"_s)
            .method(u"PutInteger"_s, 13, &IScanBuffer::PutInteger, {"Value"}).help(u"PutInteger"_s)
            .method(u"PutLong"_s, 14, &IScanBuffer::PutLong, {"Value"}).help(u"PutLong"_s)
            .method(u"PutString"_s, 15, &IScanBuffer::PutString, {"Value"}).help(u"PutString"_s)
            .method(u"GetByte"_s, 16, &IScanBuffer::GetByte).help(u"Reads the next byte and returns a Byte value."_s)
            .method(u"PutByte"_s, 17, &IScanBuffer::PutByte, {"Value"}).help(u"PutByte"_s)
            .method(u"PutSingle"_s, 18, &IScanBuffer::PutSingle, {"Value"}).help(u"PutSingle"_s)
            .method(u"GetSingle"_s, 19, &IScanBuffer::GetSingle)
            .help(u"Reads the next 4 bytes and returns a single precision floating point value."_s)
            .method(u"Rewind"_s, 20, &IScanBuffer::Rewind).help(u"Rewind"_s);
    return table;
}

ZKCOM_CLASS(ScanBuffer, "Apartment")

}  // namespace zkcom
