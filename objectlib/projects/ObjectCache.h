#pragma once
// ObjectCache: the scanned values of one object as one stream of items in
// six typed arrays, with what the cache was built from (engine versions,
// the interfaces used with their checksums), and its three stored forms:
// the object record of the project file, and the scan buffer that carries
// a scan made inside a host back to the library.
//
// Item stream: every item starts with a tag byte in `Bytes`; its form (the
// tags, the writer's classification and the reader) is ItemStream.h.
//
// Strings are ItemIDs of the process-wide value dictionary, one reference
// each, given back by Clear and ReleaseStrings.
//
// Kept from one cache to the next (user-interface thread): the ItemID each
// interface, class and property name led to last, found by where the name's
// characters lie; and the counts of the arrays at the last Trim, which a
// new cache takes as its arrays' first capacity. Neither needs to be
// invalidated: a kept ItemID is only a guess, which the dictionary takes
// when its entry is live and holds exactly the name's characters (then it
// is the entry a look-up finds) and otherwise ignores; a count only sizes
// an allocation. So no guess can change an ItemID, a count or an item.
//
// Failure behaviour: errors are com::Error. Every count and string position
// read from a file or a scan buffer is checked against the bytes that can
// still follow and against the string table before anything is allocated
// or read; a bad one fails the load with error 9 and leaves the cache
// empty. A value of an unsupported VARIANT type raises -32735 and leaves
// the cache as it was. Concurrency: user-interface thread only (one cache
// per object).

#include <Kxlib.h>
#include "ObjectCacheStrings.h"

#include <com/Variant.h>
#include <support/Dictionary.h>
#include <support/File.h>
#include <support/ScanBuffer.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kxlib {

namespace items {
enum class ComponentKind : uint8_t;
}

// The process-wide value dictionary (created on first use when the
// workspace has not made it).
KXLIB_API com::ComPtr<zkcom::IDictionary> ValueDictionary();

class KXLIB_API ObjectCache {
public:
    struct CachedInterface {
        QString name;
        int32_t checksum = 0;
        bool operator==(const CachedInterface&) const = default;
    };

    ObjectCache() = default;
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    bool IsCached = false;
    bool HasScanningError = false;
    int32_t ScanRefreshLevel = 0;
    QString SearchEngineVersion;
    QString ScriptEngineVersion;
    std::vector<CachedInterface> Interfaces;
    std::vector<uint8_t> Bytes;
    std::vector<int16_t> Integers;
    std::vector<int32_t> Longs;
    std::vector<float> Singles;
    std::vector<double> Doubles;
    std::vector<int32_t> StringIDs;

    // The sinks of a scan. Depth above 15 raises -32751 ("Depth").
    void AddUnindexedComponent(const QString& interfaceName, const QString& className, const QString& propertyName,
                               uint8_t depth);
    void AddIndexedComponent(const QString& interfaceName, const QString& className, const QString& propertyName,
                             uint8_t depth, int16_t index);
    void AddNamedComponent(const QString& interfaceName, const QString& className, const QString& propertyName,
                           uint8_t depth, const QString& elementName);
    // Index < 0: no index. Integer and Long kinds are converted in place.
    void AddValue(const QString& propertyName, int16_t index, com::Variant& value, bool isUpdatable);
    // Records the interface once (exact comparison) with its checksum.
    void AddInterface(const QString& interfaceName);

    // Empties the cache and gives back its string references.
    void Clear();
    // Gives back the string references and forgets the strings (teardown).
    void ReleaseStrings();
    // Cuts every array's capacity to its count.
    void Trim();

    // While a batch lives, the value dictionary's additions made by this
    // cache's sinks are queued and made together when it settles (at the
    // latest when it ends), in the same order, with the same ItemIDs and
    // counts; meanwhile their StringIDs are 0. The dictionary's room for
    // each queued text is made by the sink that queues it, so a sink fails
    // on the dictionary's memory exactly where adding at once would fail,
    // leaving the strings before the failing one queued, and settling
    // cannot fail. Queuing the look-ups lets their memory waits overlap.
    // Clear, ReleaseStrings, Trim and the destructor settle a batch of
    // their cache first. One batch at a time, user-interface thread only;
    // the cache must outlive it.
    class KXLIB_API StringBatch {
    public:
        explicit StringBatch(ObjectCache& cache);
        ~StringBatch();
        StringBatch(const StringBatch&) = delete;
        StringBatch& operator=(const StringBatch&) = delete;
        // Makes the queued additions and gives the cache their ItemIDs.
        void Settle();

    private:
        ObjectCache& m_cache;
    };

    // Whether the object record carries this cache.
    bool IsSavable(const QString& version) const;
    // Adds every string of a savable cache to the file's string table.
    void AddToNameSpace(zkcom::IDictionary* table, const QString& version);
    void AddToNameSpace(ObjectCacheStrings& table, const QString& version);
    // Writes the fields of the object record after name and version.
    void Save(zkcom::IFile* file, zkcom::IDictionary* table, const QString& version);
    void Save(zkcom::IFile* file, const ObjectCacheStrings& table, const QString& version);
    void Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table, const QString& version);
    // Reads them; `strings` is the file's string table.
    void Load(zkcom::IFile* file, const QStringList& strings);
    void SaveScanBuffer(zkcom::IScanBuffer* buffer);
    // `regionSize` bounds what the buffer can hold.
    void LoadScanBuffer(zkcom::IScanBuffer* buffer, int64_t regionSize);

    // The text behind a string entry.
    QString StringAt(size_t position) const;

private:
    // elementName: the name of a named component, else null.
    void addComponent(items::ComponentKind kind, const QString& interfaceName, const QString& className,
                      const QString& propertyName, uint8_t depth, const QString* elementName);
    // Save with position(ItemID) giving a string's place in the file's table
    // (a template: it is asked once for every string of every object).
    template <class Position>
    void saveRecord(zkcom::RecordWriter& out, const QString& version, const Position& position);
};

}  // namespace kxlib
