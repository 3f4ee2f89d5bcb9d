// Search: the search file. After the file's own framing (type "Search",
// format "4.0") it holds the offset of the data section, the header section
// (flags, both criteria records, the run's times and counts) and at that
// offset the data section: a string table and the references section.

#include "Search.h"

#include "../projects/ObjectCache.h"
#include "References.h"
#include "ReplaceJournal.h"

#include "../Object.h"
#include "../problems/DocumentProblems.h"

#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <support/RecordReader.h>
#include <zkhandler.h>

#include <QFileInfo>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"Search";
const QString kTypeName = QStringLiteral("Search");

template <class P, class... A>
void logProblem(A&&... args)
{
    auto problem = make<P>();
    problem->Initialize(std::forward<A>(args)...);
    bool retry = false;
    zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), QStringLiteral("kxlib"), kClass.toString(),
                          QStringLiteral("Load"), false, retry);
}

// Puts a file back to idle after a failure, whatever that step raises.
void idle(zkcom::File* file)
{
    try {
        if (file && file->Mode() != zkcom::zkFileModeIdle) file->putMode(zkcom::zkFileModeIdle);
    } catch (...) {
    }
}

}  // namespace

void Search::Save()
{
    zkhandler::guard(kClass, u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!IsDirty()) return;
        if (!isLive()) zkhandler::RaiseInvalidState();
        // Whatever section is not in memory is read first, so that the
        // rewrite keeps it. When that fails (the file is of another type or
        // format, its problem logged), the save goes on with what is in
        // memory.
        if (m_file->Exists()) load(false);
        try {
            m_file->putType(m_objectType->Name());
            m_file->putFormat(m_objectType->FileFormat());
            m_file->putMode(zkcom::zkFileModeWrite);
            const int32_t p = m_file->Position();
            int32_t offset = 0;
            m_file->PutLong(offset);
            saveHeader();
            offset = m_file->Position();
            saveData();
            m_file->Seek(p);
            m_file->PutLong(offset);
            m_file->Commit();
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (...) {
            idle(m_file.get());
            throw;
        }
        // The file holds every status now: a journal of an earlier version
        // has nothing more to tell.
        ReplaceJournal::remove(ReplaceJournal::pathOf(m_file->Path()));
        m_isHeaderDirty = m_isDataDirty = false;
        notifyChanged(m_name, m_name);
        refreshSheet();
    });
}

bool Search::load(bool headerOnly)
{
    return zkhandler::guard(kClass, u"Load", [&] {
        if (!m_file || m_isDataLoaded || (headerOnly && m_isHeaderLoaded)) return true;
        if (!isLive()) zkhandler::RaiseInvalidState();
        if (!m_file->Exists()) {
            logProblem<prbVerifyFileExists>(m_file->Path(), kTypeName);
            return false;
        }
        try {
            m_file->putMode(zkcom::zkFileModeRead);
            bool result = false;
            if (m_file->Type().compare(kTypeName, Qt::CaseInsensitive) != 0) {
                logProblem<prbVerifyFileType>(m_file->Path(), kTypeName);
            } else if (!m_objectType->SupportsFileFormat(m_file->Format())) {
                logProblem<prbVerifyFileFormat>(m_file->Path(), m_file->Type(), m_file->Format());
            } else {
                const int32_t dataOffset = m_file->GetLong();
                if (m_isHeaderLoaded) {
                    if (dataOffset < m_file->Position() || dataOffset > m_file->Size()) throw com::vbError(9);
                    m_file->Seek(dataOffset);
                } else {
                    loadHeader();
                }
                if (!m_isDataLoaded && !headerOnly) loadData();
                result = true;
            }
            m_file->putMode(zkcom::zkFileModeIdle);
            return result;
        } catch (...) {
            idle(m_file.get());
            throw;
        }
    });
}

void Search::saveHeader()
{
    m_file->PutLong(m_headerFlags);
    m_criteria->Save(m_file.get());
    m_origCriteria->Save(m_file.get());
    m_file->PutDouble(m_startingTime);
    m_file->PutDouble(m_endingTime);
    m_file->PutPackedLong(m_elapsedTime);
    m_file->PutPackedLong(m_objectCount);
    m_file->PutPackedLong(m_propertyCount);
    m_file->PutPackedLong(m_cachedPropertyCount);
    m_file->PutPackedLong(m_referenceCount);
}

void Search::loadHeader()
{
    if (m_file->Format() != QLatin1String("4.0")) zkhandler::RaiseInvalidCaseSelector(com::Variant(m_file->Format()));
    // The whole header is read into locals first, so that a header cut
    // short changes nothing; the criteria objects stay (the window and the
    // sheet may hold them) and are then read again in place, which tells
    // nobody.
    const int32_t flags = m_file->GetLong();
    const int32_t criteriaAt = m_file->Position();
    auto scratch = make<SearchSpec>();
    scratch->Load(m_file.get());
    scratch->Load(m_file.get());
    const double startingTime = m_file->GetDouble();
    const double endingTime = m_file->GetDouble();
    const int32_t elapsedTime = m_file->GetPackedLong();
    const int32_t objectCount = m_file->GetPackedLong();
    const int32_t propertyCount = m_file->GetPackedLong();
    const int32_t cachedPropertyCount = m_file->GetPackedLong();
    const int32_t referenceCount = m_file->GetPackedLong();
    const int32_t end = m_file->Position();
    m_file->Seek(criteriaAt);
    m_criteria->Load(m_file.get());
    m_origCriteria->Load(m_file.get());
    m_file->Seek(end);
    m_headerFlags = flags;
    m_startingTime = startingTime;
    m_endingTime = endingTime;
    m_elapsedTime = elapsedTime;
    m_objectCount = objectCount;
    m_propertyCount = propertyCount;
    m_cachedPropertyCount = cachedPropertyCount;
    m_referenceCount = referenceCount;
    m_isHeaderLoaded = true;
}

void Search::saveData()
{
    m_references->SaveWithStringTable(m_file.get());
}

void Search::loadData()
{
    // The table and the section are read through one reader, which takes
    // the file's bytes in large pieces.
    zkcom::RecordReader in(m_file.get());
    const int64_t left = int64_t(m_file->Size()) - in.Position();
    const int32_t n = in.GetPackedLong();
    // Every string takes one byte at least.
    if (n < 0 || n > left) throw com::vbError(9);
    // The texts go into the value dictionary a batch at a time as they are
    // read, while they are still fresh in memory (the library's own
    // dictionary overlaps the look-ups of a batch); the result list then
    // takes its references by ItemID, and what is left of the table's own is
    // given back.
    const auto dictionary = ValueDictionary();
    std::vector<int32_t> held;
    held.reserve(size_t(n));
    const auto release = [&] {
        for (int32_t id : held) dictionary->RemoveReference(id);
    };
    try {
        constexpr int32_t kBatch = 256;
        std::vector<QString> batch;
        batch.reserve(size_t(std::min(n, kBatch)));
        for (int32_t i = 0; i < n;) {
            batch.clear();
            for (; i < n && batch.size() < size_t(kBatch); ++i) batch.push_back(in.GetString());
            dictionary->AddReferences(batch.data(), batch.size(), held);
        }
        // The list adopts the table's references of the texts it uses;
        // `held` is left with the others.
        m_references->LoadAdopting(in, held);
        in.Finish();
    } catch (...) {
        release();
        throw;
    }
    release();
    m_isDataLoaded = true;
    foldReplaceJournal();
}

// A replace cut short left its journal: the references it may have written
// take the statuses it recorded, and the list is dirty until it is saved.
// A journal of another version of the file is an old one and goes.
void Search::foldReplaceJournal()
{
    const QString journal = ReplaceJournal::pathOf(m_file->Path());
    if (!QFileInfo::exists(journal)) return;
    const auto outcomes = ReplaceJournal::read(
        journal, ReplaceJournal::stamp(m_file->Checksum(), static_cast<int32_t>(m_references->records().size())));
    if (outcomes.empty()) {
        ReplaceJournal::remove(journal);
        return;
    }
    m_references->ApplyJournal(outcomes);
}

bool Search::BeginReplaceJournal(QString& path, QString& stamp)
{
    return zkhandler::guard(kClass, u"BeginReplaceJournal", [&] {
        if (!m_file || !isLive()) return false;
        if (IsDirty() || !m_file->Exists()) {
            // Save writes only what is dirty.
            if (!IsDirty()) m_isDataDirty = true;
            KX_CALL(Save());
        }
        path = ReplaceJournal::pathOf(m_file->Path());
        stamp = ReplaceJournal::stamp(m_file->Checksum(), static_cast<int32_t>(m_references->records().size()));
        return true;
    });
}

}  // namespace kxlib
