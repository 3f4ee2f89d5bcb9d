// A search run end to end over the test driver: the walk reports its
// progress, scans every object, records the hits, serves a second run
// from the caches, and the search file keeps the hits.
#include "ScanFixture.h"

#include <basics/WorkspaceServices.h>
#include <filters/PropertyFilter.h>
#include <filters/PropertyFilters.h>
#include <search/Search.h>
#include <search/Searches.h>
#include <documents/ObjectTypes.h>
#include <documents/UtilitySheet.h>
#include <basics/StatusIndicator.h>

#include <QDir>

namespace {

using namespace kxtest::scan;

class Progress : public kxlib::IStatusIndicator {
public:
    void Update(const QString& SiteName, float PercentComplete, bool&) override
    {
        sites << SiteName;
        figures.push_back(PercentComplete);
    }
    QStringList sites;
    std::vector<float> figures;
};

class SearchHitsTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        // Parts holds a Variant array, which a cache cannot hold.
        for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
            kxtestInterface->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
        kxtestInterface->Save();
        const QString store = kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder();
        QDir().mkpath(store);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);

        auto text = [](const QString& name, const QString& value) {
            return item(name, {{u"values"_s, QJsonObject{{u"StringValue"_s, value}}}});
        };
        QJsonObject content;
        content[u"collections"_s] = QJsonArray{
            fx::collection(u"Forms"_s, {text(u"frmA"_s, u"one apple"_s), text(u"frmB"_s, u"pear"_s),
                                        text(u"frmC"_s, u"Apple pie"_s), text(u"frmD"_s, u"plum"_s)}),
            fx::collection(u"Reports"_s, {text(u"rptA"_s, u"fig"_s), text(u"rptB"_s, u"APPLE"_s),
                                          text(u"rptC"_s, u"kiwi"_s), text(u"rptD"_s, u"lime"_s)}),
        };
        fx::write(fixturePath, content);
        project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
        project->putParameters(fx::parameters(fixturePath));
        project->Save();
        search = kxlib::Searches::Global()->AddSearch(u"Apples"_s);
        search->GetCriteria()->putFindWhat(u"apple"_s);
    }
    void TearDown() override
    {
        search = nullptr;
        if (auto searches = kxlib::Searches::Global()) searches->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        ScanTest::TearDown();
    }
    QStringList found()
    {
        QStringList out;
        auto refs = search->GetReferences();
        for (int32_t i = 0; i < refs->Count(); ++i) out << refs->ObjectName(i) + u'|' + com::vb::CStr(refs->Value(i));
        return out;
    }
    com::ComPtr<kxlib::Search> search;
};

TEST_F(SearchHitsTest, ARunScansEveryObjectAndRecordsEveryHit)
{
    auto progress = kxlib::make<Progress>();
    search->ExecuteWith(progress.get());
    EXPECT_EQ(progress->figures, (std::vector<float>{0, 12.5f, 25, 37.5f, 50, 62.5f, 75, 87.5f}));
    EXPECT_EQ(progress->sites.value(5), u"P.Reports(rptB)"_s);
    EXPECT_TRUE(search->WasCompleted());
    EXPECT_EQ(search->ObjectCount(), 8);
    EXPECT_GT(search->PropertyCount(), 8);
    EXPECT_EQ(search->CachedPropertyCount(), 0) << "nothing was cached before";
    EXPECT_EQ(found(), (QStringList{u"frmA|one apple"_s, u"frmC|Apple pie"_s, u"rptB|APPLE"_s}));
    EXPECT_EQ(search->ReferenceCount(), search->GetReferences()->Count());
    EXPECT_GE(search->EndingTime().value, search->StartingTime().value);
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

TEST_F(SearchHitsTest, ASecondRunWithNothingChangedIsServedFromTheCaches)
{
    search->ExecuteWith(nullptr);
    const int32_t properties = search->PropertyCount();
    fx::clearCalls(fixturePath);
    search->ExecuteWith(nullptr);
    EXPECT_EQ(search->PropertyCount(), properties);
    EXPECT_EQ(search->CachedPropertyCount(), search->PropertyCount());
    EXPECT_FALSE(calls().contains(u"GetObject"_s)) << calls().join(u' ').toStdString();
    EXPECT_EQ(search->ReferenceCount(), 3);
}

TEST_F(SearchHitsTest, TheSearchFileKeepsTheHits)
{
    search->ExecuteWith(nullptr);
    search->Save();
    kxlib::Searches::Global()->TearDown();
    search = kxlib::Searches::Global()->ItemSearch(com::Variant(u"Apples"_s));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->ReferenceCount(), 3);
    EXPECT_EQ(found(), (QStringList{u"frmA|one apple"_s, u"frmC|Apple pie"_s, u"rptB|APPLE"_s}));
}

TEST_F(SearchHitsTest, AReplaceRunGivesEachHitItsNewValue)
{
    auto criteria = search->GetCriteria();
    criteria->putOperation(kxlib::kxOperationReplace);
    criteria->putReplaceWith(u"cherry"_s);
    criteria->putMatchCase(true);
    search->ExecuteWith(nullptr);
    auto refs = search->GetReferences();
    ASSERT_EQ(refs->Count(), 1);
    EXPECT_EQ(refs->ObjectName(0), u"frmA"_s);
    EXPECT_EQ(com::vb::CStr(refs->NewValue(0)), u"one cherry"_s);
}

// The interface refresh level is taken as the run starts: every cache the
// run rebuilds records it, even after the level went up during the run
// (such a cache is then only scanned again sooner, never missed).
TEST_F(SearchHitsTest, CachesRebuiltInARunRecordTheLevelTheRunStartedAt)
{
    class RaiseLevel : public kxlib::IStatusIndicator {
    public:
        explicit RaiseLevel(int32_t& level) : m_level(level) {}
        void Update(const QString&, float, bool&) override
        {
            if (++m_calls == 3) m_level = 7;
        }

    private:
        int32_t& m_level;
        int m_calls = 0;
    };
    refreshLevel = 4;
    auto sink = kxlib::make<RaiseLevel>(refreshLevel);
    search->ExecuteWith(sink.get());
    ASSERT_EQ(search->ObjectCount(), 8);
    auto collections = project->GetCollections();
    for (int32_t c = 0; c < collections->Count(); ++c) {
        auto objects = collections->Item(com::Variant(int(c)))->GetObjects();
        for (int32_t o = 0; o < objects->Count(); ++o) {
            auto object = objects->Item(com::Variant(int(o)));
            EXPECT_TRUE(object->Cache().IsCached) << object->Name().toStdString();
            EXPECT_EQ(object->Cache().ScanRefreshLevel, 4) << object->Name().toStdString();
        }
    }
}

// The run keeps the definitions it looked up; a definition removed during
// the run (here from the progress sink, before the third object) is missed
// by every object after the removal, as when each object looks it up anew.
TEST_F(SearchHitsTest, ADefinitionRemovedDuringARunIsMissedByTheObjectsAfterIt)
{
    search->ExecuteWith(nullptr);
    ASSERT_EQ(search->ReferenceCount(), 3);
    class RemoveOnThird : public kxlib::IStatusIndicator {
    public:
        explicit RemoveOnThird(com::ComPtr<kxlib::_InterfaceDocument> document) : m_document(std::move(document)) {}
        void Update(const QString&, float, bool&) override
        {
            if (++m_calls != 3) return;
            m_document->Classes()->Item(com::Variant(u"TestObject"_s))->Properties()
                .as<kxlib::_PropertiesCollection>()->Remove(com::Variant(u"StringValue"_s));
        }

    private:
        com::ComPtr<kxlib::_InterfaceDocument> m_document;
        int m_calls = 0;
    };
    auto sink = kxlib::make<RemoveOnThird>(kxtestInterface);
    search->ExecuteWith(sink.get());
    EXPECT_EQ(search->CachedPropertyCount(), search->PropertyCount()) << "every object came from its cache";
    EXPECT_EQ(found(), (QStringList{u"frmA|one apple"_s}));
    EXPECT_FALSE(problems().isEmpty()) << "each object after the removal logs the missing definition";
}

// The run holds the singletons its objects' steps use from one object to
// the next, but not across a call of its progress sink (the event loop may
// replace them there): an interfaces collection gone from the sink on
// (before the third object) is missed by every object after it, and a sheet
// released there is made anew for them.
TEST_F(SearchHitsTest, SingletonsReplacedFromTheProgressSinkAreTheOnesTheObjectsAfterItUse)
{
    using kxlib::Utility::Singleton;
    const auto workspaceInterfaces = [] {
        return kxlib::Utility::SingletonInstance(Singleton::Interfaces).as<kxlib::_Interfaces>();
    };
    search->ExecuteWith(nullptr);  // every cache built
    int fetched = 0;
    root().set<kxlib::SolutionHost::InterfacesSlot>([&] {
        ++fetched;
        return workspaceInterfaces();
    });
    search->ExecuteWith(nullptr);
    EXPECT_EQ(fetched, 2) << "held through the objects of each collection, whose caches are kept";
    EXPECT_EQ(search->ReferenceCount(), 3);
    // A sink that replaces nothing lets the run keep them, however often it
    // runs the event loop.
    fetched = 0;
    auto progress = kxlib::make<Progress>();
    search->ExecuteWith(progress.get());
    EXPECT_EQ(fetched, 2) << "a sink's call alone fetches nothing anew";
    EXPECT_GT(progress->sites.size(), 2);

    class ReplaceOnThird : public kxlib::IStatusIndicator {
    public:
        void Update(const QString&, float, bool&) override
        {
            if (++m_calls == 4) sheetAfter = bool(kxlib::Utility::SingletonInstance(Singleton::PropertySheet));
            if (m_calls != 3) return;
            kxlib::WorkspaceServices::Current().set<kxlib::SolutionHost::InterfacesSlot>(
                [] { return com::ComPtr<kxlib::_Interfaces>(); });
            kxlib::Utility::ReleaseGlobalSheet();
        }
        bool sheetAfter = false;

    private:
        int m_calls = 0;
    };
    kxlib::Utility::PropertySheet();
    auto sink = kxlib::make<ReplaceOnThird>();
    search->ExecuteWith(sink.get());
    root().set<kxlib::SolutionHost::InterfacesSlot>(workspaceInterfaces);
    EXPECT_EQ(found(), (QStringList{u"frmA|one apple"_s}));
    EXPECT_FALSE(problems().isEmpty()) << "each object after the sink's call misses its interface";
    EXPECT_TRUE(sink->sheetAfter) << "the third object's statistics shown through a new sheet";
}

// A property filter that depends on the names alone is answered once per
// site for the run; a filter that names a stored filter is evaluated for
// every value. Over a table of filters, each given directly and through a
// stored filter of the same text, both select the same values, count the
// same properties and fail alike.
TEST_F(SearchHitsTest, AFilterAnsweredOncePerSiteSelectsWhatEvaluatingItForEachValueSelects)
{
    QDir(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypePropertyFilter)->FileFolder()).mkpath(u"."_s);
    kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::PropertyFilters);
    auto stored = kxlib::PropertyFilters::Global()->Add(u"Same"_s);
    const auto values = [](const QString& text, const QString& variant, const QString& readOnly) {
        return QJsonObject{{u"values"_s, QJsonObject{{u"StringValue"_s, text},
                                                    {u"VariantValue"_s, QJsonObject{{u"type"_s, u"String"_s},
                                                                                    {u"value"_s, variant}}}}},
                           {u"readOnlyText"_s, readOnly}};
    };
    QJsonObject content;
    content[u"collections"_s] = QJsonArray{fx::collection(
        u"Forms"_s, {item(u"frmE"_s, values(u"apple"_s, u"an apple"_s, u"apples"_s)),
                     item(u"frmF"_s, values(u"no"_s, u"Apple"_s, u"none"_s)),
                     item(u"frmG"_s, values(u"APPLE tree"_s, u"pear"_s, u"apple\u00e9"_s))})};
    const QString otherPath = fixturePath + u".q.json"_s;
    fx::write(otherPath, content);
    auto other = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Q"_s);
    other->putParameters(fx::parameters(otherPath));
    other->Save();
    auto criteria = search->GetCriteria();
    criteria->putIncludeReadOnlyValues(true);
    search->ExecuteWith(nullptr);  // every cache built: both runs below walk the caches

    const QString filters[] = {
        u""_s,
        u"{*.*.StringValue}"_s,
        u"{*.*.*Text}"_s,
        u"{kxtest.TestObject.*} - {*.*.ReadOnlyText}"_s,
        u"{*.*.[R-V]*} - {*.*.S*}"_s,
        u"- {*.*.VariantValue} + {*.*.*}"_s,
        u"{other.*.*}"_s,
        u"{*.TestComponent.*}"_s,
        u"{*.*.[S}"_s,
    };
    const auto run = [&](const QString& filter) {
        criteria->putPropertyFilter(filter);
        int32_t error = 0;
        try {
            search->ExecuteWith(nullptr);
        } catch (const com::Error& e) {
            error = e.number();
        }
        return std::make_tuple(found(), search->PropertyCount(), search->ObjectCount(), error);
    };
    int selective = 0;
    for (const QString& text : filters) {
        const auto direct = run(text);
        stored->putText(text);
        stored->Save();
        EXPECT_EQ(direct, run(u"Same"_s)) << text.toStdString();
        const int32_t properties = std::get<1>(direct);
        if (std::get<3>(direct) == 0 && properties > 0 && properties < std::get<1>(run(QString()))) ++selective;
    }
    EXPECT_GE(selective, 4) << "the table's filters select some values and leave others";
    stored = nullptr;
    kxlib::PropertyFilters::Global()->TearDown();
    kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::PropertyFilters);
}

}  // namespace
