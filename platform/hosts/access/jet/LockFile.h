#pragma once
// The companion lock file "<name>.ldb" beside a Jet file. It carries the
// sharing of the file between all its users, in this process and in others:
// a shared open holds a shared flock on it, an exclusive open an exclusive
// one; a shared open of an exclusively held file fails with 3356, an
// exclusive open of a file in use with 3045. It also holds the roster - one
// "computer<TAB>user<TAB>holder" line per connection - and the
// connection-control mark ("#control=1<TAB>computer<TAB>holder<TAB>token":
// new connections refused with 3734); the holder is the connection's
// process as "pid:start time" (a later process given the same id is
// another), the token the connection within it: the mark goes when the
// connection that set it closes, as any connection may lift it (mode 2). The
// file goes when its last user leaves. A LockFile is one connection's hold;
// it releases it (and its roster line) when destroyed. A connection that
// ended without leaving (its process killed) is judged as its flock is:
// an open drops the lines of this computer whose process has ended, and
// every line when no connection holds the file at all, so a mark is
// honoured only while its holder lives. Not thread-safe per object.
// While this code is loaded, the os layer's file probe (os::ProbeFileForInput)
// reports a sharing violation for a Jet file held exclusively.
//
// An Access instance's session: a file that a host instance (a stand-in
// Access) holds exclusively is open to further opens made inside that same
// instance, as Access's own database objects (CurrentDb) belong to the
// session that holds it; such an open takes no hold of its own and adds no
// roster line. Opens from anywhere else are refused as above.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace jet {

struct RosterEntry {
    QString computer;
    QString user;
};

class LockFile {
public:
    // Takes the hold on the lock file of `databasePath` for `user` on this
    // computer; throws 3045, 3356 or 3734 as above. Where the lock file
    // cannot be made (read-only media) a read-only open holds nothing and
    // any other open is refused with 3045.
    static std::unique_ptr<LockFile> acquire(const QString& databasePath, bool exclusive, bool readOnly,
                                             const QString& user);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    static QString pathFor(const QString& databasePath);
    // The roster of a database's lock file (empty when none).
    static QList<RosterEntry> roster(const QString& databasePath);
    // Whether some connection holds the file exclusively (asks without
    // taking a hold).
    static bool heldExclusively(const QString& databasePath);
    // Marks the file: 1 refuses new connections, 2 (or anything else) admits them.
    void setConnectionControl(int mode);
    int connectionControl() const;
    // Adds a roster line for another computer (tests; the application's
    // connection on behalf of a remote user).
    static void addRosterEntry(const QString& databasePath, const RosterEntry& entry);

    static QString computerName();

private:
    LockFile(QString path, int fd, QString line);
    QString m_path;
    int m_fd;
    QString m_line;
    // Names this connection in the mark it sets.
    QString m_token;
    // The host instance whose exclusive hold this is (0: none).
    uint32_t m_instance = 0;
};

}  // namespace jet
