#pragma once
// Writes a set of files (a source file and its side file) so that they
// change together or not at all, even when the process is killed midway.
//
// Every target must be writable before anything is written: an existing
// read-only file (no owner write permission, or not writable by us) raises
// VB error 70 ("Permission denied"), a missing or unwritable folder 75. A
// symbolic link is written through to its target.
//
// The steps, for targets T1..Tn:
//   1. each new content goes to its companion "<T>.kxnew", flushed to disk;
//   2. an intent file "<T1>.kxintent" naming every target is written (as
//      "<T1>.kxintent.kxnew", then renamed) — from here on the new pair
//      wins;
//   3. per target: the old file is moved aside to "<T>.kxold", the
//      companion renamed into place;
//   4. the files moved aside are removed, then the intent file.
// When a step fails in the process, the targets already replaced get their
// old files back, the companions and the intent file are removed, so the
// pair stays as it was; the error is 75.
//
// recover(T) puts a pair that a killed save left behind back together, and
// is called before a component's files are read: with an intent file for
// T, the save is finished (every companion that is still there goes into
// place, the files moved aside and the intent file are removed); without
// one, it is undone (a file moved aside comes back in place of what stands
// there, companions are removed). Either way every target has its file and
// the targets are all old or all new. The names are matched exactly or,
// failing that, without regard to case.
//
// Kill tests: every step that changes a file (a write, a rename, a removal)
// is counted; crashBeforeStep(n) ends the process with _exit(kFaultExitCode)
// just before the n-th, as a kill at that instant would. The rename step
// can be replaced for tests (setRenameHook). Not thread-safe.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace vbide {

class FilePairWriter {
public:
    struct Target {
        QString path;
        QByteArray bytes;
    };

    // Throws com::Error 70 or 75 as described above.
    static void write(const std::vector<Target>& targets);

    // Finishes or undoes a save of the pair whose first target is `path`,
    // or that `path` belongs to (see above). Never throws; a step that fails
    // leaves the files for the next recover.
    static void recover(const QString& path);

    // Replaces the renaming of files (from, to) → success; null restores it.
    using RenameFn = std::function<bool(const QString& from, const QString& to)>;
    static void setRenameHook(RenameFn fn);

    // An exclusive advisory lock (flock) on the folder of each of `files`
    // (through links), held for its lifetime: what a save compares and then
    // writes is one step against every other process that saves there the
    // same way (a second IDE on the same project). The folders are locked
    // in one order, so that two savers never wait for each other. Nothing
    // is created on disk. A folder still locked by another process after
    // kLockWaitMs, or one that cannot be opened, raises 75 naming the file,
    // nothing locked; on a file system that has no such locks (some
    // network shares) the folder is not locked. Locks of one process on one folder exclude each other
    // too; a lock is never taken twice at once by one thread.
    class Lock {
    public:
        explicit Lock(const std::vector<QString>& files);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::vector<int> m_fds;
    };
    static constexpr int kLockWaitMs = 30000;

    static constexpr int kFaultExitCode = 77;
    // Arms the kill seam (0 disarms) and resets the count of steps.
    static void crashBeforeStep(long n);
    // The steps counted since the last crashBeforeStep.
    static long stepsTaken();
};

}  // namespace vbide
