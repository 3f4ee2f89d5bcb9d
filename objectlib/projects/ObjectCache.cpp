#include "ObjectCache.h"

#include "ItemStream.h"

#include "ProjectHost.h"
#include "../documents/Singletons.h"

#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <zkhandler.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace kxlib {

namespace {

// The value dictionary's instance (created on first use when the workspace
// has not made it).
// Borrowed: valid until the singleton's instance is replaced or released,
// which nothing does while the cache's sinks run.
com::IDispatch* valueDictionaryPointer()
{
    using Utility::Singleton;
    com::IDispatch* instance = Utility::SingletonPointer(Singleton::ValueDictionary);
    if (!instance) {
        Utility::CreateSingleton(Singleton::ValueDictionary);
        instance = Utility::SingletonPointer(Singleton::ValueDictionary);
    }
    return instance;
}

com::ComPtr<com::IDispatch> valueDictionaryInstance()
{
    return com::ComPtr<com::IDispatch>(valueDictionaryPointer());
}

}  // namespace

com::ComPtr<zkcom::IDictionary> ValueDictionary()
{
    return valueDictionaryInstance().as<zkcom::IDictionary>();
}

namespace {

// How an array of the cache grows: by its step instead of the vector's
// doubling, from the count the same array had in the cache trimmed last.
// Objects scanned one after another are mostly alike, so an array usually
// ends at exactly the capacity it was given first, and Trim has nothing
// to cut: no second allocation and copy per array and object. A count
// that does not fit only costs the growth steps it would have taken
// anyway. User-interface thread only, as the cache.
struct Growth {
    size_t step;
    size_t lastCount = 0;  // at the last Trim

    // The capacity for `needed` more items in an array of `capacity`.
    size_t next(size_t capacity, size_t size, size_t needed) const
    {
        if (capacity == 0 && lastCount >= needed) return lastCount;
        return std::max(capacity + step, size + needed);
    }
};
Growth bytesGrowth{2048}, integersGrowth{2048}, longsGrowth{1024}, singlesGrowth{256}, doublesGrowth{128},
    stringsGrowth{1024};

template <class T>
void append(std::vector<T>& array, T value, Growth& growth)
{
    if (array.size() == array.capacity()) array.reserve(growth.next(array.capacity(), array.size(), 1));
    array.push_back(value);
}

[[noreturn]] void badCount() { throw com::vbError(9); }

// The ItemIDs that the names of definitions (interface, class and
// property names) last led to in the value dictionary, found by where the
// name's characters lie and how many there are. A definition hands out the
// same characters for every object it describes, so a name met again comes
// with a guess of its ItemID. The dictionary takes a guess only when its
// entry is live and holds exactly those characters, so a stale guess (the
// dictionary cleared or replaced, the entry gone and its ItemID handed out
// again, the characters freed and their memory reused for another text)
// is checked, never trusted: it costs the look-up it saves, and nothing
// needs to invalidate the table. User-interface thread only, as the cache.
struct KeptName {
    const QChar* data = nullptr;
    qsizetype size = -1;
    int32_t id = 0;
};
constexpr size_t kKeptNames = 128;
KeptName keptNames[kKeptNames];

KeptName& keptNameOf(QStringView name)
{
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(name.data())) ^ uint64_t(name.size());
    return keptNames[(key * 0x9E3779B97F4A7C15ull) >> 57];
}
static_assert(kKeptNames == size_t(1) << (64 - 57));

// The queue of the open string batch (see ObjectCache::StringBatch): the
// texts (held, as a caller's string may go before they are added), their
// guesses, where their ItemIDs go in the cache's StringIDs, and the kept
// name each one updates. User-interface thread only, as the cache.
struct Queue {
    ObjectCache* cache = nullptr;  // the batch's cache; null: no batch
    com::ComPtr<com::IDispatch> instance;        // the value dictionary of the queued texts
    com::ComPtr<zkcom::IDictionary> dictionary;  // its interface (null: none)
    // Whether it makes room for additions ahead (IDictionary::
    // ReserveAdditions), on which the queue relies; texts for one that does
    // not are added at once.
    bool defers = false;
    std::vector<QString> texts;
    std::vector<int32_t> guesses;
    std::vector<size_t> positions;
    std::vector<KeptName*> kept;  // null for a text that is no name
    size_t units = 0;
    std::vector<QStringView> views;
    std::vector<int32_t> ids;

    // Queues one text after the dictionary made room for it. The text is
    // held as a copy that shares the caller's units, so a name keeps the
    // place its guess is kept by.
    void push(const QString& text, int32_t guess, KeptName* keptName, size_t position)
    {
        dictionary->ReserveAdditions(texts.size() + 1, units + size_t(text.size()));
        // The queue's own memory, as the cache's arrays; settling needs
        // no more.
        const size_t n = texts.size() + 1;
        if (views.capacity() < n) views.reserve(std::max(n, 2 * views.capacity()));
        if (ids.capacity() < n) ids.reserve(std::max(n, 2 * ids.capacity()));
        texts.push_back(text);
        guesses.push_back(guess);
        positions.push_back(position);
        kept.push_back(keptName);
        units += size_t(text.size());
    }
    // The value dictionary the texts are queued for from now on.
    void use(com::IDispatch* value)
    {
        instance = com::ComPtr<com::IDispatch>(value);
        dictionary = instance ? instance.as<zkcom::IDictionary>() : nullptr;
        defers = dictionary && dictionary->ReserveAdditions(0, 0);
    }
    // Forgets the queued texts (the capacity stays for the next batch).
    void clear()
    {
        texts.clear();
        guesses.clear();
        positions.clear();
        kept.clear();
        views.clear();
        units = 0;
    }
};
Queue queue;

// Makes the queued additions into the batch's cache; their room was made
// when they were queued, so this cannot fail.
void settle()
{
    if (queue.texts.empty()) return;
    std::vector<int32_t>& stringIds = queue.cache->StringIDs;
    queue.views.assign(queue.texts.begin(), queue.texts.end());
    queue.ids.clear();
    queue.dictionary->AddReferences(queue.views.data(), queue.guesses.data(), queue.views.size(), queue.ids);
    for (size_t i = 0; i < queue.ids.size(); ++i) {
        stringIds[queue.positions[i]] = queue.ids[i];
        if (queue.kept[i]) *queue.kept[i] = {queue.views[i].data(), queue.views[i].size(), queue.ids[i]};
    }
    queue.clear();
}

// Settles and closes the batch. Should settling fail all the same, the
// texts not added keep ItemID 0, which nothing gives back.
void closeBatch() noexcept
{
    try {
        settle();
    } catch (...) {
    }
    queue.clear();
    queue.cache = nullptr;
    queue.use(nullptr);
}

// Takes one reference to each name, then to the text (when given), in the
// value dictionary, in order, and appends their ItemIDs to `ids`; a failure
// leaves the strings before the failing one added and appended, as adding
// them one by one does. They go in one call (IDictionary::AddReferences),
// with the ItemIDs the names led to last as guesses: the library's own
// dictionary takes a guess that holds without a look-up, and fetches the
// index slots of the later texts while the earlier ones are added (a new
// text's slot is a cold line). While the cache's string batch is open, the
// texts are queued instead (see ObjectCache::StringBatch), when the
// dictionary makes room ahead.
void addStrings(ObjectCache& cache, std::initializer_list<std::reference_wrapper<const QString>> names,
                const QString* text)
{
    std::vector<int32_t>& ids = cache.StringIDs;
    constexpr size_t kMost = 4;  // names at most (a component has three)
    Q_ASSERT(names.size() <= kMost);
    const size_t count = names.size() + (text ? 1 : 0);
    com::IDispatch* const instance = valueDictionaryPointer();
    if (ids.size() + count > ids.capacity()) ids.reserve(stringsGrowth.next(ids.capacity(), ids.size(), count));
    const bool batched = queue.cache == &cache;
    if (batched && queue.instance.get() != instance) {
        // A dictionary replaced while the batch is open: what was queued
        // goes to the one it was queued for.
        settle();
        queue.use(instance);
    }
    com::ComPtr<zkcom::IDictionary> asked;  // outside a batch
    zkcom::IDictionary* d = batched ? queue.dictionary.get() : nullptr;
    if (!batched && instance) d = (asked = com::ComPtr<com::IDispatch>(instance).as<zkcom::IDictionary>()).get();
    if (!d) zkhandler::RaiseInvalidState();
    const auto guessOf = [](const KeptName& k, const QString& name) {
        return k.data == name.data() && k.size == name.size() ? k.id : 0;
    };
    if (batched && queue.defers) {
        for (const QString& name : names) {
            KeptName& k = keptNameOf(name);
            queue.push(name, guessOf(k, name), &k, ids.size());
            ids.push_back(0);
        }
        if (text) {
            queue.push(*text, 0, nullptr, ids.size());
            ids.push_back(0);
        }
        return;
    }
    QStringView texts[kMost + 1];
    int32_t guesses[kMost + 1];
    KeptName* kept[kMost];
    size_t n = 0;
    for (const QString& name : names) {
        KeptName& k = keptNameOf(name);
        kept[n] = &k;
        guesses[n] = guessOf(k, name);
        texts[n++] = name;
    }
    if (text) texts[n] = *text, guesses[n] = 0;
    const size_t before = ids.size();
    d->AddReferences(texts, guesses, count, ids);
    for (size_t i = 0; i < names.size(); ++i) *kept[i] = {texts[i].data(), texts[i].size(), ids[before + i]};
}

// A count read from a stored form, checked against the bytes that can still
// follow (each entry takes at least `entryBytes`).
int32_t checkedCount(int32_t count, int64_t bytesLeft, int64_t entryBytes)
{
    if (count < 0 || int64_t(count) * entryBytes > bytesLeft) badCount();
    return count;
}

}  // namespace

ObjectCache::~ObjectCache()
{
    if (queue.cache == this) closeBatch();
}

ObjectCache::StringBatch::StringBatch(ObjectCache& cache) : m_cache(cache)
{
    // One batch at a time: one still open is closed first.
    if (queue.cache) closeBatch();
    queue.use(valueDictionaryPointer());
    queue.cache = &cache;
}

ObjectCache::StringBatch::~StringBatch()
{
    if (queue.cache == &m_cache) closeBatch();
}

void ObjectCache::StringBatch::Settle()
{
    if (queue.cache == &m_cache) settle();
}

void ObjectCache::addComponent(items::ComponentKind kind, const QString& interfaceName, const QString& className,
                               const QString& propertyName, uint8_t depth, const QString* elementName)
{
    if (depth > items::Tag::kMaxDepth)
        zkhandler::RaiseInvalidArgument(QStringLiteral("Depth"), com::Variant(int(depth)));
    AddInterface(interfaceName);
    append<uint8_t>(Bytes, items::Tag::component(kind, depth).byte, bytesGrowth);
    // The element name is the object's own: seldom met again.
    addStrings(*this, {interfaceName, className, propertyName}, elementName);
}

void ObjectCache::AddUnindexedComponent(const QString& interfaceName, const QString& className,
                                        const QString& propertyName, uint8_t depth)
{
    addComponent(items::ComponentKind::Unindexed, interfaceName, className, propertyName, depth, nullptr);
}

void ObjectCache::AddIndexedComponent(const QString& interfaceName, const QString& className,
                                      const QString& propertyName, uint8_t depth, int16_t index)
{
    addComponent(items::ComponentKind::Indexed, interfaceName, className, propertyName, depth, nullptr);
    append(Integers, index, integersGrowth);
}

void ObjectCache::AddNamedComponent(const QString& interfaceName, const QString& className,
                                    const QString& propertyName, uint8_t depth, const QString& elementName)
{
    addComponent(items::ComponentKind::Named, interfaceName, className, propertyName, depth, &elementName);
}

void ObjectCache::AddValue(const QString& propertyName, int16_t index, com::Variant& value, bool isUpdatable)
{
    // The value is classified before anything is appended, so a value that
    // cannot be stored leaves no stray item behind.
    const items::EncodedValue encoded = items::EncodeValue(value);
    const items::Payload payload = items::PayloadOf(encoded.code);
    append(Bytes, items::Tag::value(encoded.code, index >= 0, isUpdatable, encoded.inlineBit).byte, bytesGrowth);
    if (payload == items::Payload::String) {
        // The property name and the text in one call; on a failure, what
        // adding them one by one would have left (the index follows the
        // property name).
        const size_t before = StringIDs.size();
        try {
            addStrings(*this, {propertyName}, encoded.text);
        } catch (...) {
            if (StringIDs.size() > before && index >= 0) append(Integers, index, integersGrowth);
            throw;
        }
        if (index >= 0) append(Integers, index, integersGrowth);
        return;
    }
    addStrings(*this, {propertyName}, nullptr);
    if (index >= 0) append(Integers, index, integersGrowth);
    switch (payload) {
    case items::Payload::None: break;
    case items::Payload::Byte: append(Bytes, uint8_t(encoded.number), bytesGrowth); break;
    case items::Payload::Integer: append(Integers, int16_t(encoded.number), integersGrowth); break;
    case items::Payload::Long: append(Longs, int32_t(encoded.number), longsGrowth); break;
    case items::Payload::Single: append(Singles, float(encoded.real), singlesGrowth); break;
    case items::Payload::Double: append(Doubles, encoded.real, doublesGrowth); break;
    case items::Payload::String: break;  // added above
    }
}

void ObjectCache::AddInterface(const QString& interfaceName)
{
    for (const auto& entry : Interfaces)
        if (entry.name == interfaceName) return;
    Interfaces.push_back({interfaceName, ProjectHost::InterfaceChecksum(interfaceName).value_or(0)});
}

void ObjectCache::ReleaseStrings()
{
    if (queue.cache == this) settle();
    if (!StringIDs.empty()) {
        const auto dictionary = ValueDictionary();
        for (int32_t id : StringIDs)
            if (id) dictionary->RemoveReference(id);
    }
    StringIDs.clear();
}

void ObjectCache::Clear()
{
    ReleaseStrings();
    IsCached = false;
    HasScanningError = false;
    ScanRefreshLevel = 0;
    SearchEngineVersion.clear();
    ScriptEngineVersion.clear();
    Interfaces.clear();
    // Swapped out, so that the capacity goes too.
    std::vector<uint8_t>().swap(Bytes);
    std::vector<int16_t>().swap(Integers);
    std::vector<int32_t>().swap(Longs);
    std::vector<float>().swap(Singles);
    std::vector<double>().swap(Doubles);
    std::vector<int32_t>().swap(StringIDs);
}

void ObjectCache::Trim()
{
    if (queue.cache == this) settle();
    bytesGrowth.lastCount = Bytes.size();
    integersGrowth.lastCount = Integers.size();
    longsGrowth.lastCount = Longs.size();
    singlesGrowth.lastCount = Singles.size();
    doublesGrowth.lastCount = Doubles.size();
    stringsGrowth.lastCount = StringIDs.size();
    Bytes.shrink_to_fit();
    Integers.shrink_to_fit();
    Longs.shrink_to_fit();
    Singles.shrink_to_fit();
    Doubles.shrink_to_fit();
    StringIDs.shrink_to_fit();
}

QString ObjectCache::StringAt(size_t position) const { return ValueDictionary()->Item(StringIDs.at(position)); }

bool ObjectCache::IsSavable(const QString& version) const
{
    return !version.isEmpty() && IsCached && !HasScanningError;
}

void ObjectCache::AddToNameSpace(zkcom::IDictionary* table, const QString& version)
{
    // A complete cache counts even when its version is empty: its strings
    // reach the table though the record will not carry them.
    (void)version;
    if (!IsCached || HasScanningError) return;
    table->AddReferencesFrom(*ValueDictionary(), StringIDs.data(), StringIDs.size());
}

void ObjectCache::AddToNameSpace(ObjectCacheStrings& table, const QString& version)
{
    // The same strings as the dictionary form: a complete cache counts
    // even when its version is empty.
    (void)version;
    if (!IsCached || HasScanningError) return;
    for (int32_t id : StringIDs) table.Add(id);
}

namespace {

template <class Sink, class PutString>
void writeArrays(Sink* sink, const ObjectCache& cache, PutString&& putString)
{
    auto putCount = [&](size_t n) {
        int32_t count = int32_t(n);
        sink->PutPackedLong(count);
    };
    // A record writer takes each array whole (the same bytes as one value
    // after another).
    constexpr bool whole = std::is_same_v<Sink, zkcom::RecordWriter>;
    putCount(cache.Bytes.size());
    if constexpr (whole) sink->PutBytes(cache.Bytes);
    else for (uint8_t v : cache.Bytes) sink->PutByte(v);
    putCount(cache.Integers.size());
    if constexpr (whole) sink->PutIntegers(cache.Integers);
    else for (int16_t v : cache.Integers) sink->PutInteger(v);
    putCount(cache.Longs.size());
    if constexpr (whole) sink->PutLongs(cache.Longs);
    else for (int32_t v : cache.Longs) sink->PutLong(v);
    putCount(cache.Singles.size());
    if constexpr (whole) sink->PutSingles(cache.Singles);
    else for (float v : cache.Singles) sink->PutSingle(v);
    putCount(cache.Doubles.size());
    if constexpr (whole) sink->PutDoubles(cache.Doubles);
    else for (double v : cache.Doubles) sink->PutDouble(v);
    putCount(cache.StringIDs.size());
    for (int32_t id : cache.StringIDs) putString(id);
}

template <class Sink>
void writeInterfaces(Sink* sink, const ObjectCache& cache)
{
    int32_t count = int32_t(cache.Interfaces.size());
    sink->PutPackedLong(count);
    for (const auto& entry : cache.Interfaces) {
        int32_t checksum = entry.checksum;
        if constexpr (std::is_same_v<Sink, zkcom::RecordWriter>) {
            sink->PutString(entry.name);  // a view: no copy
        } else {
            QString name = entry.name;
            sink->PutString(name);
        }
        sink->PutLong(checksum);
    }
}

// Reads the interfaces and the six arrays into `cache`; `readString` turns
// one stored string entry into an ItemID of the value dictionary (taking
// its reference), `stringBytes` is the least a string entry takes.
template <class Source>
void readArrays(Source* source, const std::function<int64_t()>& bytesLeft, ObjectCache& cache,
                const std::function<int32_t()>& readString, int64_t stringBytes)
{
    auto count = [&](int64_t entryBytes) { return checkedCount(source->GetPackedLong(), bytesLeft(), entryBytes); };
    const int32_t interfaces = count(5);
    cache.Interfaces.reserve(size_t(interfaces));
    for (int32_t i = 0; i < interfaces; ++i) {
        ObjectCache::CachedInterface entry;
        entry.name = source->GetString();
        entry.checksum = source->GetLong();
        cache.Interfaces.push_back(entry);
    }
    int32_t n = count(1);
    cache.Bytes.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.Bytes.push_back(source->GetByte());
    n = count(2);
    cache.Integers.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.Integers.push_back(source->GetInteger());
    n = count(4);
    cache.Longs.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.Longs.push_back(source->GetLong());
    n = count(4);
    cache.Singles.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.Singles.push_back(source->GetSingle());
    n = count(8);
    cache.Doubles.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.Doubles.push_back(source->GetDouble());
    n = count(stringBytes);
    cache.StringIDs.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cache.StringIDs.push_back(readString());
}

}  // namespace

template <class Position>
void ObjectCache::saveRecord(zkcom::RecordWriter& out, const QString& version, const Position& position)
{
    const bool cached = IsSavable(version);
    out.PutBoolean(cached);
    if (!cached) return;
    out.PutString(SearchEngineVersion);
    out.PutString(ScriptEngineVersion);
    writeInterfaces(&out, *this);
    writeArrays(&out, *this, [&](int32_t id) { out.PutPackedLong(position(id)); });
}

void ObjectCache::Save(zkcom::IFile* file, zkcom::IDictionary* table, const QString& version)
{
    const auto dictionary = ValueDictionary();
    zkcom::RecordWriter out(file);
    saveRecord(out, version, [&](int32_t id) { return table->IndexFrom(*dictionary, id); });
    out.Flush();
}

void ObjectCache::Save(zkcom::IFile* file, const ObjectCacheStrings& table, const QString& version)
{
    zkcom::RecordWriter out(file);
    Save(out, table, version);
    out.Flush();
}

void ObjectCache::Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table, const QString& version)
{
    saveRecord(out, version, [&](int32_t id) { return table.Position(id); });
}

void ObjectCache::Load(zkcom::IFile* file, const QStringList& strings)
{
    Clear();
    const bool cached = file->GetBoolean();
    if (!cached) return;
    try {
        SearchEngineVersion = file->GetString();
        ScriptEngineVersion = file->GetString();
        const auto dictionary = ValueDictionary();
        readArrays(
            file, [&] { return int64_t(file->Size()) - file->Position(); }, *this,
            [&]() -> int32_t {
                const int32_t position = file->GetPackedLong();
                if (position < 0 || position >= strings.size()) badCount();
                return dictionary->AddReference(strings[position]);
            },
            1);
    } catch (const com::Error&) {
        Clear();
        throw;
    }
    HasScanningError = false;
    IsCached = true;
}

void ObjectCache::SaveScanBuffer(zkcom::IScanBuffer* buffer)
{
    bool error = HasScanningError;
    int32_t level = ScanRefreshLevel;
    buffer->PutBoolean(error);
    buffer->PutLong(level);
    writeInterfaces(buffer, *this);
    const auto dictionary = ValueDictionary();
    writeArrays(buffer, *this, [&](int32_t id) {
        QString text = dictionary->Item(id);
        buffer->PutString(text);
    });
}

void ObjectCache::LoadScanBuffer(zkcom::IScanBuffer* buffer, int64_t regionSize)
{
    Clear();
    try {
        buffer->Rewind();
        HasScanningError = buffer->GetBoolean();
        ScanRefreshLevel = buffer->GetLong();
        // The buffer does not tell its position: a count is checked against
        // the whole region, and a read past its end fails in the buffer.
        const auto dictionary = ValueDictionary();
        readArrays(
            buffer, [&] { return regionSize; }, *this,
            [&] { return dictionary->AddReference(buffer->GetString()); }, 1);
    } catch (const com::Error&) {
        Clear();
        throw;
    }
}

namespace items {

EncodedValue EncodeValue(com::Variant& value)
{
    EncodedValue e;
    // A 0 or 1 sits in the tag, a number up to 255 in a byte, any other in
    // the narrowest array of its kind that holds it.
    const auto small = [&](int64_t number, ValueCode inlineCode, ValueCode byteCode) {
        e.number = number;
        if (number == 0 || number == 1) {
            e.code = inlineCode;
            e.inlineBit = number == 1;
            return true;
        }
        if (number >= 2 && number <= 255) {
            e.code = byteCode;
            return true;
        }
        return false;
    };
    const com::VARTYPE vt = value.deref().vt();
    switch (vt) {
    case com::VT_NULL: e.code = ValueCode::Empty; break;
    case com::VT_I2:
    case com::VT_UI2:
        value = value.deref().converted(com::VT_I2);
        if (!small(value.i2Val(), ValueCode::IntegerInline, ValueCode::IntegerByte)) e.code = ValueCode::Integer;
        break;
    case com::VT_I4:
    case com::VT_UI4:
    case com::VT_INT:
    case com::VT_UINT:
    case 29:
        value = vt == 29 ? com::Variant(int(value.deref().integerVal())) : value.deref().converted(com::VT_I4);
        if (!small(value.i4Val(), ValueCode::LongInline, ValueCode::LongByte))
            e.code = e.number >= -32768 && e.number <= 32767 ? ValueCode::LongInteger : ValueCode::Long;
        break;
    case com::VT_R4: e.code = ValueCode::Single, e.real = value.deref().r4Val(); break;
    case com::VT_R8: e.code = ValueCode::Double, e.real = value.deref().r8Val(); break;
    case com::VT_DATE: e.code = ValueCode::Date, e.real = value.deref().dateVal(); break;
    case com::VT_BSTR:
        e.text = &value.deref().bstrVal();
        e.code = e.text->isEmpty() ? ValueCode::Empty : ValueCode::String;
        break;
    case com::VT_BOOL:
        e.code = ValueCode::Boolean;
        e.inlineBit = value.deref().boolVal();
        break;
    case com::VT_UI1:
        if (!small(value.deref().ui1Val(), ValueCode::ByteInline, ValueCode::Byte)) e.code = ValueCode::Byte;
        break;
    default: RaiseUnsupportedVariant(vt);
    }
    return e;
}

void RaiseUnsupportedVariant(com::VARTYPE vt)
{
    throw com::Error(kErrUnsupportedVariant,
                     QStringLiteral("Unsupported Variant Type (") + QString::number(vt) + QStringLiteral(")"));
}

}  // namespace items

}  // namespace kxlib
