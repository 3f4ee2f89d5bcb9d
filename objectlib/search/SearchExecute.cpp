// Search: the run. Execute compiles the criteria's filters, builds the
// three matchers from the find/replace pairs, then walks every project,
// every collection and every object that the object filter selects and
// hands each object to its per-object step, which adds the hits to the
// result list. Time spent in the progress sink and in OnProgress is kept
// out of the elapsed time.

#include "Search.h"

#include "BooleanMatcher.h"
#include "NumericMatcher.h"
#include "ObjectSearch.h"
#include "../projects/Object.h"
#include "../projects/ObjectCache.h"
#include "References.h"
#include "SearchDefinitions.h"
#include "StringMatcher.h"

#include "../Object.h"
#include "../filters/ObjectFilter.h"
#include "../filters/PropertyFilter.h"
#include "../projects/Collection.h"
#include "../projects/Collections.h"
#include "../projects/Objects.h"
#include "../projects/Project.h"
#include "../projects/ProjectHost.h"
#include "../projects/Projects.h"
#include "../basics/WorkspaceServices.h"
#include "../substitution/SubstitutionList.h"
#include "../basics/StatusIndicator.h"
#include "../errors/Utility.h"
#include "../documents/Singletons.h"
#include "../documents/UtilitySheet.h"

#include <os/EventPump.h>
#include <support/Dictionary.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"Search";

SearchObjectStep& objectStep()
{
    return WorkspaceServices::Current().get<Search::ObjectStepSlot>();
}

// Milliseconds of the window layer's monotonic clock (tests move it by hand).
int64_t tickCount()
{
    return ui::tickMilliseconds();
}

// The local date and time as a date value (days since 30 December 1899).
double now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

int32_t clampMs(int64_t ms)
{
    return int32_t(std::clamp<int64_t>(ms, 0, INT32_MAX));
}

// The share of the work done before object k of n of the current
// collection, over the selected collections. The divisor is at least 1 and
// the figure stays below 100 even when the walk meets more collections
// than were counted.
float percentage(int32_t k, int32_t n, int32_t done, int32_t selected)
{
    const float share = float(float(k) / float(std::max(n, 1)) + float(done)) * 100.0f;
    const float p = share / float(std::max(selected, 1));
    return std::min(p, std::nextafter(100.0f, 0.0f));
}

}  // namespace

int32_t Search::ElapsedTime()
{
    return zkhandler::guard(kClass, u"ElapsedTime", [&] {
        ensureHeader();
        if (m_isExecuting) return clampMs(tickCount() - m_startTick - m_callbackTime);
        return m_elapsedTime;
    });
}

int32_t Search::ReferenceCount()
{
    return zkhandler::guard(kClass, u"ReferenceCount", [&] {
        if (m_isExecuting) return m_references ? m_references->Count() : 0;
        ensureHeader();
        return m_referenceCount;
    });
}

void Search::OnProgress(bool& Cancel)
{
    Q_UNUSED(Cancel);
    zkhandler::guard(kClass, u"OnProgress", [&] {
        const int64_t start = tickCount();
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        os::runDueWork();
        m_callbackTime += tickCount() - start;
    });
}

void Search::Execute(const com::Variant& StatusIndicator)
{
    zkhandler::guard(kClass, u"Execute", [&] {
        const com::Variant& v = StatusIndicator.deref();
        com::ComPtr<_IStatusIndicator> sink;
        if (v.vt() == com::VT_DISPATCH && v.dispatchVal()) {
            v.dispatchVal()->QueryInterface(_IStatusIndicator::iid(), sink.putVoid());
            if (!sink) zkhandler::RaiseInvalidArgument(QStringLiteral("StatusIndicator"), v);
        }
        execute(sink.get());
    });
}

void Search::ExecuteWith(_IStatusIndicator* sink)
{
    zkhandler::guard(kClass, u"Execute", [&] { execute(sink); });
}

// The run of one search, in named steps: the tools (filters and matchers),
// the start, the walk of projects, collections and objects, the end, and the
// clean-up that both ends share.
class SearchRunner {
public:
    SearchRunner(Search& search, _IStatusIndicator* sink) : m_search(search), m_sink(sink) {}

    void run()
    {
        Search& s = m_search;
        try {
            if (!s.m_isHeaderLoaded) s.load(true);
            s.m_headerFlags &= ~1;
            prepareTools();
            m_suppressor = zkhandler::SuppressAlerts();
            begin();
            const bool cancel = walkProjects();
            if (!cancel) s.m_headerFlags |= 1;
            m_suppressor = nullptr;
            endRun();
            s.m_endingTime = now();
            s.m_elapsedTime = clampMs(tickCount() - s.m_startTick - s.m_callbackTime);
            s.m_referenceCount = s.m_references ? s.m_references->Count() : 0;
            s.refreshSheet();
            // The workspace window's list shows the statistics of the run
            // now ended: the last it heard of came while the run started.
            s.notifyChanged(s.Name(), s.Name());
        } catch (...) {
            endRun();
            try {
                if (auto projects = WorkspaceProjects()) projects->Deactivate();
            } catch (...) {
            }
            m_suppressor = nullptr;
            throw;
        }
    }

private:
    // The object and property filters compiled, and the three matchers
    // built from the find/replace pairs.
    void prepareTools()
    {
        SearchSpec& criteria = *m_search.m_criteria;
        m_objectFilter = make<ObjectFilter>();
        m_objectFilter->putText(criteria.ObjectFilter());
        m_objectFilter->Compile();
        m_propertyFilter = make<PropertyFilter>();
        m_propertyFilter->putText(criteria.PropertyFilter());
        m_propertyFilter->Compile();

        const bool replace = m_replace = SearchSpec::IsReplace(criteria.Operation());
        com::ComPtr<_SubstitutionList> pairs = criteria.PairList(kClass.toString(), QStringLiteral("Execute"));
        m_strings = make<StringMatcher>();
        m_numbers = make<NumericMatcher>();
        m_booleans = make<BooleanMatcher>();
        m_strings->Initialize(replace);
        m_numbers->Initialize(replace);
        m_booleans->Initialize(replace);
        const int32_t pairCount = pairs ? pairs->Count() : 0;
        for (int32_t i = 0; i < pairCount; ++i) {
            const QString find = pairs->FindWhat(i);
            const QString replaceText = pairs->ReplaceWith(i);
            criteria.AddPairTo(m_strings.get(), find, replaceText);
            m_numbers->AddSpecification(find, replaceText);
            m_booleans->AddSpecification(find, replaceText);
        }
    }

    // The run's state as it starts: the result list cleared, the clock
    // started, the criteria of the run kept.
    void begin()
    {
        Search& s = m_search;
        s.ClearResults();
        s.m_isExecuting = true;
        s.m_startingTime = now();
        s.m_endingTime = 0;
        s.m_startTick = tickCount();
        s.m_callbackTime = 0;
        s.m_elapsedTime = 0;
        s.m_runRefreshLevel = ProjectHost::InterfaceRefreshLevel();
        // The definitions found are kept for the run, by the value
        // dictionary's ItemIDs of their names.
        if (auto names = ValueDictionary()) s.m_runDefinitions = std::make_unique<SearchDefinitions>(names);
        s.m_isHeaderDirty = s.m_isDataDirty = true;
        com::ComPtr<_SearchSpec> origCriteria(s.m_origCriteria.get());
        s.m_criteria->CopyTo(origCriteria);
        m_includeReadOnly = s.m_criteria->IncludeReadOnlyValues() && !m_replace;
    }

    // The collections the object filter selects, over every project: the
    // divisor of the progress figure.
    int32_t countSelectedCollections()
    {
        const int32_t projectCount = m_projects ? m_projects->Count() : 0;
        int32_t selected = 0;
        for (int32_t i = 0; i < projectCount; ++i) {
            auto project = m_projects->Item(com::Variant(i));
            if (!project) continue;
            const QString projectName = project->Name();
            if (!m_objectFilter->IncludesProject(projectName)) continue;
            auto collections = project->GetCollections();
            const int32_t collectionCount = collections ? collections->Count() : 0;
            for (int32_t j = 0; j < collectionCount; ++j) {
                auto collection = collections->Item(com::Variant(j));
                if (collection && m_objectFilter->IncludesCollection(projectName, collection->Name())) ++selected;
            }
        }
        return selected;
    }

    // Every project in turn; true when the run was cancelled. A project
    // searched is deactivated, and its data saved when it has a file.
    bool walkProjects()
    {
        m_projects = WorkspaceProjects();
        const int32_t projectCount = m_projects ? m_projects->Count() : 0;
        m_selected = countSelectedCollections();
        if (m_projects) m_projects->Deactivate();
        m_step = &objectStep();
        bool cancel = false;
        for (int32_t i = 0; i < projectCount && !cancel; ++i) {
            auto project = m_projects->Item(com::Variant(i));
            if (!project) continue;
            project->ResetActivationFlags();
            const QString projectName = project->Name();
            bool searched = false;
            if (m_objectFilter->IncludesProject(projectName)) cancel = walkCollections(*project, projectName, searched);
            project->Deactivate();
            if (searched && QFileInfo::exists(project->Path())) project->SaveDataOnly();
        }
        return cancel;
    }

    bool walkCollections(Project& project, const QString& projectName, bool& searched)
    {
        auto collections = project.GetCollections();
        const int32_t collectionCount = collections ? collections->Count() : 0;
        for (int32_t j = 0; j < collectionCount; ++j) {
            auto collection = collections->Item(com::Variant(j));
            if (!collection) continue;
            const QString collectionName = collection->Name();
            if (!m_objectFilter->IncludesCollection(projectName, collectionName)) continue;
            const bool cancel = walkObjects(*collection, projectName, collectionName, searched);
            ++m_done;
            if (cancel) return true;
        }
        return false;
    }

    bool walkObjects(Collection& collection, const QString& projectName, const QString& collectionName,
                     bool& searched)
    {
        Search& s = m_search;
        auto objects = collection.GetObjects();
        const int32_t n = objects ? objects->Count() : 0;
        s.m_runHeld.Forget();  // listing the objects may have called the driver
        // The sink's site text, "Project.Collection(Object)": the part before
        // the object's name is made once for the collection, and the text
        // keeps its buffer from one object to the next.
        QString site;
        qsizetype prefix = 0;
        if (m_sink) {
            site = projectName + u'.' + collectionName + u'(';
            prefix = site.size();
        }
        for (int32_t k = 0; k < n; ++k) {
            auto object = objects->ItemAt(k);
            if (!object) continue;
            const QString objectName = object->Name();
            if (!m_objectFilter->IncludesObject(projectName, collectionName, objectName)) continue;
            if (m_sink) {
                site.truncate(prefix);
                site.append(objectName).append(u')');
                if (reportProgress(site, k, n)) return true;
            }
            searchObject(*object);
            searched = true;
        }
        return false;
    }

    // Moves whenever a singleton's instance or a service of the root changes
    // (both counters only grow).
    static uint64_t servicesGeneration()
    {
        return Utility::SingletonGeneration() + WorkspaceServices::Generation();
    }

    // The progress sink told of the object about to be searched; true when
    // it cancels. Its time is kept out of the run's.
    bool reportProgress(const QString& site, int32_t k, int32_t n)
    {
        Search& s = m_search;
        bool cancel = false;
        const int64_t start = tickCount();
        const uint64_t services = servicesGeneration();
        m_sink->Update(site, percentage(k, n, m_done, m_selected), cancel);
        s.m_callbackTime += tickCount() - start;
        // The sink runs the event loop: what the run holds is fetched anew
        // when a singleton or a service was replaced meanwhile.
        if (servicesGeneration() != services) s.m_runHeld.Forget();
        if (cancel) return true;
        // The sink may have let the user remove this search.
        if (!s.isLive()) zkhandler::RaiseInvalidState();
        return false;
    }

    // One object's step, its counts added to the run's, and the property
    // sheet refreshed with them: a sheet fetched anew at once, the same
    // sheet at most every kSheetEvery ms (formatting the sheet costs more
    // than an object's step; the run's end refreshes it again).
    void searchObject(Object& object)
    {
        Search& s = m_search;
        int32_t propertyCount = 0, cachedPropertyCount = 0;
        if (*m_step) {
            (*m_step)(&object, &s, m_propertyFilter.get(), m_strings.get(), m_numbers.get(), m_booleans.get(),
                   m_includeReadOnly, propertyCount, cachedPropertyCount);
            s.m_runHeld.Forget();  // a step of its own may do anything
        } else {
            SearchObject(&object, &s, m_propertyFilter.get(), m_strings.get(), m_numbers.get(), m_booleans.get(),
                         m_includeReadOnly, propertyCount, cachedPropertyCount);
        }
        ++s.m_objectCount;
        s.m_propertyCount += propertyCount;
        s.m_cachedPropertyCount += cachedPropertyCount;
        // The property sheet the statistics are shown in, held on the same
        // rule as the steps' singletons (SearchRunHeld).
        bool due = false;
        if (!m_sheet || m_sheetGeneration != s.m_runHeld.Generation) {
            com::ComPtr<_PropertySheet> sheet = Utility::PropertySheet();
            due = sheet.get() != m_sheet.get();
            m_sheet = sheet;
            m_sheetGeneration = s.m_runHeld.Generation;
        }
        if (!m_sheet) return;
        const int64_t tick = tickCount();
        if (!due && m_sheetRefreshed && tick - m_sheetTick < kSheetEvery) return;
        m_sheet->Refresh(m_self);
        m_sheetRefreshed = true;
        m_sheetTick = tick;
    }

    // The clean-up of either end: the run is over, and what it held goes.
    void endRun()
    {
        m_search.m_isExecuting = false;
        m_search.m_runHeld.Forget();
        m_search.m_runDefinitions.reset();
    }

    Search& m_search;
    _IStatusIndicator* const m_sink;
    com::ComPtr<IAlertSuppressor> m_suppressor;
    com::ComPtr<ObjectFilter> m_objectFilter;
    com::ComPtr<PropertyFilter> m_propertyFilter;
    com::ComPtr<StringMatcher> m_strings;
    com::ComPtr<NumericMatcher> m_numbers;
    com::ComPtr<BooleanMatcher> m_booleans;
    bool m_replace = false;
    bool m_includeReadOnly = false;
    com::ComPtr<Projects> m_projects;
    int32_t m_selected = 0;
    int32_t m_done = 0;
    const SearchObjectStep* m_step = nullptr;  // a test's step, taken as the walk starts
    const com::ComPtr<IPropertySheet> m_self{static_cast<IPropertySheet*>(&m_search)};
    com::ComPtr<_PropertySheet> m_sheet;
    uint64_t m_sheetGeneration = 0;
    static constexpr int64_t kSheetEvery = 250;
    bool m_sheetRefreshed = false;
    int64_t m_sheetTick = 0;
};

void Search::execute(_IStatusIndicator* sink)
{
    // A second run of the same search would clear the result list under
    // the running walk.
    if (m_isExecuting) zkhandler::RaiseInvalidState();
    if (!isLive()) zkhandler::RaiseInvalidState();
    com::ComPtr<Search> hold(this);
    SearchRunner(*this, sink).run();
}

}  // namespace kxlib
