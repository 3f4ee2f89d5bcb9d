// The command-bar builders of the test data sets, call for call through
// late binding, and the bars they leave in the file after reopening.
#include "MsoFixture.h"

#include <QStringList>

using namespace com;
using namespace Qt::StringLiterals;
using mso::test::kMissing;

namespace {

// The result is a plain pointer, so the Variant has to outlive its use. The callers keep the
// Variant in a named constant or use the pointer within the same expression, where the temporary
// still lives.
IDispatch* obj(const Variant& v)
{
    return v.dispatchVal();
}

// The retail data set's bar: a pop-up of three buttons and the built-in
// combo box 1736.
void createRetailBars(IDispatch* bars)
{
    const Variant bar = call(bars, "Add", Variant(u"CustomerToolBar"_s));
    // The arguments are Type, Id, Parameter and Before: a pop-up (10) put at position 1, with Id
    // and Parameter left out.
    const Variant popup = call(obj(getProperty(obj(bar), "Controls")), "Add", Variant::i4(10), kMissing, kMissing,
                               Variant::i4(1));
    putProperty(obj(popup), "Caption", Variant(u"Customer Activities"_s));
    // The buttons go on the bar that the pop-up opens, not on the toolbar, whose own control count
    // stays at 1.
    const Variant menu = getProperty(obj(getProperty(obj(popup), "CommandBar")), "Controls");
    for (const QString& name : {u"History"_s, u"Balance"_s, u"Projection"_s}) {
        const Variant button = call(obj(menu), "Add", Variant::i4(1));
        // The caption begins with a blank on purpose: the test checks that it comes back from the
        // file untrimmed.
        putProperty(obj(button), "Caption", Variant(u" Customer "_s + name));
        putProperty(obj(button), "FaceId", Variant::i4(1837));
        putProperty(obj(button), "OnAction", Variant(u"Customer"_s + name));
    }
    // With the type left out, the id decides the kind of control; 1736 reads back as type 4, a
    // combo box.
    const Variant combo = call(obj(menu), "Add", kMissing, Variant::i4(1736));
    putProperty(obj(combo), "Caption", Variant(u"kxCombo"_s));
}

// There are 79 ids. The 50th is 211 and the 51st is 212, which is where the second pop-up begins.
const char* const kBuiltInIds =
    "1,2,3,4,5,6,7,11,12,14,15,19,21,22,23,25,42,51,106,108,109,113,114,115,120,121,122,124,127,128,129,130,131,"
    "132,133,141,154,155,156,157,164,165,166,167,177,182,188,194,210,211,212,219,220,221,222,227,229,247,253,258,"
    "262,263,265,266,267,269,282,293,294,296,297,302,313,446,448,467,469,473,1736";

// The extreme data set's bar: a pop-up of four buttons, then the built-in
// ids in pop-ups of 50, each pop-up inserted before position 1; an id the
// application refuses is skipped.
void createExtremeBars(IDispatch* bars)
{
    const Variant bar = call(bars, "Add", Variant(u"DedudivToolBar"_s));
    const Variant controls = getProperty(obj(bar), "Controls");
    const Variant popup = call(obj(controls), "Add", Variant::i4(10), kMissing, kMissing, Variant::i4(1));
    putProperty(obj(popup), "Caption", Variant(u"DedudivToolBar Menu1"_s));
    const Variant menu = getProperty(obj(getProperty(obj(popup), "CommandBar")), "Controls");
    for (int i = 1; i <= 4; ++i) {
        const Variant button = call(obj(menu), "Add", Variant::i4(1));
        putProperty(obj(button), "Caption", Variant(u"DedudivToolBar mItem %1"_s.arg(i)));
        putProperty(obj(button), "FaceId", Variant::i4(1837));
        putProperty(obj(button), "Parameter", Variant(u"frmDedudiv"_s));
    }
    // This pop-up also goes to position 1, so it pushes the one made above to position 2.
    Variant current = call(obj(controls), "Add", Variant::i4(10), kMissing, kMissing, Variant::i4(1));
    putProperty(obj(current), "Caption", Variant(u"DedudivBuilt-In Menu1"_s));
    const QStringList ids = QString::fromLatin1(kBuiltInIds).split(u',');
    int counter = 0;
    for (int i = 0; i < ids.size(); ++i) {
        // The count is of ids tried, whether or not the application took them. For i = 0 to 49 it
        // runs from 1 to 50; at i = 50 it reaches 51, so a new pop-up is made, named with 50 / 50
        // + 1 = 2, and takes id 212 as its first.
        if (++counter > 50) {
            counter = 0;
            current = call(obj(controls), "Add", Variant::i4(10), kMissing, kMissing, Variant::i4(1));
            putProperty(obj(current), "Caption", Variant(u"DedudivBuilt-In Menu%1"_s.arg(i / 50 + 1)));
        }
        try {
            // The bar is fetched anew for each id because current may just have moved to another
            // pop-up.
            const Variant sub = getProperty(obj(getProperty(obj(current), "CommandBar")), "Controls");
            const Variant control = call(obj(sub), "Add", kMissing, Variant::i4(ids[i].toInt()));
            putProperty(obj(control), "Caption", Variant(u"Dedudiv"_s + ids[i]));
        } catch (const Error&) {
            // The builder ignores ids the application does not know.
        }
    }
}

// A suite name of its own lets these tests run on a different set of file formats from the other
// command-bar tests.
class BuildersTest : public mso::test::MsoTest {};

TEST_P(BuildersTest, TheRetailBarSurvivesReopening)
{
    // The temporary collection lives until the whole statement ends, so the pointer stays good
    // while the bars are made.
    createRetailBars(reopen().get());
    auto bars = reopen();
    auto bar = bars->Item(Variant(u"CustomerToolBar"_s));
    EXPECT_FALSE(bar->BuiltIn());
    EXPECT_EQ(bar->Type(), mso::msoBarTypeNormal);
    // An assertion that stops the test, since the lines below take the control at position 1.
    ASSERT_EQ(bar->Controls()->Count(), 1);
    auto popup = bar->Controls()->Item(Variant::i4(1));
    EXPECT_EQ(popup->Type(), mso::msoControlPopup);
    EXPECT_EQ(popup->Caption(), u"Customer Activities"_s);
    const Variant sub = getProperty(popup.get(), "CommandBar");
    const Variant menu = getProperty(obj(sub), "Controls");
    // Three buttons and the combo box.
    ASSERT_EQ(getProperty(obj(menu), "Count").i4Val(), 4);
    const char* const actions[] = {"CustomerHistory", "CustomerBalance", "CustomerProjection"};
    for (int i = 1; i <= 3; ++i) {
        const Variant b = getProperty(obj(menu), "Item", Variant::i4(i));
        EXPECT_EQ(getProperty(obj(b), "Type").i4Val(), 1);
        EXPECT_EQ(getProperty(obj(b), "FaceId").i4Val(), 1837);
        EXPECT_EQ(getProperty(obj(b), "OnAction").bstrVal(), QString::fromLatin1(actions[i - 1]));
        EXPECT_TRUE(getProperty(obj(b), "Caption").bstrVal().startsWith(u" Customer "_s));
    }
    // The combo box was added last without a Before argument, so it follows the three buttons.
    const Variant combo = getProperty(obj(menu), "Item", Variant::i4(4));
    EXPECT_EQ(getProperty(obj(combo), "Type").i4Val(), 4);
    EXPECT_EQ(getProperty(obj(combo), "Id").i4Val(), 1736);
    EXPECT_EQ(getProperty(obj(combo), "Caption").bstrVal(), u"kxCombo"_s);
    EXPECT_TRUE(getProperty(obj(combo), "BuiltIn").boolVal());
    // The pop-up's bar is reached through the control, never through CommandBars;
    // it was named when the pop-up was made, before its caption was set.
    EXPECT_EQ(getProperty(obj(sub), "Name").bstrVal(), u"Custom Popup 1"_s);
    EXPECT_EQ(getProperty(obj(sub), "Type").i4Val(), 2);
    EXPECT_EQ(mso::test::errorOf([&] { bars->Item(Variant(u"Customer Activities"_s)); }), 5);
}

TEST_P(BuildersTest, TheExtremeBarKeepsItsPopupOrderAndCounts)
{
    createExtremeBars(reopen().get());
    auto bars = reopen();
    auto controls = bars->Item(Variant(u"DedudivToolBar"_s))->Controls();
    // One pop-up of plain buttons and two for the built-in ids.
    ASSERT_EQ(controls->Count(), 3);
    struct Expected {
        const char* caption;
        int count;
        const char* first;
        const char* last;
    };
    // The order is the reverse of making, because each pop-up was inserted before position 1. The
    // 79 ids split into 50 and 29, so a single refused id would show up as a wrong count.
    const Expected expected[] = {{"DedudivBuilt-In Menu2", 29, "Dedudiv212", "Dedudiv1736"},
                                 {"DedudivBuilt-In Menu1", 50, "Dedudiv1", "Dedudiv211"},
                                 {"DedudivToolBar Menu1", 4, "DedudivToolBar mItem 1", "DedudivToolBar mItem 4"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].caption);
        auto popup = controls->Item(Variant::i4(i + 1));
        EXPECT_EQ(popup->Caption(), QString::fromLatin1(expected[i].caption));
        // The items a wrapper keys "1", "2", ... are the controls from position 1.
        ComPtr<mso::CommandBarPopup> p;
        // Item gives the interface shared by the controls; the typed Controls member belongs to
        // the pop-up interface, which has to be asked for.
        ASSERT_EQ(popup->QueryInterface(mso::CommandBarPopup::iid(), p.putVoid()), S_OK);
        auto items = p->Controls();
        ASSERT_EQ(items->Count(), expected[i].count);
        // Checking the first and the last caption along with the count shows that the items kept
        // their order of adding.
        EXPECT_EQ(items->Item(Variant::i4(1))->Caption(), QString::fromLatin1(expected[i].first));
        EXPECT_EQ(items->Item(Variant::i4(expected[i].count))->Caption(), QString::fromLatin1(expected[i].last));
        // A number as text names a caption, not a position.
        EXPECT_EQ(mso::test::errorOf([&] { items->Item(Variant(u"2"_s)); }), 5);
    }
    // The pop-up made first has been pushed to the last position.
    auto toolMenu = controls->Item(Variant::i4(3));
    ComPtr<mso::CommandBarPopup> p;
    toolMenu->QueryInterface(mso::CommandBarPopup::iid(), p.putVoid());
    // FaceId is a member of buttons and not of the shared control interface, so the item is read
    // through late binding.
    const Variant first = getProperty(p->Controls().get(), "Item", Variant::i4(1));
    EXPECT_EQ(getProperty(obj(first), "Parameter").bstrVal(), u"frmDedudiv"_s);
    EXPECT_EQ(getProperty(obj(first), "FaceId").i4Val(), 1837);
}

// Each test of the suite runs once per format listed here, and formatName supplies the name shown
// for the run.
INSTANTIATE_TEST_SUITE_P(Files, BuildersTest, ::testing::Values(jet::Format::Jet3, jet::Format::Jet4, jet::Format::Project),
                         mso::test::formatName);

}  // namespace
