// SearchObject: the per-object step of a search run, in named steps:
// the cache's freshness (kept, or rebuilt by a scan), the walk of the
// cache's item stream (the site of each value), the look-up of a value's
// definition, the matching of the value, and the recording of a hit.

#include "ObjectSearch.h"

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
#include "../projects/ItemStream.h"
#include "../projects/Object.h"
#include "../projects/Project.h"
#include "../projects/ProjectHost.h"
#include "../documents/UtilityObjectMode.h"

#include <driverapi/DriverInterfaces.h>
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

using items::ItemReader;
using items::Tag;

// Levels 0 (the project) to 16: a value of the deepest component sits one
// below it.
constexpr int kLevels = Tag::kMaxDepth + 2;
// A result list records sites down to its deepest level below the project.
constexpr int kDeepestRecorded = ResultList::kMaxDepth;

void logProblem(IProblem* problem)
{
    bool retry = false;
    zkhandler::LogProblem(problem, QStringLiteral("kxlib"), QStringLiteral("Object"), QStringLiteral("ExecuteSearch"),
                          false, retry);
}

// The names an object's problems carry, read when first needed (a rescan,
// a problem, a hit), in the order they always were.
class ObjectSite {
public:
    explicit ObjectSite(Object& searched)
        : object(searched), collection(searched.Parent()), project(collection->Parent()) {}

    Object& object;
    Collection* const collection;
    Project* const project;

    ObjectSite& names()
    {
        if (!m_named) {
            m_projectName = object.ProjectName();
            m_platformName = object.PlatformName();
            m_collectionName = collection->Name();
            m_objectName = object.Name();
            m_named = true;
        }
        return *this;
    }
    const QString& projectName() const { return m_projectName; }
    const QString& platformName() const { return m_platformName; }
    const QString& collectionName() const { return m_collectionName; }
    const QString& objectName() const { return m_objectName; }

    // A problem of the object's driver (scan, dispose).
    template <class Problem>
    void logDriverProblem(const com::Error& e)
    {
        names();
        auto problem = make<Problem>();
        problem->Initialize(m_projectName, m_collectionName, m_objectName, m_platformName, e.number(),
                            e.description());
        logProblem(problem.get());
    }

private:
    QString m_projectName, m_collectionName, m_objectName, m_platformName;
    bool m_named = false;
};

// The driver object of one rescan. Whatever way the rescan ends, the object
// is put back to idle (when it was put into read mode) and disposed of:
// Release does it on the way that succeeds (a failure to dispose logged as
// a problem), the destructor on the way of an error (its own failures
// ignored, so that the error goes on unchanged).
class DriverObject {
public:
    DriverObject(ObjectSite& site, com::ComPtr<kxdrv::IObject> inner) : m_site(site), m_inner(std::move(inner)) {}
    ~DriverObject()
    {
        if (!m_inner) return;
        try {
            if (m_inReadMode) setMode(kxdrv::kxModeIdle);
        } catch (...) {
        }
        try {
            dispose();
        } catch (...) {
        }
    }
    DriverObject(const DriverObject&) = delete;
    DriverObject& operator=(const DriverObject&) = delete;

    kxdrv::IObject* get() const { return m_inner.get(); }
    bool enterReadMode()
    {
        m_inReadMode = setMode(kxdrv::kxModeRead);
        return m_inReadMode;
    }
    void leaveReadMode()
    {
        m_inReadMode = false;
        setMode(kxdrv::kxModeIdle);
    }
    void Release()
    {
        try {
            dispose();
        } catch (const com::Error& e) {
            m_site.logDriverProblem<prbDisposeObject>(e);
        }
        m_inner = nullptr;
    }

private:
    bool setMode(kxdrv::ModeConstants mode)
    {
        const ObjectSite& s = m_site;
        return Utility::SetObjectMode(s.projectName(), s.platformName(), s.collectionName(), s.objectName(),
                                      m_inner.get(), mode);
    }
    void dispose()
    {
        DriverTrace::run(m_site.platformName(), QStringLiteral("IObject.Dispose"), {}, [&] { m_inner->Dispose(); });
    }

    ObjectSite& m_site;
    com::ComPtr<kxdrv::IObject> m_inner;
    bool m_inReadMode = false;
};

// The scan inside the object's host: the host writes the scan into a
// shared buffer, read back into the cache. False when the host's scan
// failed (logged).
bool scanInHost(ObjectSite& site, DriverObject& inner)
{
    Object& object = site.object;
    auto utility = com::make<zkcom::GlobalUtility>();
    auto buffer = com::make<zkcom::ScanBuffer>();
    const QString bufferName = KX_CALL(utility->CreateGUID());
    KX_CALL(buffer->Initialize(bufferName, kxdrv::kScanBufferSize));
    try {
        DriverTrace::run(
            site.platformName(), QStringLiteral("IObject.Scan"),
            {{QStringLiteral("ProjectName"), site.projectName()},
             {QStringLiteral("ObjectName"), site.objectName()},
             {QStringLiteral("ScanBufferName"), bufferName}},
            [&] { inner.get()->Scan(site.projectName(), site.objectName(), object.IsUpdatable(), bufferName); });
    } catch (const com::Error& e) {
        site.logDriverProblem<prbScanObject>(e);
        return false;
    }
    KX_CALL(object.LoadScanBuffer(buffer.get(), int64_t(buffer->regionSize())));
    return true;
}

// The scan here, through the Scanner, with the object in read mode. False
// when the object could not be put into read mode.
bool scanHere(ObjectSite& site, DriverObject& inner)
{
    Object& object = site.object;
    if (!inner.enterReadMode()) return false;
    auto scanner = make<Scanner>();
    {
        // The scan's texts go into the value dictionary together.
        ObjectCache::StringBatch batch(object.Cache());
        KX_CALL(scanner->LocalScan(site.project, site.collectionName(), site.objectName(), object.IsUpdatable(),
                                   &object, inner.get()));
        batch.Settle();
    }
    scanner = nullptr;
    inner.leaveReadMode();
    return true;
}

// Rebuilds the cache of the site's object; on an error that is no problem
// of its own the object is put back to idle and the driver object disposed
// (their own failures ignored) before the error goes on to the caller
// unchanged.
void rescan(ObjectSite& site, int32_t refreshLevel)
{
    Object& object = site.object;
    ObjectCache& cache = object.Cache();
    object.ClearCache();
    bool scanned = false;
    if (auto found = KX_CALL(object.InnerObject(site.platformName()))) {
        DriverObject inner(site, std::move(found));
        scanned = object.IsSelfScanning() ? scanInHost(site, inner) : scanHere(site, inner);
        inner.Release();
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

// The step over one object.
class ObjectStep {
public:
    struct Matchers {
        PropertyFilter* propertyFilter;
        StringMatcher* strings;
        NumericMatcher* numbers;
        BooleanMatcher* booleans;
        bool includeReadOnly;
    };

    ObjectStep(Object& object, ISearchRun& search, const Matchers& matchers)
        : m_site(object), m_search(search), m_matchers(matchers)
    {
    }

    // Both counts as SearchObject gives them.
    void run(int32_t& propertyCount, int32_t& cachedPropertyCount)
    {
        // Reading the platform name may load the project's header (and log
        // that it cannot): then the names are read here, where that has
        // always happened.
        if (m_site.project && !m_site.project->HeaderLoaded() && !m_site.project->DataLoaded()) m_site.names();
        m_references = KX_CALL(m_search.RunReferences());
        const OperationConstants operation = KX_CALL(KX_CALL(m_search.RunCriteria())->Operation());
        m_replace = operation == kxOperationReplace || operation == kxOperationMultipleReplace;
        m_enumerate = operation == kxOperationEnumerate;
        m_held = m_search.RunHeld();

        const bool reused = keepOrRebuildCache();
        takeServices(reused);
        walk(reused);
        propertyCount = m_propertyCount;
        cachedPropertyCount = reused ? m_propertyCount : 0;
    }

private:
    // Cache freshness: true when the cache is reused. Only a rescan changes
    // the cache; a reused one leaves the project's data as stored, so the
    // run does not rewrite it.
    bool keepOrRebuildCache()
    {
        if (!m_site.object.SearchRequiresInspection()) return true;
        KX_CALL(rescan(m_site.names(), KX_CALL(m_search.RunRefreshLevel())));
        const QString name = m_site.object.Name();
        KX_CALL(m_site.collection->OnObjectChanged(name, name));
        // The driver ran: what the run held is fetched anew, after whatever
        // the run does before the next object.
        if (m_held) m_held->Forget();
        return false;
    }

    // The value dictionary, the interfaces and the run's definitions:
    // borrowed from the run's holder, or fetched here (and held for the
    // objects after this one when nothing but its cache was read).
    void takeServices(bool reused)
    {
        if (!m_held || !m_held->IsHeld) {
            m_ownDictionary = ValueDictionary();
            m_ownInterfaces = KX_CALL(SolutionHost::Interfaces());
            if (m_held && reused) {
                m_held->Dictionary = m_ownDictionary;
                m_held->Interfaces = m_ownInterfaces;
                m_held->IsHeld = true;
            }
        }
        const bool borrowed = m_held && m_held->IsHeld;
        m_dictionary = borrowed ? m_held->Dictionary.get() : m_ownDictionary.get();
        m_interfaces = borrowed ? m_held->Interfaces.get() : m_ownInterfaces.get();
        m_projectText.dictionary = m_dictionary;
        m_definitions = KX_CALL(m_search.RunDefinitions());
        if (m_definitions && m_definitions->NameDictionary() != m_dictionary) m_definitions = nullptr;
        // The property filter's answers are kept per site for the run when
        // they depend on the names alone: an unnamed filter has no file (its
        // load reads nothing) and then only its compiled terms decide.
        PropertyFilter* const filter = m_matchers.propertyFilter;
        m_filterByNames = m_definitions && filter && filter->Name().isEmpty() &&
                          filter->language().answersByNamesAlone();
        if (m_filterByNames) m_definitions->UseFilter(&filter->language());
    }

    // The site walk: every component item sets its level, every value item
    // goes through the steps below.
    void walk(bool reused)
    {
        m_levels[0].SegType = kxSegTypeNamed;
        const ObjectCache& cache = m_site.object.Cache();
        // A reused cache's texts are read cold (a fresh one touched them).
        if (reused) m_dictionary->PrefetchTexts(cache.StringIDs.data(), cache.StringIDs.size());
        ItemReader reader(cache, m_dictionary);
        while (!reader.atEnd()) {
            const Tag tag = reader.tag();
            if (tag.isComponent()) enterComponent(reader.component(tag));
            else value(reader, tag);
        }
    }

    void enterComponent(const ItemReader::Component& c)
    {
        SiteLevel& level = m_levels[size_t(c.depth)];
        level.InterfaceName = c.interfaceName;
        level.ClassName = c.className;
        level.PropertyName = c.propertyName;
        // An unindexed level leaves its object name as it was.
        switch (c.kind) {
        case items::ComponentKind::Indexed:
            level.SegType = kxSegTypeIndexed;
            level.ObjectName = c.objectName;
            break;
        case items::ComponentKind::Named:
            level.SegType = kxSegTypeNamed;
            level.ObjectName = c.objectName;
            break;
        case items::ComponentKind::Unindexed: level.SegType = kxSegTypeUnindexed; break;
        }
        if (c.depth < m_minDepth) m_minDepth = c.depth;
        m_depth = c.depth;
    }

    // One value item: its site, whether it is selected, its definition,
    // its match and its hit.
    void value(ItemReader& reader, Tag tag)
    {
        const int leaf = m_depth + 1;
        SiteLevel& level = m_levels[size_t(leaf)];
        const ItemReader::ValueSite site = reader.valueSite(tag);
        level.PropertyName = site.propertyName;
        level.SegType = site.hasIndex ? kxSegTypeIndexed : kxSegTypeUnindexed;
        if (site.hasIndex) level.ObjectName = site.index;
        level.InterfaceName = m_levels[size_t(m_depth)].InterfaceName;
        level.ClassName = m_levels[size_t(m_depth)].ClassName;
        const bool isUpdatable = tag.isUpdatable();
        const SearchDefinitions::Site names{level.InterfaceName, level.ClassName, level.PropertyName};
        // A value under a component of the deepest depth is left out.
        const bool selected = leaf <= kDeepestRecorded && (m_matchers.includeReadOnly || isUpdatable) &&
                              passesFilter(names);

        // A text value is read as a view: it becomes a variant only when
        // the matcher may hit it or the run lists it.
        const bool textInPlace = tag.code() == items::ValueCode::String;
        int32_t textId = 0;
        com::Variant value;
        if (textInPlace) {
            textId = reader.textId();
            if (selected) static_cast<void>(reader.text(textId));  // an ItemID of no text fails here
        } else {
            value = reader.payload(tag, selected);
        }
        if (!selected) return;

        _PropertyDefinition* const property = lookUpDefinition(names);
        if (!property) return;
        if (!m_matchers.includeReadOnly && !KX_CALL(property->IsUpdatable())) return;

        if (textInPlace) {
            const QStringView shown = reader.text(textId);
            // Most texts are misses that the matcher tells without a copy.
            if (!m_enumerate && m_matchers.strings && m_matchers.strings->CannotHit(shown)) {
                ++m_propertyCount;
                return;
            }
            value = com::Variant(shown.toString());
        }
        com::Variant newValue = com::Variant::null();
        if (match(property, isUpdatable, value, newValue)) recordHit(leaf, value, newValue, isUpdatable);
        ++m_propertyCount;
    }

    // Whether the property filter (none: every property) takes the site.
    bool passesFilter(const SearchDefinitions::Site& names)
    {
        PropertyFilter* const filter = m_matchers.propertyFilter;
        if (!filter) return true;
        const auto evaluate = [&] {
            return KX_CALL(filter->IncludesProperty(interfaceText(names.interfaceId), classText(names.classId),
                                                    propertyText(names.propertyId)));
        };
        if (!m_filterByNames) return evaluate();
        int answer = m_definitions->FilterAnswer(names);
        if (answer < 0) {
            answer = evaluate();
            KX_CALL(m_definitions->KeepFilterAnswer(names, answer));
        }
        return answer;
    }

    // The definition look-up: the definitions of a site met before in the
    // run, while they still hold; else they are looked up (and kept). What
    // is remembered for the next value is the same either way. Null when a
    // definition is missing (logged as a problem).
    _PropertyDefinition* lookUpDefinition(const SearchDefinitions::Site& names)
    {
        Remembered& known = m_known;
        const int32_t interfaceId = names.interfaceId, classId = names.classId, propertyId = names.propertyId;
        bool keep = false;
        if (m_definitions && !(known.interfaceKnown && known.classKnown && known.propertyKnown &&
                               interfaceId == known.interfaceId && classId == known.classId &&
                               propertyId == known.propertyId)) {
            if (const SearchDefinitions::Found* found = KX_CALL(m_definitions->Find(names, m_interfaces))) {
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
            known.setInterface(m_interfaces ? KX_CALL(m_interfaces->Item(com::Variant(interfaceText(interfaceId))))
                                            : nullptr);
            known.interfaceKnown = true;
            known.classKnown = known.propertyKnown = false;
            if (!known.interface) {
                auto problem = make<prbGetInterface>();
                problem->Initialize(m_site.names().projectName(), interfaceText(interfaceId));
                logProblem(problem.get());
            }
        }
        if (!known.interface) {
            known.interfaceKnown = false;  // looked up again for the next value
            return nullptr;
        }
        if (!known.classKnown || classId != known.classId) {
            known.classId = classId;
            const auto classes = KX_CALL(known.interface->Classes());
            known.setClass(classes ? KX_CALL(classes->Item(com::Variant(classText(classId)))) : nullptr);
            known.classKnown = true;
            known.propertyKnown = false;
            if (!known.klass) {
                auto problem = make<prbGetClass>();
                problem->Initialize(interfaceText(interfaceId), classText(classId));
                logProblem(problem.get());
            }
        }
        if (!known.klass) {
            known.classKnown = false;
            return nullptr;
        }
        if (!known.propertyKnown || propertyId != known.propertyId) {
            known.propertyId = propertyId;
            const auto properties = KX_CALL(known.klass->Properties());
            const auto property =
                properties ? KX_CALL(properties->Item(com::Variant(propertyText(propertyId)))) : nullptr;
            known.setProperty(property ? property.as<_PropertyDefinition>() : nullptr);
            known.propertyKnown = true;
            if (!known.property) {
                auto problem = make<prbGetProperty>();
                problem->Initialize(interfaceText(interfaceId), classText(classId), propertyText(propertyId));
                logProblem(problem.get());
            }
        }
        if (!known.property) {
            known.propertyKnown = false;
            return nullptr;
        }
        if (keep) KX_CALL(m_definitions->Keep(names, m_interfaces, known.found()));
        return known.property;
    }

    // The value matching: whether the value is a hit, and its new value
    // (Null unless the run replaces an updatable value). A listing run
    // takes every value, a text shown with its room for a new value.
    bool match(_PropertyDefinition* property, bool isUpdatable, com::Variant& value, com::Variant& newValue)
    {
        if (m_enumerate) {
            if (value.vt() == com::VT_BSTR) {
                const QString shown = value.bstrVal();
                value = com::Variant(shown + QString(shown.size(), QLatin1Char(' ')));
            }
            return true;
        }
        bool hit = true;
        switch (value.vt()) {
        case com::VT_BSTR: hit = KX_CALL(m_matchers.strings->Match(isUpdatable, value, newValue)); break;
        case com::VT_BOOL: hit = KX_CALL(m_matchers.booleans->Match(isUpdatable, value.boolVal(), newValue)); break;
        default: hit = KX_CALL(m_matchers.numbers->Match(property, isUpdatable, value, newValue)); break;
        }
        if (hit && (!isUpdatable || !m_replace)) newValue = com::Variant::null();
        return hit;
    }

    // The hit recording: a reference at the value's site. The project's
    // name is held in the value dictionary from the first hit to the end of
    // the walk.
    void recordHit(int leaf, const com::Variant& value, const com::Variant& newValue, bool isUpdatable)
    {
        if (!m_projectText.id)
            m_levels[0].ObjectName = m_projectText.id =
                KX_CALL(m_dictionary->AddReference(m_site.names().projectName()));
        KX_CALL(m_references->AddHit(m_levels.data(), leaf, m_minDepth, value, newValue, isUpdatable));
        m_minDepth = leaf;
    }

    // The texts behind the ItemIDs of the current names, read once each.
    struct HeldName {
        int32_t id = -1;
        QString text;
    };
    const QString& nameText(int32_t id, HeldName& held)
    {
        if (id != held.id) {
            held.text = m_dictionary->Item(id);
            held.id = id;
        }
        return held.text;
    }
    const QString& interfaceText(int32_t id) { return nameText(id, m_interfaceName); }
    const QString& classText(int32_t id) { return nameText(id, m_className); }
    const QString& propertyText(int32_t id) { return nameText(id, m_propertyName); }

    // A reference the walk holds in the value dictionary, given back at its end.
    struct HeldText {
        zkcom::IDictionary* dictionary = nullptr;
        int32_t id = 0;
        HeldText() = default;
        HeldText(const HeldText&) = delete;
        HeldText& operator=(const HeldText&) = delete;
        ~HeldText()
        {
            if (id) dictionary->RemoveReference(id);
        }
    };

    ObjectSite m_site;
    ISearchRun& m_search;
    const Matchers m_matchers;
    References* m_references = nullptr;
    bool m_replace = false;
    bool m_enumerate = false;
    SearchRunHeld* m_held = nullptr;

    com::ComPtr<zkcom::IDictionary> m_ownDictionary;
    com::ComPtr<_Interfaces> m_ownInterfaces;
    zkcom::IDictionary* m_dictionary = nullptr;
    _Interfaces* m_interfaces = nullptr;
    SearchDefinitions* m_definitions = nullptr;
    bool m_filterByNames = false;

    std::array<SiteLevel, kLevels> m_levels{};
    int32_t m_minDepth = 0;
    int m_depth = 0;
    Remembered m_known;
    HeldName m_interfaceName, m_className, m_propertyName;
    HeldText m_projectText;  // declared after the services it gives back to
    int32_t m_propertyCount = 0;
};

}  // namespace

void SearchObject(Object* object, ISearchRun* search, PropertyFilter* propertyFilter, StringMatcher* stringMatcher,
                  NumericMatcher* numericMatcher, BooleanMatcher* booleanMatcher, bool includeReadOnly,
                  int32_t& propertyCount, int32_t& cachedPropertyCount)
{
    zkhandler::guard(u"Object", u"ExecuteSearch", [&] {
        propertyCount = 0;
        cachedPropertyCount = 0;
        if (!object || !object->Parent() || !search) zkhandler::RaiseInvalidState();
        ObjectStep step(*object, *search,
                        {propertyFilter, stringMatcher, numericMatcher, booleanMatcher, includeReadOnly});
        step.run(propertyCount, cachedPropertyCount);
    });
}

}  // namespace kxlib
