#pragma once
// ReplaceJournal: the record of a replace (or undo) in progress, kept in a
// file beside the search file ("<search file>.kxjournal"), so that a run cut
// short by a kill or a power loss is known at the next load: the references
// whose values may have reached their hosts come back with the status the
// run gave them, and an undo then restores them.
//
// The journal is a text file: a first line naming the stored search it
// belongs to (its stamp: the search file's checksum and reference count),
// then one line "<record>\t<status>" per outcome, appended and flushed to
// the disk before the call returns (so before the host write it precedes).
// A journal of another stamp belongs to an older version of the search and
// is ignored; a last line cut short by a kill is ignored. Saving the search
// (which then holds every status) removes its journal.
//
// Failure behaviour: open and record raise com::Error (75, with the path)
// when the journal cannot be written: a replace that cannot be journaled
// does not go on. read and remove never raise.
// Concurrency: one thread; one journal per search file at a time.

#include "ReferencesInterface.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace kxlib {

class ReplaceJournal {
public:
    ReplaceJournal() = default;
    ~ReplaceJournal();
    ReplaceJournal(const ReplaceJournal&) = delete;
    ReplaceJournal& operator=(const ReplaceJournal&) = delete;

    // The journal of a search file.
    static QString pathOf(const QString& searchPath);
    // The stamp of a stored search.
    static QString stamp(int32_t checksum, int32_t referenceCount);

    // Starts the journal for a stored search of that stamp; a journal of
    // the same stamp is continued, any other replaced.
    void open(const QString& path, const QString& stamp);
    bool isOpen() const { return m_fd >= 0; }
    // Appends one outcome and flushes it to the disk.
    void record(int32_t reference, ReferenceStatusConstants status);
    void close();

    // The outcomes of a journal of that stamp, in the order recorded; none
    // when there is no such journal.
    static std::vector<std::pair<int32_t, ReferenceStatusConstants>> read(const QString& path, const QString& stamp);
    static void remove(const QString& path);

    // Test seam for runs cut short after their first host writes: armed with
    // n > 0, the n-th record from now fails as a write the disk refused
    // (raising as record does); 0 disarms. One thread, as the journal.
    static void failRecordAt(long n);

private:
    int m_fd = -1;
    QString m_path;
};

}  // namespace kxlib
