#pragma once
// Writes a set of files (a source file and its side file) so that they
// change together or not at all.
//
// Every target must be writable before anything is written: an existing
// read-only file (no owner write permission, or not writable by us) raises
// VB error 70 ("Permission denied"), a missing or unwritable folder 75. A symbolic link is written through to its target. Each new
// content goes to a companion file beside its target first; then each
// target is moved aside and its companion renamed into place. When a step
// fails, the targets already replaced get their old files back and the
// companions are removed, so the pair stays as it was; the error is 75.
//
// The rename step can be replaced for tests (setRenameHook). Not thread-safe.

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

    // Replaces the renaming of files (from, to) → success; null restores it.
    using RenameFn = std::function<bool(const QString& from, const QString& to)>;
    static void setRenameHook(RenameFn fn);
};

}  // namespace vbide
