// Search: the run. Execute compiles the criteria's filters, builds the
// three matchers from the find/replace pairs, then walks every project,
// every collection and every object that the object filter selects and
// hands each object to its per-object step, which adds the hits to the
// result list. Time spent in the progress sink and in OnProgress is kept
// out of the elapsed time.

#include "Search.h"

#include "BooleanMatcher.h"
#include "NumericMatcher.h"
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

void Search::execute(_IStatusIndicator* sink)
{
    // A second run of the same search would clear the result list under
    // the running walk.
    if (m_isExecuting) zkhandler::RaiseInvalidState();
    if (!isLive()) zkhandler::RaiseInvalidState();
    com::ComPtr<Search> hold(this);
    com::ComPtr<IAlertSuppressor> suppressor;
    try {
        if (!m_isHeaderLoaded) load(true);
        m_headerFlags &= ~1;

        auto objectFilter = make<ObjectFilter>();
        objectFilter->putText(m_criteria->ObjectFilter());
        objectFilter->Compile();
        auto propertyFilter = make<PropertyFilter>();
        propertyFilter->putText(m_criteria->PropertyFilter());
        propertyFilter->Compile();

        const bool replace = SearchSpec::IsReplace(m_criteria->Operation());
        com::ComPtr<_SubstitutionList> pairs = m_criteria->PairList(kClass.toString(), QStringLiteral("Execute"));
        auto stringMatcher = make<StringMatcher>();
        auto numericMatcher = make<NumericMatcher>();
        auto booleanMatcher = make<BooleanMatcher>();
        stringMatcher->Initialize(replace);
        numericMatcher->Initialize(replace);
        booleanMatcher->Initialize(replace);
        const int32_t pairCount = pairs ? pairs->Count() : 0;
        for (int32_t i = 0; i < pairCount; ++i) {
            const QString find = pairs->FindWhat(i);
            const QString replaceText = pairs->ReplaceWith(i);
            m_criteria->AddPairTo(stringMatcher.get(), find, replaceText);
            numericMatcher->AddSpecification(find, replaceText);
            booleanMatcher->AddSpecification(find, replaceText);
        }

        suppressor = zkhandler::SuppressAlerts();
        ClearResults();
        m_isExecuting = true;
        m_startingTime = now();
        m_endingTime = 0;
        m_startTick = tickCount();
        m_callbackTime = 0;
        m_elapsedTime = 0;
        m_runRefreshLevel = ProjectHost::InterfaceRefreshLevel();
        // The definitions are kept for the run when the value dictionary is
        // the library's own (its texts are read in place).
        if (auto* names = dynamic_cast<zkcom::Dictionary*>(ValueDictionary().get()))
            m_runDefinitions = std::make_unique<SearchDefinitions>(com::ComPtr<zkcom::Dictionary>(names));
        m_isHeaderDirty = m_isDataDirty = true;
        com::ComPtr<_SearchSpec> origCriteria(m_origCriteria.get());
        m_criteria->CopyTo(origCriteria);
        const bool includeReadOnly = m_criteria->IncludeReadOnlyValues() && !replace;

        auto projects = WorkspaceProjects();
        const int32_t projectCount = projects ? projects->Count() : 0;
        int32_t selected = 0;
        for (int32_t i = 0; i < projectCount; ++i) {
            auto project = projects->Item(com::Variant(i));
            if (!project) continue;
            const QString projectName = project->Name();
            if (!objectFilter->IncludesProject(projectName)) continue;
            auto collections = project->GetCollections();
            const int32_t collectionCount = collections ? collections->Count() : 0;
            for (int32_t j = 0; j < collectionCount; ++j) {
                auto collection = collections->Item(com::Variant(j));
                if (collection && objectFilter->IncludesCollection(projectName, collection->Name())) ++selected;
            }
        }
        int32_t done = 0;
        if (projects) projects->Deactivate();

        bool cancel = false;
        const SearchObjectStep& step = objectStep();
        // The property sheet the statistics are shown in after each object,
        // held on the same rule as the steps' singletons (SearchRunHeld).
        const com::ComPtr<IPropertySheet> self(static_cast<IPropertySheet*>(this));
        com::ComPtr<_PropertySheet> sheet;
        uint64_t sheetGeneration = 0;
        for (int32_t i = 0; i < projectCount && !cancel; ++i) {
            auto project = projects->Item(com::Variant(i));
            if (!project) continue;
            project->ResetActivationFlags();
            const QString projectName = project->Name();
            bool searched = false;
            if (objectFilter->IncludesProject(projectName)) {
                auto collections = project->GetCollections();
                const int32_t collectionCount = collections ? collections->Count() : 0;
                for (int32_t j = 0; j < collectionCount; ++j) {
                    auto collection = collections->Item(com::Variant(j));
                    if (!collection) continue;
                    const QString collectionName = collection->Name();
                    if (!objectFilter->IncludesCollection(projectName, collectionName)) continue;
                    auto objects = collection->GetObjects();
                    const int32_t n = objects ? objects->Count() : 0;
                    m_runHeld.Forget();  // listing the objects may have called the driver
                    for (int32_t k = 0; k < n; ++k) {
                        auto object = objects->ItemAt(k);
                        if (!object) continue;
                        const QString objectName = object->Name();
                        if (!objectFilter->IncludesObject(projectName, collectionName, objectName)) continue;
                        if (sink) {
                            const int64_t start = tickCount();
                            sink->Update(projectName + u'.' + collectionName + u'(' + objectName + u')',
                                         percentage(k, n, done, selected), cancel);
                            m_callbackTime += tickCount() - start;
                            m_runHeld.Forget();
                            if (cancel) break;
                            // The sink may have let the user remove this search.
                            if (!isLive()) zkhandler::RaiseInvalidState();
                        }
                        int32_t propertyCount = 0, cachedPropertyCount = 0;
                        if (step) {
                            step(object.get(), this, propertyFilter.get(), stringMatcher.get(), numericMatcher.get(),
                                 booleanMatcher.get(), includeReadOnly, propertyCount, cachedPropertyCount);
                            m_runHeld.Forget();  // a step of its own may do anything
                        } else {
                            object->ExecuteSearch(this, propertyFilter.get(), stringMatcher.get(),
                                                  numericMatcher.get(), booleanMatcher.get(), includeReadOnly,
                                                  propertyCount, cachedPropertyCount);
                        }
                        ++m_objectCount;
                        m_propertyCount += propertyCount;
                        m_cachedPropertyCount += cachedPropertyCount;
                        if (!sheet || sheetGeneration != m_runHeld.Generation) {
                            sheet = Utility::PropertySheet();
                            sheetGeneration = m_runHeld.Generation;
                        }
                        if (sheet) sheet->Refresh(self);
                        searched = true;
                    }
                    ++done;
                    if (cancel) break;
                }
            }
            project->Deactivate();
            if (searched && QFileInfo::exists(project->Path())) project->SaveDataOnly();
        }

        if (!cancel) m_headerFlags |= 1;
        suppressor = nullptr;
        m_isExecuting = false;
        m_runHeld.Forget();
        m_runDefinitions.reset();
        m_endingTime = now();
        m_elapsedTime = clampMs(tickCount() - m_startTick - m_callbackTime);
        m_referenceCount = m_references ? m_references->Count() : 0;
        refreshSheet();
    } catch (...) {
        m_isExecuting = false;
        m_runHeld.Forget();
        m_runDefinitions.reset();
        try {
            if (auto projects = WorkspaceProjects()) projects->Deactivate();
        } catch (...) {
        }
        suppressor = nullptr;
        throw;
    }
}

}  // namespace kxlib
