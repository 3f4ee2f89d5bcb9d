// Object::ExecuteSearch: the per-object step of a search run. It keeps the
// object's scanned-value cache when it is still valid and otherwise scans
// the design object again (inside its host through the scan buffer, or
// here through the Scanner), then walks the cache's item stream, runs each
// selected value through the matchers and adds a reference for each hit.

#include "../projects/Object.h"

#include "BooleanMatcher.h"
#include "NumericMatcher.h"
#include "References.h"
#include "Scanner.h"
#include "SearchDefinitions.h"
#include "SearchRun.h"
#include "SearchSpec.h"
#include "StringMatcher.h"

#include "../filters/PropertyFilter.h"
#include "../interfaces/SchemaInterfaces.h"
#include "../problems/ObjectProblems.h"
#include "../problems/SchemaProblems.h"
#include "../problems/SolutionHost.h"
#include "../projects/Collection.h"
#include "../projects/DriverTrace.h"
#include "../projects/Project.h"
#include "../projects/ProjectHost.h"
#include "../documents/UtilityObjectMode.h"

#include <support/Dictionary.h>
#include <support/GlobalUtility.h>
#include <support/ScanBuffer.h>
#include <zkhandler.h>

#include <array>

namespace kxlib {

const com::IID& ISearchRun::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{3C7E5A19-D284-4B6F-A0E1-95B8C2F4D763}"));
    return id;
}

int32_t ISearchRun::RunRefreshLevel()
{
    return ProjectHost::InterfaceRefreshLevel();
}

SearchDefinitions* ISearchRun::RunDefinitions()
{
    return nullptr;
}

SearchRunHeld* ISearchRun::RunHeld()
{
    return nullptr;
}

namespace {

// The scan buffer that carries an in-host scan back: 4 MB.
constexpr int32_t kScanBufferSize = 4194304;
// Levels 0 (the project) to 16: a value of a depth-15 component sits at 16.
constexpr int kLevels = 17;

void logProblem(IProblem* problem, const QString& method)
{
    bool retry = false;
    zkhandler::LogProblem(problem, QStringLiteral("kxlib"), QStringLiteral("Object"), method, false, retry);
}

// The names an object's problems carry.
struct ObjectSite {
    Project* project = nullptr;
    Collection* collection = nullptr;
    QString projectName, collectionName, objectName, platformName;
    bool named = false;  // the four names read
};

// Rebuilds the cache of `object`; on an error that is no problem of its own
// the object is put back to idle and the driver object disposed (their own
// failures ignored) before the error goes on to the caller unchanged.
void rescan(Object& object, const ObjectSite& site, int32_t refreshLevel)
{
    com::ComPtr<kxdrv::IObject> inner;
    bool inReadMode = false;
    const auto disposeTraced = [&] {
        DriverTrace::run(site.platformName, QStringLiteral("IObject.Dispose"), {}, [&] { inner->Dispose(); });
    };
    try {
        ObjectCache& cache = object.Cache();
        object.ClearCache();
        bool scanned = false;
        inner = KX_CALL(object.InnerObject(site.platformName));
        if (inner) {
            if (object.IsSelfScanning()) {
                auto utility = com::make<zkcom::GlobalUtility>();
                auto buffer = com::make<zkcom::ScanBuffer>();
                const QString bufferName = KX_CALL(utility->CreateGUID());
                KX_CALL(buffer->Initialize(bufferName, kScanBufferSize));
                try {
                    DriverTrace::run(site.platformName, QStringLiteral("IObject.Scan"),
                                     {{QStringLiteral("ProjectName"), site.projectName},
                                      {QStringLiteral("ObjectName"), site.objectName},
                                      {QStringLiteral("ScanBufferName"), bufferName}},
                                     [&] {
                                         inner->Scan(site.projectName, site.objectName, object.IsUpdatable(),
                                                     bufferName);
                                     });
                    scanned = true;
                } catch (const com::Error& e) {
                    auto problem = make<prbScanObject>();
                    problem->Initialize(site.projectName, site.collectionName, site.objectName, site.platformName,
                                        e.number(), e.description());
                    logProblem(problem.get(), QStringLiteral("ExecuteSearch"));
                }
                if (scanned) KX_CALL(object.LoadScanBuffer(buffer.get(), int64_t(buffer->regionSize())));
            } else if (Utility::SetObjectMode(site.projectName, site.platformName, site.collectionName,
                                              site.objectName, inner.get(), kxdrv::kxModeRead)) {
                inReadMode = true;
                auto scanner = make<Scanner>();
                {
                    // The scan's texts go into the value dictionary together.
                    ObjectCache::StringBatch batch(cache);
                    KX_CALL(scanner->LocalScan(site.project, site.collectionName, site.objectName,
                                               object.IsUpdatable(), &object, inner.get()));
                    batch.Settle();
                }
                scanner = nullptr;
                inReadMode = false;
                Utility::SetObjectMode(site.projectName, site.platformName, site.collectionName, site.objectName,
                                       inner.get(), kxdrv::kxModeIdle);
                scanned = true;
            }
            try {
                disposeTraced();
            } catch (const com::Error& e) {
                auto problem = make<prbDisposeObject>();
                problem->Initialize(site.projectName, site.collectionName, site.objectName, site.platformName,
                                    e.number(), e.description());
                logProblem(problem.get(), QStringLiteral("ExecuteSearch"));
            }
            inner = nullptr;
        }
        if (scanned) {
            cache.IsCached = true;
            cache.SearchEngineVersion = KX_CALL(ProjectHost::SearchEngineVersion());
            cache.ScriptEngineVersion = KX_CALL(ProjectHost::ScriptEngineVersion());
            cache.Trim();
        } else {
            object.ClearCache();
        }
        cache.ScanRefreshLevel = refreshLevel;
    } catch (...) {
        if (inner) {
            try {
                if (inReadMode)
                    Utility::SetObjectMode(site.projectName, site.platformName, site.collectionName,
                                           site.objectName, inner.get(), kxdrv::kxModeIdle);
            } catch (...) {
            }
            try {
                disposeTraced();
            } catch (...) {
            }
            inner = nullptr;
        }
        throw;
    }
}

// The definition of the last interface, class and property met, by the
// ItemIDs of their names (equal strings share one ItemID). The pointers
// are either held here (a look-up's) or those of the run's kept
// definitions, which stay valid through the next Find or Keep there: hold()
// takes references before a Find that answered nothing could have let go
// of them.
struct Remembered {
    int32_t interfaceId = 0, classId = 0, propertyId = 0;
    bool interfaceKnown = false, classKnown = false, propertyKnown = false;
    _Interface* interface = nullptr;
    _Class* klass = nullptr;
    _PropertyDefinition* property = nullptr;

    void take(const SearchDefinitions::Found& found)
    {
        m_held = {};
        interface = found.interface.get();
        klass = found.klass.get();
        property = found.property.get();
    }
    void hold()
    {
        if (m_held.interface.get() != interface) m_held.interface = com::ComPtr<_Interface>(interface);
        if (m_held.klass.get() != klass) m_held.klass = com::ComPtr<_Class>(klass);
        if (m_held.property.get() != property) m_held.property = com::ComPtr<_PropertyDefinition>(property);
    }
    void setInterface(com::ComPtr<_Interface> value)
    {
        m_held.interface = std::move(value);
        interface = m_held.interface.get();
    }
    void setClass(com::ComPtr<_Class> value)
    {
        m_held.klass = std::move(value);
        klass = m_held.klass.get();
    }
    void setProperty(com::ComPtr<_PropertyDefinition> value)
    {
        m_held.property = std::move(value);
        property = m_held.property.get();
    }
    SearchDefinitions::Found found() const
    {
        return {com::ComPtr<_Interface>(interface), com::ComPtr<_Class>(klass),
                com::ComPtr<_PropertyDefinition>(property)};
    }

private:
    SearchDefinitions::Found m_held;
};

// The walk of the item stream: one read position per array.
class ItemReader {
public:
    // `texts`: the dictionary as the library's own, when it is known.
    // `fresh`: the cache was built just now, its texts touched in doing so.
    ItemReader(const ObjectCache& cache, zkcom::IDictionary* dictionary, zkcom::Dictionary* texts, bool fresh)
        : m_cache(cache), m_dictionary(dictionary), m_texts(texts ? texts : dynamic_cast<zkcom::Dictionary*>(dictionary))
    {
        // The walk reaches each text of an object's cache through its entry,
        // and neither is likely to be in the processor's cache unless the
        // cache was just built: all of them are asked for before the walk
        // starts, so that their waits overlap instead of coming one after
        // another.
        if (m_texts && !fresh) {
            for (int32_t id : m_cache.StringIDs) m_texts->PrefetchText(id, 0);
            for (int32_t id : m_cache.StringIDs) m_texts->PrefetchText(id, 1);
        }
    }
    // Whether text values can be read in place (the value dictionary is the
    // library's own).
    bool readsTextsInPlace() const { return m_texts != nullptr; }
    // The text of a string item's ItemID without a copy (a copy writes the
    // text's reference count, on a line the walk has not touched yet). The
    // reference lasts until the value dictionary changes. Raises as
    // decoding the item does for an ItemID that names no text.
    QStringView text(int32_t id) const { return m_texts->Text(id); }
    bool atEnd() const { return m_byte >= m_cache.Bytes.size(); }
    uint8_t byte() { return m_cache.Bytes.at(m_byte++); }
    int16_t integer() { return m_cache.Integers.at(m_integer++); }
    int32_t longValue() { return m_cache.Longs.at(m_long++); }
    float single() { return m_cache.Singles.at(m_single++); }
    double real() { return m_cache.Doubles.at(m_double++); }
    int32_t string() { return m_cache.StringIDs.at(m_string++); }

    // The payload of a value item: decoded when `decode`, else skipped.
    com::Variant payload(uint8_t tag, bool decode)
    {
        const bool bit = tag & 0x01;
        switch (tag & 0x3C) {
        case 0x00: return com::Variant(bit);
        case 0x04: return com::Variant(static_cast<unsigned char>(bit));
        case 0x08: return com::Variant(static_cast<unsigned char>(byte()));
        case 0x0C: return com::Variant(static_cast<short>(bit));
        case 0x10: return com::Variant(static_cast<short>(byte()));
        case 0x14: return com::Variant(static_cast<short>(integer()));
        case 0x18: return com::Variant(static_cast<int>(bit));
        case 0x1C: return com::Variant(static_cast<int>(byte()));
        case 0x20: return com::Variant(static_cast<int>(integer()));
        case 0x24: return com::Variant(static_cast<int>(longValue()));
        case 0x2C: {
            const int32_t id = string();
            return decode ? com::Variant(m_dictionary->Item(id)) : com::Variant();
        }
        case 0x30: return com::Variant(single());
        case 0x34: return com::Variant(real());
        case 0x38: return com::Variant::date(real());
        default: return com::Variant(QString());  // 0x28, 0x3C: the empty string
        }
    }

private:
    const ObjectCache& m_cache;
    zkcom::IDictionary* m_dictionary;
    zkcom::Dictionary* m_texts;
    size_t m_byte = 0, m_integer = 0, m_long = 0, m_single = 0, m_double = 0, m_string = 0;
};

}  // namespace

void Object::ExecuteSearch(ISearchRun* search, PropertyFilter* propertyFilter, StringMatcher* stringMatcher,
                           NumericMatcher* numericMatcher, BooleanMatcher* booleanMatcher, bool includeReadOnly,
                           int32_t& propertyCount, int32_t& cachedPropertyCount)
{
    // The arrays of the cache are asked for from memory at once, so that
    // their waits overlap each other and the set-up below (each is read
    // only after the one before, otherwise).
    __builtin_prefetch(m_cache.Bytes.data());
    __builtin_prefetch(m_cache.StringIDs.data());
    __builtin_prefetch(m_cache.Integers.data());
    zkhandler::guard(u"Object", u"ExecuteSearch", [&] {
        propertyCount = 0;
        cachedPropertyCount = 0;
        if (!m_parent || !search) zkhandler::RaiseInvalidState();
        ObjectSite site;
        site.collection = m_parent.get();
        site.project = site.collection->Parent();
        // The names are read when first needed (a rescan, a problem, a hit),
        // in the order they always were. Reading the platform name may load
        // the project's header (and log that it cannot): then they are read
        // here, where that has always happened.
        const auto siteNames = [&]() -> const ObjectSite& {
            if (!site.named) {
                site.projectName = projectName();
                site.platformName = platformName();
                site.collectionName = site.collection->Name();
                site.objectName = m_name;
                site.named = true;
            }
            return site;
        };
        if (site.project && !site.project->HeaderLoaded() && !site.project->DataLoaded()) siteNames();
        References* references = KX_CALL(search->RunReferences());
        SearchSpec* criteria = KX_CALL(search->RunCriteria());
        const OperationConstants operation = KX_CALL(criteria->Operation());
        const bool replace = operation == kxOperationReplace || operation == kxOperationMultipleReplace;
        const bool enumerate = operation == kxOperationEnumerate;
        SearchRunHeld* const held = search->RunHeld();

        // Only a rescan changes the cache; a reused one leaves the project's
        // data as stored, so the run does not rewrite it.
        const bool reused = !SearchRequiresInspection();
        if (!reused) {
            KX_CALL(rescan(*this, siteNames(), KX_CALL(search->RunRefreshLevel())));
            KX_CALL(site.collection->OnObjectChanged(m_name, m_name));
            // The driver ran: what the run held is fetched anew, after
            // whatever the run does before the next object.
            if (held) held->Forget();
        }

        // Borrowed from the run's holder, or fetched here (and held for the
        // objects after this one when nothing but its cache was read).
        com::ComPtr<zkcom::IDictionary> ownDictionary;
        com::ComPtr<_Interfaces> ownInterfaces;
        if (!held || !held->IsHeld) {
            ownDictionary = ValueDictionary();
            ownInterfaces = KX_CALL(SolutionHost::Interfaces());
            if (held && reused) {
                held->Dictionary = ownDictionary;
                held->Interfaces = ownInterfaces;
                held->IsHeld = true;
            }
        }
        const bool borrowed = held && held->IsHeld;
        zkcom::IDictionary* const dictionary = borrowed ? held->Dictionary.get() : ownDictionary.get();
        _Interfaces* const interfaces = borrowed ? held->Interfaces.get() : ownInterfaces.get();
        SearchDefinitions* definitions = KX_CALL(search->RunDefinitions());
        if (definitions && static_cast<zkcom::IDictionary*>(definitions->NameDictionary()) != dictionary)
            definitions = nullptr;
        // The property filter's answers are kept per site for the run when
        // they depend on the names alone: an unnamed filter has no file (its
        // load reads nothing) and then only its compiled terms decide.
        const bool filterByNames = definitions && propertyFilter && propertyFilter->Name().isEmpty() &&
                                   propertyFilter->language().answersByNamesAlone();
        if (filterByNames) definitions->UseFilter(&propertyFilter->language());
        std::array<SiteLevel, kLevels> levels{};
        levels[0].SegType = kxSegTypeNamed;
        // The project's name is held in the value dictionary from the first
        // hit to the end of the walk.
        struct HeldText {
            zkcom::IDictionary* dictionary;
            int32_t id = 0;
            ~HeldText()
            {
                if (id) dictionary->RemoveReference(id);
            }
        } projectText{dictionary};
        int32_t minDepth = 0;
        int depth = 0;
        Remembered known;
        // The texts behind the ItemIDs of the current names, read once each.
        QString interfaceName, className, propertyName;
        int32_t interfaceTextId = -1, classTextId = -1, propertyTextId = -1;
        const auto text = [&](int32_t id, int32_t& heldId, QString& held) -> const QString& {
            if (id != heldId) {
                held = dictionary->Item(id);
                heldId = id;
            }
            return held;
        };

        // The run's definitions read the same dictionary (checked above).
        ItemReader reader(m_cache, dictionary, definitions ? definitions->NameDictionary() : nullptr, !reused);
        while (!reader.atEnd()) {
            const uint8_t tag = reader.byte();
            if (tag & 0x80) {
                const int d = tag & 0x0F;
                SiteLevel& level = levels[d];
                level.InterfaceName = reader.string();
                level.ClassName = reader.string();
                level.PropertyName = reader.string();
                switch (tag & 0x70) {
                case 0x40:
                    level.SegType = kxSegTypeIndexed;
                    level.ObjectName = reader.integer();
                    break;
                case 0x10:
                    level.SegType = kxSegTypeNamed;
                    level.ObjectName = reader.string();
                    break;
                default: level.SegType = kxSegTypeUnindexed; break;
                }
                if (d < minDepth) minDepth = d;
                depth = d;
                continue;
            }

            const int leaf = depth + 1;
            SiteLevel& level = levels[leaf];
            level.PropertyName = reader.string();
            if (tag & 0x40) {
                level.SegType = kxSegTypeIndexed;
                level.ObjectName = reader.integer();
            } else {
                level.SegType = kxSegTypeUnindexed;
            }
            level.InterfaceName = levels[depth].InterfaceName;
            level.ClassName = levels[depth].ClassName;
            const bool isUpdatable = tag & 0x02;

            bool selected = includeReadOnly || isUpdatable;
            // A result list records sites of 15 levels below the project: a
            // value under a component of depth 15 is left out.
            if (leaf > 15) selected = false;
            const int32_t interfaceId = levels[depth].InterfaceName;
            const int32_t classId = levels[depth].ClassName;
            const int32_t propertyId = level.PropertyName;
            const SearchDefinitions::Site names{interfaceId, classId, propertyId};
            if (selected && propertyFilter) {
                const auto evaluate = [&] {
                    return KX_CALL(propertyFilter->IncludesProperty(text(interfaceId, interfaceTextId, interfaceName),
                                                                    text(classId, classTextId, className),
                                                                    text(propertyId, propertyTextId, propertyName)));
                };
                if (filterByNames) {
                    int answer = definitions->FilterAnswer(names);
                    if (answer < 0) {
                        answer = evaluate();
                        KX_CALL(definitions->KeepFilterAnswer(names, answer));
                    }
                    selected = answer;
                } else {
                    selected = evaluate();
                }
            }
            // A text value is read in place: it becomes a variant only when
            // the matcher may hit it or the run lists it.
            const bool textInPlace = (tag & 0x3C) == 0x2C && reader.readsTextsInPlace();
            int32_t textId = 0;
            com::Variant value;
            if (textInPlace) {
                textId = reader.string();
                if (selected) static_cast<void>(reader.text(textId));  // an ItemID of no text fails here
            } else {
                value = reader.payload(tag, selected);
            }
            if (!selected) continue;

            // The definitions of a site met before in the run, while they
            // still hold; else they are looked up below (and kept). What is
            // remembered for the next value is the same either way.
            bool keep = false;
            if (definitions && !(known.interfaceKnown && known.classKnown && known.propertyKnown &&
                                 interfaceId == known.interfaceId && classId == known.classId &&
                                 propertyId == known.propertyId)) {
                if (const SearchDefinitions::Found* found = KX_CALL(definitions->Find(names, interfaces))) {
                    known.interfaceId = interfaceId;
                    known.classId = classId;
                    known.propertyId = propertyId;
                    known.take(*found);
                    known.interfaceKnown = known.classKnown = known.propertyKnown = true;
                } else {
                    known.hold();
                    keep = true;
                }
            }
            if (!known.interfaceKnown || interfaceId != known.interfaceId) {
                known.interfaceId = interfaceId;
                known.setInterface(interfaces ? KX_CALL(interfaces->Item(com::Variant(
                                                    text(interfaceId, interfaceTextId, interfaceName))))
                                              : nullptr);
                known.interfaceKnown = true;
                known.classKnown = known.propertyKnown = false;
                if (!known.interface) {
                    auto problem = make<prbGetInterface>();
                    problem->Initialize(siteNames().projectName, text(interfaceId, interfaceTextId, interfaceName));
                    logProblem(problem.get(), QStringLiteral("ExecuteSearch"));
                }
            }
            if (!known.interface) {
                known.interfaceKnown = false;  // looked up again for the next value
                continue;
            }
            if (!known.classKnown || classId != known.classId) {
                known.classId = classId;
                const auto classes = KX_CALL(known.interface->Classes());
                known.setClass(classes ? KX_CALL(classes->Item(com::Variant(text(classId, classTextId, className))))
                                       : nullptr);
                known.classKnown = true;
                known.propertyKnown = false;
                if (!known.klass) {
                    auto problem = make<prbGetClass>();
                    problem->Initialize(text(interfaceId, interfaceTextId, interfaceName),
                                        text(classId, classTextId, className));
                    logProblem(problem.get(), QStringLiteral("ExecuteSearch"));
                }
            }
            if (!known.klass) {
                known.classKnown = false;
                continue;
            }
            if (!known.propertyKnown || propertyId != known.propertyId) {
                known.propertyId = propertyId;
                const auto properties = KX_CALL(known.klass->Properties());
                const auto property =
                    properties
                        ? KX_CALL(properties->Item(com::Variant(text(propertyId, propertyTextId, propertyName))))
                        : nullptr;
                known.setProperty(property ? property.as<_PropertyDefinition>() : nullptr);
                known.propertyKnown = true;
                if (!known.property) {
                    auto problem = make<prbGetProperty>();
                    problem->Initialize(text(interfaceId, interfaceTextId, interfaceName),
                                        text(classId, classTextId, className),
                                        text(propertyId, propertyTextId, propertyName));
                    logProblem(problem.get(), QStringLiteral("ExecuteSearch"));
                }
            }
            if (!known.property) {
                known.propertyKnown = false;
                continue;
            }
            if (keep) KX_CALL(definitions->Keep(names, interfaces, known.found()));
            _PropertyDefinition* const property = known.property;
            if (!includeReadOnly && !KX_CALL(property->IsUpdatable())) continue;

            if (textInPlace) {
                const QStringView shown = reader.text(textId);
                // Most texts are misses that the matcher tells without a copy.
                if (!enumerate && stringMatcher && stringMatcher->CannotHit(shown)) {
                    ++propertyCount;
                    continue;
                }
                value = com::Variant(shown.toString());
            }
            com::Variant newValue = com::Variant::null();
            bool hit = true;
            if (enumerate) {
                if (value.vt() == com::VT_BSTR) {
                    const QString shown = value.bstrVal();
                    value = com::Variant(shown + QString(shown.size(), QLatin1Char(' ')));
                }
            } else {
                switch (value.vt()) {
                case com::VT_BSTR: hit = KX_CALL(stringMatcher->Match(isUpdatable, value, newValue)); break;
                case com::VT_BOOL:
                    hit = KX_CALL(booleanMatcher->Match(isUpdatable, value.boolVal(), newValue));
                    break;
                default:
                    hit = KX_CALL(numericMatcher->Match(property, isUpdatable, value, newValue));
                    break;
                }
                if (hit && (!isUpdatable || !replace)) newValue = com::Variant::null();
            }
            if (hit) {
                if (!projectText.id)
                    levels[0].ObjectName = projectText.id = KX_CALL(dictionary->AddReference(siteNames().projectName));
                KX_CALL(references->AddHit(levels.data(), leaf, minDepth, value, newValue, isUpdatable));
                minDepth = leaf;
            }
            ++propertyCount;
        }
        cachedPropertyCount = reused ? propertyCount : 0;
    });
}

}  // namespace kxlib
