// The run of a search over scripted drivers, with a recording per-object
// step: the walk and its filters, the progress figures and cancelling, the
// statistics and times, the matchers built from the pairs, the projects
// reset, deactivated and written, and a run that meets an error.

#include "SearchFixture.h"

#include <basics/WorkspaceServices.h>
#include <projects/Project.h>
#include <search/BooleanMatcher.h>
#include <search/NumericMatcher.h>
#include <projects/Object.h>
#include <search/StringMatcher.h>
#include <substitution/SubstitutionList.h>
#include <basics/StatusIndicator.h>

#include <com/LateBound.h>
#include <os/EventPump.h>
#include <ui/Metrics.h>

#include <QFile>

#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

using kxtest::search::SearchTest;

// A progress sink that records each call and cancels on demand.
class RecordingSink : public kxlib::IStatusIndicator {
public:
    void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
    {
        sites << SiteName;
        figures.push_back(PercentComplete);
        if (cancelAt == int(figures.size())) Cancel = true;
    }
    QStringList sites;
    std::vector<float> figures;
    int cancelAt = 0;  // 1-based call that cancels; 0 none
};

// What the per-object step saw of one object.
struct Visit {
    QString object;
    bool includeReadOnly = false;
    int32_t specifications = 0;
    bool executing = false;
};

uint64_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}

class SearchRunTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        script->nameString = u"Forms\tReports"_s;
        script->objectInfo[u"Forms"_s] = info({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
        script->objectInfo[u"Reports"_s] = info({u"E"_s, u"F"_s, u"G"_s, u"H"_s});
        project = WorkspaceProjects()->Add(u"Test"_s, u"P"_s);
        search = add(u"Run"_s);
        root().set<kxlib::Search::ObjectStepSlot>([this](Object* object, ISearchRun* run, PropertyFilter*, StringMatcher* strings,
                                     NumericMatcher*, BooleanMatcher*, bool includeReadOnly, int32_t& properties,
                                     int32_t& cached) {
            visits.push_back({object->Name(), includeReadOnly, strings->SpecificationCount(), search->IsExecuting()});
            lastMatcher = com::ComPtr<StringMatcher>(strings);
            if (fail && *fail == object->Name()) throw com::Error(com::vbErrorHResult(5), u"scan failed"_s);
            // A rescan changes the cache of the object's project.
            if (rescans) project->OnObjectChanged(u"Forms"_s, object->Name(), object->Name());
            addHit(run->RunReferences(), u"P"_s, u"Forms"_s, object->Name(), u"Caption"_s, object->Name());
            liveReferences.push_back(search->ReferenceCount());
            clock += stepMs;
            properties = 3;
            cached = 1;
        });
    }
    static QString info(const QStringList& names)
    {
        QStringList lines;
        for (const QString& n : names) lines << n + u"\t1\tv1\t1\t1\t0\t0"_s;
        return lines.join(u"\r\n"_s);
    }
    QStringList visited() const
    {
        QStringList names;
        for (const Visit& v : visits) names << v.object;
        return names;
    }
    com::ComPtr<SubstitutionList> list(const QString& name, std::initializer_list<std::pair<QString, QString>> pairs)
    {
        auto l = SubstitutionLists::Global()->Add(name);
        auto typed = com::ComPtr<SubstitutionList>(static_cast<SubstitutionList*>(l.get()));
        for (const auto& [f, r] : pairs) typed->AddPair(f, r);
        return typed;
    }

    com::ComPtr<Project> project;
    com::ComPtr<Search> search;
    std::vector<Visit> visits;
    std::vector<int32_t> liveReferences;
    std::optional<QString> fail;
    bool rescans = false;
    com::ComPtr<StringMatcher> lastMatcher;
    // The run's clock, moved by hand: each object step takes stepMs.
    int64_t clock = 1000;
    int64_t stepMs = 0;
    ui::ScopedTickSource ticks{[this] { return clock; }};
};

TEST_F(SearchRunTest, ProgressTellsTheShareDoneBeforeEachObject)
{
    auto sink = make<RecordingSink>();
    search->ExecuteWith(sink.get());
    EXPECT_EQ(sink->figures, (std::vector<float>{0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f}));
    EXPECT_EQ(sink->sites.value(0), u"P.Forms(A)"_s);
    EXPECT_EQ(sink->sites.value(7), u"P.Reports(H)"_s);
    EXPECT_EQ(visited(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s}));
}

TEST_F(SearchRunTest, ACompletedRunKeepsItsStatisticsAndCriteria)
{
    search->GetCriteria()->putFindWhat(u"Orders"_s);
    search->Save();
    stepMs = 7;
    search->ExecuteWith(nullptr);
    EXPECT_FALSE(search->IsExecuting());
    EXPECT_TRUE(search->WasCompleted());
    EXPECT_EQ(search->ObjectCount(), 8);
    EXPECT_EQ(search->PropertyCount(), 24);
    EXPECT_EQ(search->CachedPropertyCount(), 8);
    EXPECT_EQ(search->ReferenceCount(), 8);
    EXPECT_EQ(search->ReferenceCount(), search->GetReferences()->Count());
    EXPECT_NE(search->StartingTime().value, 0);
    EXPECT_GE(search->EndingTime().value, search->StartingTime().value);
    EXPECT_EQ(search->ElapsedTime(), 8 * 7) << "the time of the eight object steps";
    EXPECT_TRUE(search->IsDirty()) << "a run marks the search changed but does not save it";
    auto orig = search->GetOrigCriteria();
    ASSERT_TRUE(orig);
    com::ComPtr<_SearchSpec> reference(orig.get());
    EXPECT_TRUE(search->GetCriteria()->Identical(reference));
    EXPECT_TRUE(visits.front().executing);
    EXPECT_EQ(liveReferences, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8})) << "live while executing";

    search->Save();
    relist();
    auto again = searches()->ItemSearch(com::Variant(u"Run"_s));
    EXPECT_EQ(again->ObjectCount(), 8);
    EXPECT_EQ(again->ReferenceCount(), 8);
    EXPECT_TRUE(again->WasCompleted());
    EXPECT_EQ(again->GetOrigCriteria()->FindWhat(), u"Orders"_s);
}

// The workspace window lists a search with its count of references: the
// last notice of a run comes when the count is the run's, finished or
// cancelled.
TEST_F(SearchRunTest, TheLastNoticeOfARunComesWithItsCount)
{
    std::vector<int32_t> counts;
    board->onNotice = [&] { counts.push_back(search->IsExecuting() ? -1 : search->ReferenceCount()); };
    search->ExecuteWith(nullptr);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 8);
    EXPECT_EQ(board->notices.back(), u"Run>Run"_s);

    auto sink = make<RecordingSink>();
    sink->cancelAt = 3;
    counts.clear();
    search->ExecuteWith(sink.get());
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 2) << "the two objects searched before the cancel";
}

TEST_F(SearchRunTest, ARunEmptiesTheResultsOfTheLastOne)
{
    search->ExecuteWith(nullptr);
    search->ExecuteWith(nullptr);
    EXPECT_EQ(search->GetReferences()->Count(), 8);
    EXPECT_EQ(search->ObjectCount(), 8);
}

TEST_F(SearchRunTest, CancelAtTheFirstCallSearchesNothing)
{
    auto sink = make<RecordingSink>();
    sink->cancelAt = 1;
    search->ExecuteWith(sink.get());
    EXPECT_TRUE(visits.empty());
    EXPECT_EQ(search->ObjectCount(), 0);
    EXPECT_FALSE(search->WasCompleted());
    EXPECT_NE(search->EndingTime().value, 0);
    EXPECT_EQ(sink->figures.size(), 1u);
    EXPECT_EQ(script->count(u"ResetActivationFlags"_s), 1);
    EXPECT_TRUE(script->calls.endsWith(u"Deactivate()"_s)) << script->calls.join(u' ').toStdString();
}

TEST_F(SearchRunTest, CancelLaterKeepsWhatWasFound)
{
    auto sink = make<RecordingSink>();
    sink->cancelAt = 6;
    search->ExecuteWith(sink.get());
    EXPECT_EQ(visited(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
    EXPECT_EQ(search->ReferenceCount(), 5);
    EXPECT_FALSE(search->WasCompleted());
}

TEST_F(SearchRunTest, TheObjectFilterPrunesCollectionsAndObjects)
{
    search->GetCriteria()->putObjectFilter(u"{P.Forms.*}\r\n- {P.Forms.B}"_s);
    auto sink = make<RecordingSink>();
    search->ExecuteWith(sink.get());
    EXPECT_EQ(visited(), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
    EXPECT_EQ(sink->figures, (std::vector<float>{0, 50, 75})) << "one selected collection; B neither counts nor reports";
    EXPECT_EQ(search->ObjectCount(), 3);
    EXPECT_EQ(script->count(u"EnumObjects"_s), 1) << "the Reports objects are never listed";
}

TEST_F(SearchRunTest, ReplaceRunsNeverIncludeReadOnlyValues)
{
    list(u"Pairs"_s, {{u"a"_s, u"b"_s}});
    struct Case {
        OperationConstants operation;
        bool includeReadOnly;
        bool handed;
    };
    const Case cases[] = {
        {kxOperationFind, true, true},          {kxOperationFind, false, false},
        {kxOperationReplace, true, false},      {kxOperationMultipleFind, true, true},
        {kxOperationMultipleReplace, true, false}, {kxOperationEnumerate, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.operation));
        auto criteria = search->GetCriteria();
        criteria->putOperation(c.operation);
        criteria->putFindWhat(c.operation == kxOperationMultipleFind || c.operation == kxOperationMultipleReplace
                                  ? u"Pairs"_s
                                  : u"a"_s);
        criteria->putIncludeReadOnlyValues(c.includeReadOnly);
        visits.clear();
        search->ExecuteWith(nullptr);
        ASSERT_EQ(visits.size(), 8u);
        EXPECT_EQ(visits.front().includeReadOnly, c.handed);
        EXPECT_EQ(visits.front().specifications, c.operation == kxOperationEnumerate ? 0 : 1);
    }
}

TEST_F(SearchRunTest, AMissingListIsLoggedOnceAndEveryObjectIsStillWalked)
{
    auto criteria = search->GetCriteria();
    criteria->putOperation(kxOperationMultipleFind);
    criteria->putFindWhat(u"Nowhere"_s);
    search->ExecuteWith(nullptr);
    EXPECT_EQ(problems(), QStringList{u"prbGetSubstitutionList"_s});
    EXPECT_EQ(visits.size(), 8u);
    EXPECT_EQ(visits.front().specifications, 0);
    EXPECT_TRUE(search->WasCompleted());
}

TEST_F(SearchRunTest, EveryPairGivesASpecificationEvenWithAnEmptyFindText)
{
    list(u"Pairs"_s, {{u"cat"_s, u"dog"_s}, {QString(), u"x*"_s}});
    auto criteria = search->GetCriteria();
    criteria->putOperation(kxOperationMultipleReplace);
    criteria->putFindWhat(u"Pairs"_s);
    criteria->putTextMatching(kxMatchTypeWholeWord);
    search->ExecuteWith(nullptr);
    ASSERT_TRUE(lastMatcher);
    ASSERT_EQ(lastMatcher->SpecificationCount(), 2);
    EXPECT_EQ(lastMatcher->Specification(0).inputPattern, u"<cat>"_s);
    EXPECT_EQ(lastMatcher->Specification(0).outputPattern, u"dog"_s);
    EXPECT_EQ(lastMatcher->Specification(1).inputPattern, QString());
    EXPECT_EQ(lastMatcher->Specification(1).outputPattern, u"x\\*"_s) << "the pair's own output, made literal";
}

TEST_F(SearchRunTest, AnErrorEndsTheRunAndDeactivatesTheProjects)
{
    fail = u"C"_s;
    EXPECT_EQ(kxtest::errorOf([&] { search->ExecuteWith(nullptr); }), com::vbErrorHResult(5));
    EXPECT_FALSE(search->IsExecuting());
    EXPECT_FALSE(search->WasCompleted());
    EXPECT_EQ(search->EndingTime().value, 0);
    EXPECT_EQ(search->ElapsedTime(), 0);
    EXPECT_EQ(search->ReferenceCount(), 0);
    EXPECT_EQ(search->ObjectCount(), 2) << "the counters keep what the run reached";
    EXPECT_EQ(search->GetReferences()->Count(), 2);
    EXPECT_TRUE(script->calls.endsWith(u"Deactivate()"_s)) << script->calls.join(u' ').toStdString();
}

TEST_F(SearchRunTest, ASecondRunWhileRunningIsRefused)
{
    std::vector<com::HRESULT> inner;
    root().set<kxlib::Search::ObjectStepSlot>([&](Object* object, ISearchRun* run, PropertyFilter*, StringMatcher*, NumericMatcher*,
                              BooleanMatcher*, bool, int32_t& properties, int32_t& cached) {
        inner.push_back(kxtest::errorOf([&] { search->ExecuteWith(nullptr); }));
        addHit(run->RunReferences(), u"P"_s, u"Forms"_s, object->Name(), u"Caption"_s, object->Name());
        properties = cached = 0;
    });
    search->ExecuteWith(nullptr);
    EXPECT_EQ(inner, std::vector<com::HRESULT>(8, zkhandler::kErrInvalidState));
    EXPECT_EQ(search->ReferenceCount(), 8) << "the running walk kept its results";
    EXPECT_TRUE(search->WasCompleted());
}

TEST_F(SearchRunTest, ASearchRemovedFromTheProgressSinkEndsTheRun)
{
    class Remover : public RecordingSink {
    public:
        void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
        {
            RecordingSink::Update(SiteName, PercentComplete, Cancel);
            if (figures.size() == 3) Searches::Global()->Remove(com::Variant(u"Run"_s), false);
        }
    };
    auto sink = make<Remover>();
    EXPECT_EQ(kxtest::errorOf([&] { search->ExecuteWith(sink.get()); }), zkhandler::kErrInvalidState);
    EXPECT_EQ(visited(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_FALSE(search->IsExecuting());
    EXPECT_TRUE(script->calls.endsWith(u"Deactivate()"_s));
}

TEST_F(SearchRunTest, TimeInTheSinkAndInOnProgressIsNotChargedToTheRun)
{
    class Slow : public RecordingSink {
    public:
        explicit Slow(int64_t& clock) : m_clock(clock) {}
        void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
        {
            RecordingSink::Update(SiteName, PercentComplete, Cancel);
            m_clock += 60;
        }

    private:
        int64_t& m_clock;
    };
    int posted = 0;
    root().set<kxlib::Search::ObjectStepSlot>([&](Object*, ISearchRun*, PropertyFilter*, StringMatcher*, NumericMatcher*, BooleanMatcher*,
                              bool, int32_t& properties, int32_t& cached) {
        clock += 2;
        os::postDelayed(0, 0, [&] {
            ++posted;
            clock += 60;
        });
        bool cancel = false;
        search->OnProgress(cancel);
        properties = cached = 0;
    });
    auto sink = make<Slow>(clock);
    search->ExecuteWith(sink.get());
    EXPECT_EQ(posted, 8) << "each step's event round ran inside OnProgress";
    EXPECT_EQ(sink->figures.size(), 8u);
    EXPECT_EQ(search->ElapsedTime(), 8 * 2) << "neither the sink nor the event rounds are charged to the run";
}

TEST_F(SearchRunTest, OnlySearchedProjectsWithAChangedCacheAreWritten)
{
    auto other = WorkspaceProjects()->Add(u"Test"_s, u"Q"_s);
    const uint64_t p = inodeOf(project->Path()), q = inodeOf(other->Path());
    rescans = true;
    search->GetCriteria()->putObjectFilter(u"{P.*.*}"_s);
    search->ExecuteWith(nullptr);
    EXPECT_NE(inodeOf(project->Path()), p) << "the searched project's cache was written";
    EXPECT_FALSE(project->CacheChanged());
    EXPECT_EQ(inodeOf(other->Path()), q) << "a project the filter left out is not written";
    EXPECT_EQ(script->count(u"ResetActivationFlags"_s), 2) << "every project is reset, selected or not";
    EXPECT_EQ(search->ObjectCount(), 8);
}

TEST_F(SearchRunTest, AProjectWithoutFileIsNotWritten)
{
    rescans = true;
    ASSERT_TRUE(QFile::remove(project->Path()));
    search->ExecuteWith(nullptr);
    EXPECT_FALSE(QFile::exists(project->Path()));
}

TEST_F(SearchRunTest, TheRunAnswersALateBoundCallWithASink)
{
    auto sink = make<RecordingSink>();
    com::ComPtr<com::IDispatch> self(static_cast<_Search*>(search.get()));
    com::call(self.get(), u"Execute"_s, com::Variant(com::ComPtr<com::IDispatch>(sink.get())));
    EXPECT_EQ(sink->figures.size(), 8u);
    com::call(self.get(), u"Execute"_s);
    EXPECT_EQ(search->ObjectCount(), 8);
    bool cancel = false;
    search->OnProgress(cancel);
    EXPECT_FALSE(cancel);
}

}  // namespace
