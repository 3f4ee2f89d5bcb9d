// What a search shows in the property sheet: the rows the criteria call
// for, their locks, lists and builders, the statistics of a run, and the
// values read and written by row name.

#include "SearchFixture.h"

#include <sheet/SheetProperties.h>
#include <filters/ObjectFilters.h>

#include <errors/Utility.h>
#include <basics/ValueText.h>
#include <testsupport/ScopedLocale.h>

#include <com/Format.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

using kxtest::search::Header;
using kxtest::search::SearchTest;

const QStringList kFileRows = {u"Size"_s, u"Format"_s, u"Created"_s, u"Modified"_s, u"Updatable"_s, u"Checksum"_s};

// An object-filter builder that offers an edited text, or is cancelled.
struct _FakeBuilder : com::IDispatch {
    KXLIB_DECLARE_IID("{3F7A1D62-8B54-4C09-A2E7-6D90B4C1E358}")
    virtual bool Interact(QString& FilterName, QString& Text) = 0;
};

class FakeBuilder : public com::DispatchObject<FakeBuilder, _FakeBuilder> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_FakeBuilder>(u"_FakeBuilder"_s)
                                      .method(u"Interact"_s, 1, &_FakeBuilder::Interact, {"FilterName", "Text"});
        return table;
    }
    bool Interact(QString& FilterName, QString& Text) override
    {
        received = FilterName + u'|' + Text;
        Text = u"{Edited.*.*}"_s;
        return accept;
    }
    bool accept = true;
    QString received;
};

class SearchSheetTest : public SearchTest {
protected:
    com::ComPtr<_SheetProperties> format(Search* search, QString* title = nullptr)
    {
        com::ComPtr<_SheetProperties> rows = make<SheetProperties>();
        QString t;
        search->Format(t, rows);
        if (title) *title = t;
        return rows;
    }
    QStringList names(Search* search)
    {
        auto rows = format(search);
        QStringList n;
        for (int32_t i = 0; i < rows->Count(); ++i) n << rows->Item(i)->Name();
        return n;
    }
    static com::Variant value(Search* search, const QString& name)
    {
        com::Variant v;
        search->GetValue(name, v);
        return v;
    }
    static QString text(Search* search, const QString& name) { return value(search, name).bstrVal(); }
};

TEST_F(SearchSheetTest, TheRowsFollowTheOperationAndTheMatchingMethod)
{
    struct Case {
        OperationConstants operation;
        MatchTypeConstants method;
        QStringList rows;
    };
    const QStringList head = {u"Name"_s, u"Description"_s, u"Operation"_s};
    const QStringList filters = {u"ObjectFilter"_s, u"PropertyFilter"_s};
    const QStringList word = {u"WordLetters"_s, u"WordDigits"_s, u"WordChars"_s};
    const Case cases[] = {
        {kxOperationEnumerate, kxMatchTypeWholeWord, head + QStringList{u"IncludeReadOnlyValues"_s} + filters},
        {kxOperationMultipleReplace, kxMatchTypeAnyPartOfText,
         head + QStringList{u"FindWhat"_s, u"TextMatching"_s, u"MatchCase"_s} + filters},
        {kxOperationReplace, kxMatchTypeStartOfWord,
         head + QStringList{u"FindWhat"_s, u"ReplaceWith"_s, u"TextMatching"_s, u"MatchCase"_s} + word + filters},
        {kxOperationFind, kxMatchTypeEndOfWord,
         head + QStringList{u"IncludeReadOnlyValues"_s, u"FindWhat"_s, u"TextMatching"_s, u"MatchCase"_s} + word +
             filters},
        {kxOperationMultipleFind, kxMatchTypePattern,
         head + QStringList{u"IncludeReadOnlyValues"_s, u"FindWhat"_s, u"TextMatching"_s, u"MatchCase"_s} + filters},
        {kxOperationFind, kxMatchTypeWholeLine,
         head + QStringList{u"IncludeReadOnlyValues"_s, u"FindWhat"_s, u"TextMatching"_s, u"MatchCase"_s} + filters},
    };
    auto search = add(u"Rows"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.operation) * 10 + int(c.method));
        search->GetCriteria()->putOperation(c.operation);
        search->GetCriteria()->putTextMatching(c.method);
        EXPECT_EQ(names(search.get()), c.rows + kFileRows);
    }
}

TEST_F(SearchSheetTest, CriteriaRowsAreEditableOnlyWhileTheWindowIsOpen)
{
    auto search = add(u"Locks"_s);
    search->GetCriteria()->putTextMatching(kxMatchTypeWholeWord);
    QString title;
    auto rows = format(search.get(), &title);
    EXPECT_EQ(title, u"Search: Locks"_s);
    for (int32_t i = 0; i < rows->Count(); ++i) EXPECT_TRUE(rows->Item(i)->Locked()) << rows->Item(i)->Name().toStdString();

    search->Interact(0);
    rows = format(search.get());
    QStringList open;
    for (int32_t i = 0; i < rows->Count(); ++i)
        if (!rows->Item(i)->Locked()) open << rows->Item(i)->Name();
    EXPECT_EQ(open, (QStringList{u"Operation"_s, u"IncludeReadOnlyValues"_s, u"FindWhat"_s, u"TextMatching"_s,
                                 u"MatchCase"_s, u"WordLetters"_s, u"WordDigits"_s, u"WordChars"_s,
                                 u"ObjectFilter"_s, u"PropertyFilter"_s}));
}

TEST_F(SearchSheetTest, RowsCarryTheirCaptionsListsAndHelp)
{
    QDir(store.path()).mkpath(u"Object Filters"_s);
    Utility::CreateSingleton(Utility::Singleton::ObjectFilters);
    ObjectFilters::Global()->Add(u"Forms"_s);
    auto search = add(u"Lists"_s);
    search->GetCriteria()->putTextMatching(kxMatchTypeWholeWord);
    auto rows = format(search.get());

    auto operation = rows->Find(u"Operation"_s);
    EXPECT_EQ(operation->HelpContextID(), 98);
    EXPECT_TRUE(operation->LimitToList());
    ASSERT_EQ(operation->ListItems()->Count(), 5);
    EXPECT_EQ(operation->ListItems()->Item(4)->Text(), u"Enumerate (list all values)"_s);
    EXPECT_EQ(operation->ListItems()->Item(4)->Value().converted(com::VT_I4).i4Val(), 4);

    auto method = rows->Find(u"TextMatching"_s);
    ASSERT_EQ(method->ListItems()->Count(), 8);
    EXPECT_EQ(method->ListItems()->Item(7)->Text(), u"Pattern (wildcard)"_s);

    auto matchCase = rows->Find(u"MatchCase"_s);
    EXPECT_EQ(matchCase->Caption(), u"Match Case"_s);
    EXPECT_EQ(matchCase->ListItems()->Item(1)->Text(), u"Yes"_s);
    EXPECT_TRUE(matchCase->LimitToList());

    auto chars = rows->Find(u"WordChars"_s);
    EXPECT_EQ(chars->Caption(), u"Word Characters"_s);
    EXPECT_TRUE(chars->ContinuousUpdates());

    auto filter = rows->Find(u"ObjectFilter"_s);
    EXPECT_TRUE(filter->HasBuilder());
    EXPECT_TRUE(filter->ContinuousUpdates());
    EXPECT_FALSE(filter->LimitToList());
    ASSERT_EQ(filter->ListItems()->Count(), 1);
    EXPECT_EQ(filter->ListItems()->Item(0)->Text(), u"Forms"_s);

    EXPECT_EQ(rows->Find(u"Format"_s)->Description(),
              u"The version of "_s + Utility::ProductInfo()->Name() + u" that created the search file."_s);
    EXPECT_EQ(rows->Find(u"Checksum"_s)->HelpContextID(), 71);
    if (auto filters = ObjectFilters::Global()) filters->TearDown();
    Utility::ReleaseSingleton(Utility::Singleton::ObjectFilters);
}

TEST_F(SearchSheetTest, AfterARunTheStatisticsAndRatesAppear)
{
    auto fresh = add(u"Fresh"_s);
    EXPECT_FALSE(names(fresh.get()).contains(u"ObjectRate"_s)) << "a search that never ran shows no statistics";

    Header h;
    h.startingTime = 46000.5;
    h.endingTime = 46000.6;
    h.elapsed = 30000;
    h.objects = 120;
    h.properties = 600;
    h.cached = 150;
    h.references = 12;
    craft(u"Ran"_s, u"Search"_s, u"4.0"_s, h);
    relist();
    auto search = searches()->ItemSearch(com::Variant(u"Ran"_s));
    ASSERT_TRUE(search);
    const QStringList shown = names(search.get());
    const QStringList stats = {u"StartingTime"_s, u"ObjectCount"_s, u"PropertyCount"_s, u"ReferenceCount"_s,
                               u"ElapsedTime"_s,  u"ObjectRate"_s,  u"PropertyRate"_s,  u"CacheHitRate"_s};
    for (const QString& s : stats) EXPECT_TRUE(shown.contains(s)) << s.toStdString();
    EXPECT_EQ(shown.indexOf(u"StartingTime"_s), shown.indexOf(u"PropertyFilter"_s) + 1);

    EXPECT_EQ(text(search.get(), u"ObjectRate"_s), u"240"_s);
    EXPECT_EQ(text(search.get(), u"PropertyRate"_s), u"20"_s);
    EXPECT_EQ(text(search.get(), u"CacheHitRate"_s), u"25%"_s);
    EXPECT_EQ(value(search.get(), u"ObjectCount"_s).converted(com::VT_I4).i4Val(), 120);
    EXPECT_EQ(value(search.get(), u"ReferenceCount"_s).converted(com::VT_I4).i4Val(), 12);
    EXPECT_EQ(text(search.get(), u"StartingTime"_s), kxlib::Utility::FormatGeneralDate(46000.5));
}

// The shown whole numbers and dates of every sheet follow the user's locale:
// the search's rates and times, and the file facts of a search and of a
// stored document (the filters and lists share it).
TEST_F(SearchSheetTest, ShownNumbersAndDatesFollowTheUserLocale)
{
    Header h;
    h.startingTime = 46000.5;  // 9 December 2025, noon
    h.endingTime = 46000.6;
    h.elapsed = 60000;
    h.objects = 1234567;
    h.properties = 1234567;
    craft(u"Big"_s, u"Search"_s, u"4.0"_s, h);
    relist();
    auto search = searches()->ItemSearch(com::Variant(u"Big"_s));
    ASSERT_TRUE(search);
    QDir(store.path()).mkpath(u"Object Filters"_s);
    Utility::CreateSingleton(Utility::Singleton::ObjectFilters);
    auto filter = ObjectFilters::Global()->Add(u"Sized"_s);
    filter->putText(QString(1234, u'x'));
    filter->Save();
    auto filterSheet = filter.as<IPropertySheet>();
    ASSERT_TRUE(filterSheet);

    const struct {
        QLocale locale;
        QString rate, perSecond, size, dateMark;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), u"1,234,567"_s, u"20,576"_s, u"1,2"_s, u"12/9/"_s},
        {QLocale(QLocale::German, QLocale::Germany), u"1.234.567"_s, u"20.576"_s, u"1.2"_s, u"09.12."_s},
        {QLocale::c(), u"1234567"_s, u"20576"_s, u"126"_s, u"2025"_s},
    };
    for (const auto& c : cases) {
        const kxtest::ScopedLocale locale(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(text(search.get(), u"ObjectRate"_s), c.rate);
        EXPECT_EQ(text(search.get(), u"PropertyRate"_s), c.perSecond);
        const QString started = text(search.get(), u"StartingTime"_s);
        EXPECT_TRUE(started.contains(c.dateMark)) << started.toStdString();
        EXPECT_EQ(started, kxlib::Utility::FormatGeneralDate(46000.5));
        EXPECT_EQ(text(search.get(), u"Size"_s), QLocale().toString(search->Size()));
        EXPECT_EQ(text(search.get(), u"Created"_s), kxlib::Utility::FormatGeneralDate(search->CreationTime().value));
        com::Variant shown;
        filterSheet->GetValue(u"Size"_s, shown);
        EXPECT_EQ(shown.bstrVal().left(3), c.size) << shown.bstrVal().toStdString();
    }
    ObjectFilters::Global()->TearDown();
    Utility::ReleaseSingleton(Utility::Singleton::ObjectFilters);
}

TEST(WholeNumberText, RoundsHalvesAwayFromZeroAndGroupsInTheLocale)
{
    const kxtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        double value;
        const char* shown;
    } cases[] = {{0, "0"},          {2.5, "3"},        {-2.5, "-3"},     {-0.4, "0"},
                 {999.5, "1,000"},  {1234567, "1,234,567"},              {-1234567.49, "-1,234,567"},
                 {std::nan(""), ""}, {2147483648.0, "2,147,483,648"}};
    for (const auto& c : cases)
        EXPECT_EQ(kxlib::Utility::FormatWholeNumber(c.value), QString::fromLatin1(c.shown)) << c.value;
}

TEST_F(SearchSheetTest, RatesOfAnEmptyRunAreZero)
{
    Header h;
    h.startingTime = 46000.5;
    craft(u"Empty"_s, u"Search"_s, u"4.0"_s, h);
    auto search = searches()->ItemSearch(com::Variant(u"Empty"_s));
    EXPECT_EQ(text(search.get(), u"ObjectRate"_s), u"0"_s);
    EXPECT_EQ(text(search.get(), u"PropertyRate"_s), u"0"_s);
    EXPECT_EQ(text(search.get(), u"CacheHitRate"_s), u"0%"_s);
}

TEST_F(SearchSheetTest, ValuesGoToTheCriteriaAndTheNameEvenWithTheWindowClosed)
{
    auto search = add(u"Edit"_s);
    QString error;
    search->SetValue(u"Operation"_s, com::Variant(u"1"_s), error);
    search->SetValue(u"MatchCase"_s, com::Variant(true), error);
    search->SetValue(u"FindWhat"_s, com::Variant(u"Orders"_s), error);
    search->SetValue(u"ReplaceWith"_s, com::Variant(u"Sales"_s), error);
    search->SetValue(u"ObjectFilter"_s, com::Variant(u"{P.*.*}"_s), error);
    EXPECT_TRUE(error.isEmpty());
    auto criteria = search->GetCriteria();
    EXPECT_EQ(criteria->Operation(), kxOperationReplace);
    EXPECT_TRUE(criteria->MatchCase());
    EXPECT_EQ(text(search.get(), u"Description"_s), u"Replace 'Orders' with 'Sales'"_s);
    EXPECT_EQ(value(search.get(), u"Operation"_s).converted(com::VT_I4).i4Val(), 1);
    EXPECT_TRUE(value(search.get(), u"MatchCase"_s).boolVal());
    EXPECT_EQ(text(search.get(), u"ObjectFilter"_s), u"{P.*.*}"_s);
    EXPECT_TRUE(search->IsDirty());
    search->SetValue(u"Name"_s, com::Variant(u"Renamed"_s), error);
    EXPECT_EQ(search->Name(), u"Renamed"_s);
    EXPECT_TRUE(QFile::exists(searchPath(u"Renamed"_s)));
}

TEST_F(SearchSheetTest, UnknownRowsAndBadNamesRaise)
{
    auto search = add(u"Odd"_s);
    add(u"Taken"_s);
    QString error;
    com::Variant v;
    EXPECT_EQ(kxtest::errorOf([&] { search->GetValue(u"name"_s, v); }), zkhandler::kErrInvalidCaseSelector)
        << "row names compare exactly";
    EXPECT_EQ(kxtest::errorOf([&] { search->SetValue(u"Size"_s, com::Variant(1), error); }),
              zkhandler::kErrInvalidCaseSelector);
    EXPECT_EQ(kxtest::errorOf([&] { search->SetValue(u"Name"_s, com::Variant(u"Taken"_s), error); }),
              zkhandler::kErrProblemLog);
    EXPECT_TRUE(error.isEmpty()) << "errors are raised, never put into the message";
}

TEST_F(SearchSheetTest, TheFilterBuildersEditTheFilterText)
{
    auto builder = com::make<FakeBuilder>();
    Utility::OverrideSingleton swap(Utility::Singleton::ObjectFilterBuilder,
                                    [builder] { return com::ComPtr<com::IDispatch>(builder); });
    Utility::CreateSingleton(Utility::Singleton::ObjectFilterBuilder);
    auto search = add(u"Build"_s);
    com::Variant v(u"{P.*.*}"_s);
    search->InvokeBuilder(u"ObjectFilter"_s, true, v);
    EXPECT_EQ(builder->received, u"|{P.*.*}"_s);
    EXPECT_EQ(v.bstrVal(), u"{Edited.*.*}"_s);
    builder->accept = false;
    v = com::Variant(u"kept"_s);
    search->InvokeBuilder(u"ObjectFilter"_s, false, v);
    EXPECT_EQ(v.bstrVal(), u"kept"_s) << "a cancelled builder leaves the value";
    search->InvokeBuilder(u"FindWhat"_s, false, v);
    EXPECT_EQ(v.bstrVal(), u"kept"_s);
    Utility::ReleaseSingleton(Utility::Singleton::ObjectFilterBuilder);
}

}  // namespace
