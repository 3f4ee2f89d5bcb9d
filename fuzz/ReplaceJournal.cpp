// The journal of a replace in progress (read at the next load of its search
// to take back the statuses of references whose values may have reached
// their hosts). Reading never raises; every outcome it gives names a
// reference (0 or above) with the status Pending or Completed, and only a
// journal of the stamp asked for gives any. A journal written afresh with
// those outcomes reads back as the same outcomes.
//
// Input: the stamp to ask for (UTF-8), a NUL, then the journal's bytes.

#include "ObjectLibrary.h"

#include <search/ReplaceJournal.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using kxlib::ReplaceJournal;
    const auto f = kxfuzz::fields(data, size, 2);
    const QString stamp = QString::fromUtf8(f[0]).left(64);
    const QString path = kxfuzz::writeScratch(QStringLiteral("input.kxjournal"), f[1]);
    std::vector<std::pair<int32_t, kxlib::ReferenceStatusConstants>> outcomes;
    try {
        outcomes = ReplaceJournal::read(path, stamp);
    } catch (...) {
        kxfuzz::broken("reading a journal raised");
    }
    for (const auto& [reference, status] : outcomes)
        kxfuzz::expect(reference >= 0 &&
                           (status == kxlib::kxReferenceStatusPending || status == kxlib::kxReferenceStatusCompleted),
                       "a journal gave an outcome that names no reference or status");
    // Written afresh, the outcomes read back as they are.
    if (stamp.contains(u'\n') || stamp.contains(u'\r') || stamp.isEmpty()) return 0;
    const QString fresh = kxfuzz::scratchFolder() + QStringLiteral("/fresh.kxjournal");
    ReplaceJournal::remove(fresh);
    try {
        ReplaceJournal journal;
        journal.open(fresh, stamp);
        for (const auto& [reference, status] : outcomes) journal.record(reference, status);
        journal.close();
    } catch (const com::Error& e) {
        kxfuzz::broken("a journal could not be written", e.description());
    }
    kxfuzz::expect(ReplaceJournal::read(fresh, stamp) == outcomes, "a journal written afresh reads back otherwise");
    ReplaceJournal::remove(fresh);
    return 0;
}
