// The search report: two sections, or three when the criteria changed since
// the last run; the criteria rows of each operation and matching; the run's
// statistics; the results, all of the working set or the selected ones.

#include "SearchFixture.h"

#include <search/References.h>
#include <search/Search.h>
#include <search/SearchReport.h>
#include <search/SearchSpec.h>
#include <reports/DataList.h>
#include <reports/Report.h>

#include <testsupport/ReportRows.h>
#include <testsupport/ScopedLocale.h>

#include <basics/ValueText.h>
#include <os/tests/TestSupport.h>

#include <gtest/gtest.h>

namespace kxtest::search {
namespace {

using kxlib::Report;

class SearchReportTest : public SearchTest {
protected:
    // A report reads the current printer, which needs the application.
    void SetUp() override
    {
        app();
        SearchTest::SetUp();
    }
    static std::vector<QStringList> rows(const com::ComPtr<Report>& r, int32_t section, int columns,
                                         bool selected = false)
    {
        return sectionRows(*r->DataSource(), section, columns, selected);
    }
    // A search that ran: its file has the statistics and the criteria it
    // ran with (FindWhat "Orders").
    com::ComPtr<kxlib::Search> ran(const QString& name)
    {
        Header h;
        h.flags = 1;
        h.findWhat = u"Orders"_s;
        h.startingTime = 46000.25;
        h.endingTime = 46000.5;
        h.elapsed = 30000;
        h.objects = 120;
        h.properties = 600;
        h.cached = 150;
        h.references = 0;
        craft(name, u"Search"_s, u"4.0"_s, h);
        relist();  // the file is listed anew
        return searches()->ItemSearch(com::Variant(name));
    }
    static QStringList criteriaNames(kxlib::SearchSpec* spec)
    {
        kxlib::DataList list;
        kxlib::SearchReport::AddCriteria(list, spec);
        com::Variant buffer = reportRowBuffer();
        QStringList names;
        for (int32_t i = 0; i < list.Count(); ++i) {
            list.GetItem(i, buffer);
            names << reportRowCells(buffer, 1)[0];
        }
        return names;
    }
};

TEST_F(SearchReportTest, ANewSearchHasTwoSectionsAndResultsAtOne)
{
    auto search = add(u"Fresh"_s);
    auto r = kxlib::SearchReport::Create(search.get());
    EXPECT_EQ(r->Name(), u"Search Report"_s);
    EXPECT_EQ(r->Heading(), u"Search: Fresh"_s);
    EXPECT_EQ(r->DefaultOrientation(), kxlib::kxOrientationLandscape);
    EXPECT_EQ(reportLayout(*r), (QStringList{u"Search|Search: Fresh|Property(Property)|Value(Value)"_s,
                                             u"Results|Results|Site(Site)< .>|Property(Property)|Value(Value)|"
                                             u"NewValue(New Value)|Status(Status)"_s}));
    r->TearDown();
}

TEST_F(SearchReportTest, ChangedCriteriaAddTheOriginalsBeforeTheResults)
{
    {
        auto same = ran(u"Same"_s);
        ASSERT_TRUE(same->GetOrigCriteria());
        auto r = kxlib::SearchReport::Create(same.get());
        EXPECT_EQ(r->Sections()->Count(), 2) << "criteria as they were";
        r->TearDown();
    }
    auto changed = ran(u"Changed"_s);
    changed->GetCriteria()->putFindWhat(u"Customers"_s);
    auto r = kxlib::SearchReport::Create(changed.get());
    ASSERT_EQ(r->Sections()->Count(), 3);
    EXPECT_EQ(r->Sections()->Item(com::Variant::i4(1))->Name(), u"OriginalCriteria"_s);
    EXPECT_EQ(r->Sections()->Item(com::Variant::i4(1))->Heading(), u"Original Criteria"_s);
    EXPECT_EQ(r->Sections()->Item(com::Variant::i4(2))->Name(), u"Results"_s);
    const auto original = rows(r, 1, 2);
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(original[0], (QStringList{u"Note"_s, u"The criteria were modified after the search was performed. "
                                                   u"The original criteria used to perform the search are listed "
                                                   u"below."_s}));
    EXPECT_EQ(valueOf(original, u"Find What"_s), u"Orders"_s);
    EXPECT_EQ(valueOf(original, u"Name"_s), u"<missing Name>"_s) << "no name and no statistics";
    EXPECT_EQ(valueOf(rows(r, 0, 2), u"Find What"_s), u"Customers"_s) << "the criteria as they stand now";
    // Section 2 is the results: its count is the working set's.
    int32_t count = -5;
    r->DataSource()->BeforeSection(2, false);
    r->DataSource()->GetRowCount(2, count);
    EXPECT_EQ(count, 0);
    r->TearDown();
}

TEST_F(SearchReportTest, TheCriteriaRowsFollowTheOperationAndTheMatching)
{
    struct Case {
        kxlib::OperationConstants operation;
        kxlib::MatchTypeConstants matching;
        QStringList names;
    };
    const QStringList word{u"Word Letters"_s, u"Word Digits"_s, u"Other Word Elements"_s};
    const QStringList filters{u"Object Filter"_s, u"Property Filter"_s};
    const Case cases[] = {
        {kxlib::kxOperationEnumerate, kxlib::kxMatchTypeWholeWord,
         QStringList{u"Operation"_s, u"Include Read-only Values"_s} + filters},
        {kxlib::kxOperationFind, kxlib::kxMatchTypeAnyPartOfText,
         QStringList{u"Operation"_s, u"Include Read-only Values"_s, u"Find What"_s, u"Match"_s, u"Match Case"_s} +
             filters},
        {kxlib::kxOperationReplace, kxlib::kxMatchTypeWholeWord,
         QStringList{u"Operation"_s, u"Find What"_s, u"Replace With"_s, u"Match"_s, u"Match Case"_s} + word +
             filters},
        {kxlib::kxOperationMultipleReplace, kxlib::kxMatchTypeEndOfWord,
         QStringList{u"Operation"_s, u"Find What"_s, u"Match"_s, u"Match Case"_s} + word + filters},
        {kxlib::kxOperationMultipleFind, kxlib::kxMatchTypeStartOfWord,
         QStringList{u"Operation"_s, u"Include Read-only Values"_s, u"Find What"_s, u"Match"_s, u"Match Case"_s} +
             word + filters},
        {kxlib::kxOperationFind, kxlib::kxMatchTypeWholeLine,
         QStringList{u"Operation"_s, u"Include Read-only Values"_s, u"Find What"_s, u"Match"_s, u"Match Case"_s} +
             filters},
    };
    for (const Case& c : cases) {
        auto spec = kxlib::make<kxlib::SearchSpec>();
        spec->putOperation(c.operation);
        spec->putTextMatching(c.matching);
        EXPECT_EQ(criteriaNames(spec.get()), c.names) << int(c.operation) << "/" << int(c.matching);
    }
}

TEST_F(SearchReportTest, ANeverRunSearchShowsZeroStatistics)
{
    const ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto search = add(u"Fresh"_s);
    auto r = kxlib::SearchReport::Create(search.get());
    const auto summary = rows(r, 0, 2);
    EXPECT_EQ(valueOf(summary, u"Name"_s), u"Fresh"_s);
    EXPECT_EQ(valueOf(summary, u"Elapsed Time"_s), u"0.0 sec."_s);
    EXPECT_EQ(valueOf(summary, u"Objects/min."_s), u"0"_s);
    EXPECT_EQ(valueOf(summary, u"Properties/sec."_s), u"0"_s);
    EXPECT_EQ(valueOf(summary, u"Cache Hit Rate"_s), u"0.0%"_s);
    EXPECT_EQ(valueOf(summary, u"Starting Time"_s), kxlib::Utility::FormatGeneralDate(0)) << "midnight, a time alone";
    const QStringList tail = namesOf(summary).mid(namesOf(summary).indexOf(u"Starting Time"_s));
    EXPECT_EQ(tail, (QStringList{u"Starting Time"_s, u"Objects Inspected"_s, u"Properties Inspected"_s,
                                 u"References Found"_s, u"Elapsed Time"_s, u"Objects/min."_s, u"Properties/sec."_s,
                                 u"Cache Hit Rate"_s, u"Size"_s, u"Format"_s, u"Created"_s, u"Modified"_s,
                                 u"Checksum"_s}));
    r->TearDown();
}

TEST_F(SearchReportTest, TheStatisticsOfARunAreRatesInTheUsersLocale)
{
    const ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    auto search = ran(u"Ran"_s);
    auto r = kxlib::SearchReport::Create(search.get());
    const auto summary = rows(r, 0, 2);
    EXPECT_EQ(valueOf(summary, u"Objects Inspected"_s), u"120"_s);
    EXPECT_EQ(valueOf(summary, u"Properties Inspected"_s), u"600"_s);
    EXPECT_EQ(valueOf(summary, u"Elapsed Time"_s), u"30,0 sec."_s);
    EXPECT_EQ(valueOf(summary, u"Objects/min."_s), u"240"_s);
    EXPECT_EQ(valueOf(summary, u"Properties/sec."_s), u"20"_s);
    EXPECT_EQ(valueOf(summary, u"Cache Hit Rate"_s), u"25,0%"_s);
    EXPECT_EQ(valueOf(summary, u"Starting Time"_s), kxlib::Utility::FormatGeneralDate(46000.25));
    r->TearDown();
}

TEST_F(SearchReportTest, SelectedReferencesAreOfferedAndPrintedInWorkingSetOrder)
{
    auto search = add(u"Hits"_s);
    auto refs = search->GetReferences();
    for (int i = 0; i < 5; ++i)
        addHit(refs.get(), u"Test"_s, u"Tables"_s, u"T"_s + QString::number(i), u"Caption"_s, u"v"_s + QString::number(i));
    {
        auto r = kxlib::SearchReport::Create(search.get());
        auto results = r->Sections()->Item(com::Variant(u"Results"_s));
        EXPECT_FALSE(results->SupportsRecordSelection()) << "nothing selected: all references";
        EXPECT_EQ(rows(r, 1, 5).size(), 5u);
        r->TearDown();
    }
    refs->putIsSelected(3, true);
    refs->putIsSelected(1, true);
    auto r = kxlib::SearchReport::Create(search.get());
    auto results = r->Sections()->Item(com::Variant(u"Results"_s));
    EXPECT_TRUE(results->SupportsRecordSelection());
    EXPECT_TRUE(results->SelectedRecordsOnly()) << "restricted until the user lifts it";
    const auto selected = rows(r, 1, 5, true);
    ASSERT_EQ(selected.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const int32_t i = k == 0 ? 1 : 3;
        QString value, newValue, mask;
        bool nothing = false;
        refs->GetValueFormatted(i, value, mask);
        refs->GetNewValueFormatted(i, newValue, mask, nothing);
        EXPECT_EQ(selected[k], (QStringList{refs->SiteName(i), refs->PropertyName(i), value, newValue,
                                            refs->StatusText(i)}));
    }
    EXPECT_EQ(rows(r, 1, 5, false).size(), 5u) << "the restriction lifted";
    r->TearDown();
}

}  // namespace
}  // namespace kxtest::search
