// The whole search document (.kxs), read as the workspace reads it: the
// header (flags, both criteria records, the run's times and counts) when
// the search is listed (Search::InitializeExisting), the data section (its
// string table and the references section) when its references are asked
// for. A file either loads or is refused (logged, False or a raised
// error), never a crash. A search that loads whole saves again; the saved
// file loads with the same header and references, and saved once more
// gives the same bytes.
//
// Input: one byte (bit 0: the bytes are a whole file, framing and all;
// otherwise they are the file's records after its framing, which the
// harness frames as a search file of format 4.0 so that the checksum
// holds), then the bytes.

#include "ObjectLibrary.h"

#include <Object.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>

#include <support/File.h>

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

using namespace kxlib;

const QString kName = QStringLiteral("Fuzzed");

QString searchFile(const QString& name) { return Utility::ObjectTypeOf(kxObjectTypeSearch)->GetPath(name); }

void writeFramed(const QString& path, const QByteArray& body)
{
    QFile::remove(path);
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    file->putType(QStringLiteral("Search"));
    file->putFormat(QStringLiteral("4.0"));
    file->putMode(zkcom::zkFileModeWrite);
    for (char c : body) {
        uint8_t b = uint8_t(c);
        file->PutByte(b);
    }
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// What a loaded search answers, to compare after a save.
struct Seen {
    int32_t objects = 0, properties = 0, cached = 0;
    bool completed = false;
    int32_t references = -1;
    int32_t statuses[4] = {};
    bool operator==(const Seen& o) const
    {
        return objects == o.objects && properties == o.properties && cached == o.cached &&
               completed == o.completed && references == o.references &&
               std::equal(std::begin(statuses), std::end(statuses), std::begin(o.statuses));
    }
};

// The search named, header and data, or none when its file is refused.
com::ComPtr<Search> open(const QString& name, Seen* seen)
{
    auto search = make<Search>();
    try {
        if (!search->InitializeExisting(name)) {
            search->TearDown();
            return nullptr;
        }
        auto refs = search->GetReferences();
        if (!refs) {
            search->TearDown();
            return nullptr;
        }
        seen->objects = search->ObjectCount();
        seen->properties = search->PropertyCount();
        seen->cached = search->CachedPropertyCount();
        seen->completed = search->WasCompleted();
        (void)search->GetCriteria();
        (void)search->GetOrigCriteria();
        try {
            seen->references = refs->Count();
            for (int s = 0; s < 4; ++s) seen->statuses[s] = refs->StatusCount(static_cast<ReferenceStatusConstants>(s));
        } catch (const com::Error&) {
            // A view outside its range fails the readers of the working set.
        }
    } catch (const com::Error&) {
        search->TearDown();
        return nullptr;
    }
    return search;
}

QByteArray saveWhole(Search* search)
{
    search->putIsDirty(true);
    search->Save();
    return kxfuzz::readFile(searchFile(search->Name()));
}

// A new search as the product saves it, for the first run's seeds.
void writeOwnSeed()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    auto search = make<Search>();
    try {
        search->InitializeNew(QStringLiteral("Seed"));
        const QByteArray bytes = saveWhole(search.get());
        if (!bytes.isEmpty()) kxfuzz::writeSeed(QStringLiteral("own.kxs"), QByteArray(1, '\1') + bytes);
    } catch (const com::Error&) {
    }
    search->TearDown();
    QFile::remove(searchFile(QStringLiteral("Seed")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
    writeOwnSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString path = searchFile(kName);
    if (data[0] & 1)
        writeBytes(path, bytes);
    else
        writeFramed(path, bytes);
    Seen first;
    const auto search = open(kName, &first);
    if (!search) return 0;
    QByteArray saved;
    try {
        saved = saveWhole(search.get());
    } catch (const com::Error& e) {
        search->TearDown();
        // A 16-bit unsigned value above 32767 cannot be saved; anything else
        // a load took must be.
        kxfuzz::expect(e.number() == com::vbErrorHResult(6), "a search that loaded cannot be saved", e.description());
        return 0;
    }
    search->TearDown();

    Seen second;
    const auto again = open(kName, &second);
    kxfuzz::expect(bool(again), "a saved search does not load");
    kxfuzz::expect(second == first, "a saved search reads back with another header or references");
    QByteArray resaved;
    try {
        resaved = saveWhole(again.get());
    } catch (const com::Error& e) {
        kxfuzz::broken("a saved search cannot be saved again", e.description());
    }
    again->TearDown();
    kxfuzz::expect(resaved == saved, "an unchanged search saves other bytes");
    return 0;
}
