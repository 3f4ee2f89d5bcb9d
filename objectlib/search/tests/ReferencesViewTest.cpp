// What the result list shows: the working set of a view, its order, the
// marks and counters, the sites, the values with their display texts, the
// new values and the status texts.

#include "ReferencesFixture.h"

#include <problems/tests/SolutionFakes.h>
#include <basics/WorkspaceServices.h>
#include <errors/Utility.h>

#include <com/NoDispatch.h>

using namespace kxlib;
using kxtest::ReferencesTest;

namespace {

// The search that owns a list, counting what the list tells it.
struct FakeSearch : com::Object, com::NoDispatch<com::IDispatch>, IReferencesOwner {
    int listChanges = 0;
    int referenceChanges = 0;
    void OnReferencesChanged() override { ++listChanges; }
    void OnReferenceChanged() override { ++referenceChanges; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == IReferencesOwner::iid()) return static_cast<IReferencesOwner*>(this);
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

class ReferencesViewTest : public ReferencesTest {
protected:
    void SetUp() override
    {
        ReferencesTest::SetUp();
        search = com::make<FakeSearch>();
        refs->TearDown();
        refs->Initialize(search.get());
    }
    void TearDown() override
    {
        ReferencesTest::TearDown();
        search = nullptr;
    }
    // Five string hits of one object: statuses by the pattern given
    // (R read-only, U unmodified, P pending).
    void addFive(const char* statuses = "PUPPR")
    {
        for (int i = 0; i < 5; ++i) {
            const char s = statuses[i];
            const QString value = QStringLiteral("v%1").arg(i);
            add(site("Shop", "Forms", "Orders", {}, QStringLiteral("P%1").arg(i)), i == 0 ? 0 : 2,
                com::Variant(value + QString(value.size(), u' ')),
                s == 'P' ? com::Variant(QStringLiteral("n%1  ").arg(i)) : com::Variant::null(), s != 'R');
        }
    }
    std::vector<QString> shown()
    {
        std::vector<QString> names;
        for (int32_t i = 0; i < refs->Count(); ++i) names.push_back(refs->PropertyName(i));
        return names;
    }
    void order(std::initializer_list<int32_t> keys, bool descending = false)
    {
        auto a = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(keys.size()));
        uint32_t i = 0;
        for (int32_t k : keys) a->element(i++) = com::Variant(static_cast<int>(k));
        refs->SetOrder(com::Variant::array(a), static_cast<int16_t>(keys.size()), descending);
    }
    com::ComPtr<FakeSearch> search;
};

using Names = std::vector<QString>;

}  // namespace

TEST_F(ReferencesViewTest, AViewShowsItsStatusAndCountsExcludedOnes)
{
    addFive("PUPPR");
    refs->putIsExcluded(2, true);  // P2 leaves the view of all references
    EXPECT_EQ(shown(), (Names{"P0", "P1", "P3", "P4"}));
    refs->putView(kxReferenceViewPending);
    EXPECT_EQ(search->listChanges, 1);
    EXPECT_EQ(shown(), (Names{"P0", "P3"}));
    EXPECT_EQ(refs->ExCount(), 1);
    refs->putShowExcluded(true);
    EXPECT_EQ(shown(), (Names{"P0", "P2", "P3"}));

    // Setting a view it already has tells nobody and keeps the set.
    const int before = search->listChanges;
    refs->putView(kxReferenceViewPending);
    EXPECT_EQ(search->listChanges, before);
    EXPECT_TRUE(refs->workingSetValid());

    int32_t total = 0;
    for (int s = kxReferenceStatus_Min; s <= kxReferenceStatus_Max; ++s)
        total += refs->StatusCount(static_cast<ReferenceStatusConstants>(s));
    EXPECT_EQ(total, 5);

    refs->putView(static_cast<ReferenceViewConstants>(7));
    EXPECT_EQ(errorOf([&] { refs->Count(); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { refs->SelCount(); }), com::vbErrorHResult(9));
}

TEST_F(ReferencesViewTest, ExcludingLeavesTheViewAtOnceUnlessExcludedOnesAreShown)
{
    addFive("PPPPP");
    refs->SelectAll();
    refs->putIsExcluded(2, true);
    EXPECT_EQ(shown(), (Names{"P0", "P1", "P3", "P4"}));
    EXPECT_EQ(refs->ExCount(), 1);
    EXPECT_EQ(refs->SelCount(), 4);
    EXPECT_EQ(search->referenceChanges, 1);
    refs->putShowExcluded(true);
    EXPECT_FALSE(refs->IsSelected(2)) << "it lost its selection when it left";
    refs->putIsSelected(2, true);
    refs->putIsExcluded(3, true);
    EXPECT_EQ(refs->Count(), 5);
    EXPECT_EQ(refs->SelExCount(), 2);
    refs->putIsExcluded(3, true);  // already set: nothing
    EXPECT_EQ(search->referenceChanges, 2);
    refs->putIsExcluded(2, false);
    EXPECT_EQ(refs->ExCount(), 1);
    EXPECT_EQ(refs->SelExCount(), 1);

    refs->putShowExcluded(false);
    refs->SelectAll();
    EXPECT_EQ(refs->SelExCount(), 0) << "no excluded reference is in the set";
    EXPECT_EQ(refs->ExCount(), 1);
    refs->ClearSelection();
    EXPECT_EQ(refs->SelCount(), 0);
    EXPECT_EQ(errorOf([&] { refs->IsSelected(4); }), com::vbErrorHResult(9));
}

TEST_F(ReferencesViewTest, SortKeysOrderTheSetAndTiesListTheLatestFoundFirst)
{
    // Values "10", "9", "ab", "AB" by Value: text order, case ignored.
    const auto levels = site("Shop", "Forms", "Orders", {}, "Caption");
    for (const char* v : {"10", "9", "ab", "AB"}) {
        const QString text = QString::fromLatin1(v);
        add(levels, 2, com::Variant(text + QString(text.size(), u' ')));
    }
    order({kxReferenceKeyValue});
    std::vector<QString> values;
    for (int32_t i = 0; i < refs->Count(); ++i) values.push_back(refs->Value(i).bstrVal());
    EXPECT_EQ(values, (Names{"10", "9", "AB", "ab"}));
    order({kxReferenceKeyValue}, true);
    values.clear();
    for (int32_t i = 0; i < refs->Count(); ++i) values.push_back(refs->Value(i).bstrVal());
    EXPECT_EQ(values, (Names{"ab", "AB", "9", "10"}));
    EXPECT_EQ(search->listChanges, 2);
}

TEST_F(ReferencesViewTest, StatusSortsCompletedFirstAndTheBookmarkFollowsItsReference)
{
    addFive("RUPUP");
    refs->putBookmark(com::Variant::i4(4));  // P4, pending
    order({kxReferenceKeyStatus});
    EXPECT_EQ(shown(), (Names{"P4", "P2", "P3", "P1", "P0"}));
    EXPECT_EQ(refs->Bookmark(), com::Variant::i4(0));
    order({kxReferenceKeyStatus}, true);
    EXPECT_EQ(shown(), (Names{"P0", "P1", "P3", "P2", "P4"}));
    EXPECT_EQ(refs->Bookmark(), com::Variant::i4(4));
    refs->putView(kxReferenceViewUnmodified);
    EXPECT_EQ(refs->Count(), 2);
    EXPECT_TRUE(refs->Bookmark().isNull()) << "its reference left the view";
}

TEST_F(ReferencesViewTest, ALargeSetSortsIntoOneStrictOrder)
{
    // Enough references for the partitioning sort, with many equal keys.
    const auto levels = site("Shop", "Forms", "Orders", {}, "Caption");
    for (int i = 0; i < 300; ++i) {
        const QString text = QString::number(i % 7);
        add(levels, i == 0 ? 0 : 2, com::Variant(text + u' '));
    }
    order({kxReferenceKeyValue});
    ASSERT_EQ(refs->Count(), 300);
    for (int32_t i = 1; i < 300; ++i) {
        const QString a = refs->Value(i - 1).bstrVal(), b = refs->Value(i).bstrVal();
        ASSERT_LE(a, b) << i;
    }
    // Equal values: the latest found first, so record numbers fall.
    EXPECT_EQ(refs->Value(0).bstrVal(), "0");
    QString text;
    QString mask;
    refs->GetValueFormatted(0, text, mask);
    EXPECT_EQ(text, "0");
}

TEST_F(ReferencesViewTest, SiteNamesLeaveOutTransparentPropertiesAndOrderByLevels)
{
    auto interfaces = make<kxtest::FakeInterfaces>();
    auto& ifc = interfaces->add("kxtest");
    ifc.addClass("TestObject", {"Body", "Sections", "Caption"});
    ifc.addClass("TestComponent", {"Title"});
    for (auto& p : ifc.classes->items[0]->properties->items)
        if (p->name == "Body") p->transparent = true;
    root().set<kxlib::SolutionHost::InterfacesSlot>([interfaces] { return com::ComPtr<_Interfaces>(interfaces.get()); });

    // Shop.Forms("Orders") . Body (transparent, Unindexed) . Sections(2) . Caption
    std::vector<SiteLevel> deep = site("Shop", "Forms", "Orders", {}, "Caption");
    deep.insert(deep.begin() + 2, {id("kxtest"), id("TestObject"), id("Body"), 0, kxSegTypeUnindexed});
    deep.insert(deep.begin() + 3, {id("kxtest"), id("TestComponent"), id("Sections"), 2, kxSegTypeIndexed});
    add(deep, 0, com::Variant("x "));
    add(site("Shop", "Forms", "Orders", {}, "Caption", 0), 0, com::Variant("y "));
    std::vector<SiteLevel> ten = deep;
    ten[3].ObjectName = 10;
    add(ten, 0, com::Variant("z "));

    EXPECT_EQ(refs->SiteName(0), "Shop.Forms(\"Orders\").Sections(2)");
    EXPECT_EQ(refs->SiteName(1), "Shop.Forms(\"Orders\")");
    EXPECT_EQ(refs->PropertyName(1), "Caption(0)");
    EXPECT_EQ(refs->PropertyName(0), "Caption");
    EXPECT_EQ(refs->Depth(0), 3);
    EXPECT_EQ(refs->Depth(1), 1);
    EXPECT_EQ(refs->ObjectSpec(0), "{Shop.Forms.Orders}");
    EXPECT_TRUE(refs->Property(1)) << "TestObject.Caption is defined";
    EXPECT_FALSE(refs->Property(0)) << "TestComponent has no Caption: no object, no error";

    // Sites: a shorter site first; indexed components by number.
    order({kxReferenceKeySite});
    EXPECT_EQ(refs->SiteName(0), "Shop.Forms(\"Orders\")");
    EXPECT_EQ(refs->SiteName(1), "Shop.Forms(\"Orders\").Sections(2)");
    EXPECT_EQ(refs->SiteName(2), "Shop.Forms(\"Orders\").Sections(10)");

    // Transparency is decided once and kept.
    for (auto& p : ifc.classes->items[0]->properties->items)
        if (p->name == "Body") p->transparent = false;
    EXPECT_EQ(refs->SiteName(1), "Shop.Forms(\"Orders\").Sections(2)");
}

TEST_F(ReferencesViewTest, SiteKeysDoubleTheQuotesOfTheirNames)
{
    struct Case {
        const char* name;
        const char* site;
    } cases[] = {
        {"Orders", "Shop.Tables(\"Orders\")"},
        {"Order Details", "Shop.Tables(\"Order Details\")"},
        {"dbo.\"Order Details\"", "Shop.Tables(\"dbo.\"\"Order Details\"\"\")"},
        {"\"", "Shop.Tables(\"\"\"\")"},
        {"a\"\"b", "Shop.Tables(\"a\"\"\"\"b\")"},
        {"[dbo].[Order Details]", "Shop.Tables(\"[dbo].[Order Details]\")"},
    };
    for (const Case& c : cases) add(site("Shop", "Tables", c.name, {}, "Name"), 0, com::Variant("x "));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(refs->SiteName(i), cases[i].site) << cases[i].name;
}

TEST_F(ReferencesViewTest, NewValuesMoveStatusAndShowTheirTexts)
{
    add(site("Shop", "Forms", "Orders", {}, "Caption"), 0, com::Variant("Order     "));
    add(site("Shop", "Forms", "Orders", {}, "Width"), 2, com::Variant(1234567.5), com::Variant(2.5));
    add(site("Shop", "Forms", "Orders", {}, "Visible"), 2, com::Variant(true));
    add(site("Shop", "Forms", "Orders", {}, "Kind"), 2, com::Variant(4), com::Variant(0));

    refs->putNewValue(0, com::Variant("abc"));
    EXPECT_EQ(refs->Status(0), kxReferenceStatusPending);
    EXPECT_EQ(refs->NewValue(0).bstrVal(), "abc");
    com::Variant raw;
    refs->GetNewValueRaw(0, raw);
    EXPECT_EQ(raw.bstrVal(), "abc   ");
    QString text, mask;
    bool nothing = true;
    refs->GetNewValueFormatted(0, text, mask, nothing);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(mask, "   ");
    EXPECT_FALSE(nothing);
    refs->GetValueFormatted(0, text, mask);
    EXPECT_EQ(text, "Order");
    EXPECT_EQ(mask, "     ");
    EXPECT_EQ(refs->Value(0).bstrVal(), "Order");
    refs->GetValueRaw(0, raw);
    EXPECT_EQ(raw.bstrVal(), "Order     ");

    refs->putNewValue(0, com::Variant(""));
    refs->GetNewValueFormatted(0, text, mask, nothing);
    EXPECT_TRUE(nothing) << "an empty string makes the value empty";

    refs->GetValueFormatted(1, text, mask);
    EXPECT_EQ(text, "1234567.5") << "no digit grouping";
    refs->GetValueFormatted(2, text, mask);
    EXPECT_EQ(text, "Yes");
    refs->GetNewValueFormatted(3, text, mask, nothing);
    EXPECT_EQ(text, "0") << "no property definition: the digits";
    EXPECT_FALSE(nothing);

    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 3);
    refs->putNewValue(1, com::Variant::null());
    EXPECT_EQ(refs->Status(1), kxReferenceStatusUnmodified);
    EXPECT_TRUE(refs->NewValue(1).isNull());
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 2);
    refs->putNewValue(1, com::Variant::null());
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusUnmodified), 2);

    // A text that is no number for a Double reference changes nothing.
    EXPECT_NE(errorOf([&] { refs->putNewValue(1, com::Variant("many")); }), 0);
    EXPECT_EQ(refs->Status(1), kxReferenceStatusUnmodified);
    EXPECT_GE(search->referenceChanges, 4);
}

TEST_F(ReferencesViewTest, ReadOnlyReferencesRefuseNewValuesAndStatusTextsTellWhy)
{
    addFive("RUPPP");
    EXPECT_EQ(errorOf([&] { refs->putNewValue(0, com::Variant("x")); }), -32750);
    EXPECT_EQ(refs->Status(0), kxReferenceStatusReadonly);
    EXPECT_EQ(refs->StatusText(0), "Read-only");
    EXPECT_EQ(refs->StatusText(1), "Unmodified");
    EXPECT_EQ(refs->StatusText(2), "Pending");
    refs->putShowExcluded(true);
    refs->putIsExcluded(2, true);
    EXPECT_EQ(refs->StatusText(2), "Excluded");
}
