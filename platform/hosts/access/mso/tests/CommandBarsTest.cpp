// CommandBars, bars and controls: each member late-bound and in C++, the
// kinds of controls and the members each lacks, the refusals, and every
// change written to the file at once.
#include "MsoFixture.h"
#include "ControlCatalogue.h"
#include "DesignRows.h"
#include "JetError.h"
#include "MsoLibrary.h"

#include <QStringList>

using namespace com;
using namespace Qt::StringLiterals;
using mso::test::errorOf;
using mso::test::kMissing;

namespace {

// The pointer is borrowed from the Variant, which must stay alive while the pointer is in use.
// That is why the tests keep Variants such as buttonRef beside the pointers taken from them.
IDispatch* obj(const Variant& v)
{
    return v.dispatchVal();
}

// The tests rely on the positions makeBar gives: 1 is the button "Go", 2 the combo box "Colour", 3
// the pop-up "More". A control added later without a Before argument becomes the fourth.
class CommandBarsTest : public mso::test::MsoTest {
protected:
    // A toolbar "Tools" with a button, a combo box and a pop-up holding a button.
    ComPtr<mso::CommandBar> makeBar()
    {
        // Opening the file here also sets the fixture's m_bars, through which many tests go on
        // after makeBar has returned.
        auto bars = reopen();
        auto bar = bars->Add(Variant(u"Tools"_s), kMissing, kMissing, kMissing);
        auto controls = bar->Controls();
        controls->Add(Variant::i4(1), kMissing, kMissing, kMissing, kMissing)->SetCaption(u"Go"_s);
        controls->Add(Variant::i4(4), kMissing, kMissing, kMissing, kMissing)->SetCaption(u"Colour"_s);
        auto popup = controls->Add(Variant::i4(10), kMissing, kMissing, kMissing, kMissing);
        popup->SetCaption(u"More"_s);
        // The pop-up comes back as the shared control interface, which has no Controls member in
        // C++; late binding reaches it without asking for the pop-up interface.
        const Variant sub = getProperty(popup.get(), "Controls");
        call(obj(sub), "Add", Variant::i4(1));
        return bar;
    }
};

// The lines of a dump of every bar stored in the file: one per bar or
// control property, so that one change alters one line.
QStringList dump(mso::CommandBars* bars)
{
    QStringList out;
    // A std::function and not a plain lambda, because the walk calls itself for the bar inside a
    // pop-up.
    std::function<void(const QString&, mso::CommandBar*)> walk = [&](const QString& path, mso::CommandBar* bar) {
        out << u"%1 protection %2 position %3 visible %4 enabled %5"_s.arg(path)
                   .arg(bar->Protection())
                   .arg(bar->Position())
                   .arg(bar->Visible())
                   .arg(bar->Enabled());
        auto controls = bar->Controls();
        for (int i = 1; i <= controls->Count(); ++i) {
            auto c = controls->Item(Variant::i4(i));
            // The path is made of positions, so the button inside the pop-up of "Tools" is
            // "Tools/3/1". It keeps lines of different controls apart even when their captions
            // agree.
            const QString at = path + u'/' + QString::number(i);
            out << u"%1 type %2 id %3 caption %4"_s.arg(at).arg(c->Type()).arg(c->Id()).arg(c->Caption());
            // Caption and Tag stand on different lines, so a change of one leaves the other's line
            // alone. This form of arg fills all places in one pass, so a percent sign in a tag is
            // not taken for a place to fill.
            out << u"%1 tag %2 action %3 parameter %4"_s.arg(at, c->Tag(), c->OnAction(), c->Parameter());
            ComPtr<mso::CommandBarComboBox> combo;
            // Asking for the interface is how the kind is told. A combo box with no items still
            // gives a line ending in "list ", so its first item changes a line and does not add
            // one.
            if (SUCCEEDED(c->QueryInterface(mso::CommandBarComboBox::iid(), combo.putVoid()))) {
                QStringList items;
                for (int n = 1; n <= combo->ListCount(); ++n) items << combo->List(n);
                out << u"%1 list %2"_s.arg(at, items.join(u'|'));
            }
            ComPtr<mso::CommandBarPopup> popup;
            // The bar returned by GetCommandBar is a temporary that lives until walk comes back,
            // so the plain pointer is good for the whole descent.
            if (SUCCEEDED(c->QueryInterface(mso::CommandBarPopup::iid(), popup.putVoid())))
                walk(at, popup->GetCommandBar().get());
        }
    };
    for (int i = 1; i <= bars->Count(); ++i) {
        auto bar = bars->Item(Variant::i4(i));
        // Built-in bars belong to the session and not to the file, so they are left out of a dump
        // of what is stored.
        if (!bar->BuiltIn()) walk(bar->Name(), bar.get());
    }
    return out;
}

TEST_P(CommandBarsTest, BuiltInBarsComeFirstAndCustomBarsFollowInOrderOfAdding)
{
    auto bars = reopen();
    // The number of built-in bars is measured and not written as a constant; the positions below
    // are counted from it.
    const int builtIns = bars->Count();
    ASSERT_GE(builtIns, 1);
    for (int i = 1; i <= builtIns; ++i) EXPECT_TRUE(bars->Item(Variant::i4(i))->BuiltIn());
    // The bar's name is "Menu Bar": a lookup by name ignores case.
    EXPECT_EQ(bars->Item(Variant(u"menu bar"_s))->Type(), mso::msoBarTypeMenuBar);
    // The arguments are Name, Position, MenuBar and Temporary. "B" goes in before "A" so that an
    // order by name would fail the test.
    bars->Add(Variant(u"B"_s), kMissing, kMissing, kMissing);
    bars->Add(Variant(u"A"_s), kMissing, Variant(true), kMissing);
    bars->Add(Variant(u"P"_s), Variant::i4(mso::msoBarPopup), kMissing, kMissing);
    // A bar added without a name gets one made up for it, here "Custom 1".
    bars->Add(kMissing, kMissing, kMissing, kMissing);
    // Reading the file again makes the checks cover the stored order and types, not just the
    // objects in memory.
    bars = reopen();
    ASSERT_EQ(bars->Count(), builtIns + 4);
    struct Expected {
        const char* name;
        mso::MsoBarType type;
        mso::MsoBarPosition position;
    };
    // The type follows from the arguments of Add: MenuBar true gives a menu bar, position
    // msoBarPopup gives a pop-up, and anything else here a normal bar. Left out, the position is
    // floating, for the menu bar too.
    const Expected expected[] = {{"B", mso::msoBarTypeNormal, mso::msoBarFloating},
                                 {"A", mso::msoBarTypeMenuBar, mso::msoBarFloating},
                                 {"P", mso::msoBarTypePopup, mso::msoBarPopup},
                                 {"Custom 1", mso::msoBarTypeNormal, mso::msoBarFloating}};
    for (int i = 0; i < 4; ++i) {
        auto bar = bars->Item(Variant::i4(builtIns + 1 + i));
        EXPECT_EQ(bar->Name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(bar->Type(), expected[i].type);
        EXPECT_EQ(bar->Position(), expected[i].position);
        // Index agrees with the position that Item takes, with the built-in bars counted in.
        EXPECT_EQ(bar->Index(), builtIns + 1 + i);
        EXPECT_FALSE(bar->BuiltIn());
    }
    // For Each walks the same bars in the same order.
    const Variant en = invoke(bars.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    ComPtr<IEnumVARIANT> items;
    // The enumerator may come back as an unknown or as a dispatch pointer, so whichever the
    // Variant holds is asked for IEnumVARIANT.
    ASSERT_EQ(en.unknownVal() ? en.unknownVal()->QueryInterface(IEnumVARIANT::iid(), items.putVoid())
                              : obj(en)->QueryInterface(IEnumVARIANT::iid(), items.putVoid()),
              S_OK);
    QStringList names;
    // One Variant serves for all steps. Next gives something other than S_OK once the bars are
    // used up, and that ends the loop.
    Variant item;
    while (items->Next(1, &item, nullptr) == S_OK) names << getProperty(obj(item), "Name").bstrVal();
    EXPECT_EQ(names.size(), builtIns + 4);
    EXPECT_EQ(names.last(), u"Custom 1"_s);
}

TEST_P(CommandBarsTest, RefusalsRaiseFiveAndLeaveTheFileAsItWas)
{
    auto bar = makeBar();
    // The collection that makeBar opened, so the refused calls meet the same bars as the controls
    // taken above.
    auto bars = m_bars;
    auto controls = bar->Controls();
    // Taken after makeBar has written its bar, so a difference later can come only from the calls
    // that should be refused.
    const QByteArray before = bytes();
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Many cases lie just past a limit: the protection flags add up to 127, so 128 is one too
    // many; positions end at 6, OLE usages at 3. "tools" differs from the taken name in case
    // alone, a single blank counts as empty, and Before 5 is past the end of a bar with three
    // controls.
    const Case cases[] = {
        {"a taken name", [&] { bars->Add(Variant(u"tools"_s), kMissing, kMissing, kMissing); }},
        {"an empty name", [&] { bars->Add(Variant(u" "_s), kMissing, kMissing, kMissing); }},
        {"an unknown bar", [&] { bars->Item(Variant(u"Nope"_s)); }},
        {"bar 0", [&] { bars->Item(Variant::i4(0)); }},
        {"a bar past the end", [&] { bars->Item(Variant::i4(bars->Count() + 1)); }},
        {"a bad position", [&] { bars->Add(Variant(u"X"_s), Variant::i4(7), kMissing, kMissing); }},
        {"Protection 128", [&] { bar->SetProtection(mso::MsoBarProtection(128)); }},
        {"Protection -1", [&] { bar->SetProtection(mso::MsoBarProtection(-1)); }},
        {"Position 9", [&] { bar->SetPosition(mso::MsoBarPosition(9)); }},
        {"renaming to a taken name", [&] { bar->SetName(u"Menu Bar"_s); }},
        {"renaming a built-in bar", [&] { bars->Item(Variant(u"Database"_s))->SetName(u"Mine"_s); }},
        {"an unknown control id", [&] { controls->Add(kMissing, Variant::i4(999999), kMissing, kMissing, kMissing); }},
        {"an unsupported control type", [&] { controls->Add(Variant::i4(15), kMissing, kMissing, kMissing, kMissing); }},
        {"before 0", [&] { controls->Add(Variant::i4(1), kMissing, kMissing, Variant::i4(0), kMissing); }},
        {"before past the end", [&] { controls->Add(Variant::i4(1), kMissing, kMissing, Variant::i4(5), kMissing); }},
        {"control 0", [&] { controls->Item(Variant::i4(0)); }},
        {"an unknown caption", [&] { controls->Item(Variant(u"Nope"_s)); }},
        {"Priority 8", [&] { controls->Item(Variant::i4(1))->SetPriority(8); }},
        {"OLEUsage 4", [&] { controls->Item(Variant::i4(1))->SetOLEUsage(mso::MsoControlOLEUsage(4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The errors are caught inside errorOf, so one case that fails to raise does not keep the
        // rest from running.
        EXPECT_EQ(errorOf(c.call), 5);
    }
    // The file is compared byte for byte, and the objects in memory are checked after it, since a
    // refused value could remain in either.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(bar->Protection(), 0);
    EXPECT_EQ(controls->Count(), 3);
}

TEST_P(CommandBarsTest, BarMembersLateBoundAndInCpp)
{
    makeBar();
    struct Member {
        const char* name;
        Variant value;
    };
    // Protection 95 is 1 + 2 + 4 + 8 + 16 + 64, every flag but msoBarNoVerticalDock (32), so the
    // test covers a sum of flags and not just a single one.
    const Member members[] = {
        {"Protection", Variant::i4(95)}, {"Position", Variant::i4(mso::msoBarTop)}, {"RowIndex", Variant::i4(2)},
        {"Left", Variant::i4(10)},       {"Top", Variant::i4(20)},                   {"Width", Variant::i4(300)},
        {"Height", Variant::i4(40)},     {"Enabled", Variant(false)},                {"Visible", Variant(true)},
    };
    {
        // Released before reopening, so that the file is read again.
        const Variant barRef = getProperty(m_bars.get(), "Item", Variant(u"Tools"_s));
        IDispatch* bar = obj(barRef);
        for (const Member& m : members) putProperty(bar, m.name, m.value);
        // The rename comes last and through the same reference, so the nine values set before it
        // have to stay with the bar under its new name.
        putProperty(bar, "Name", Variant(u"Tools2"_s));
    }
    auto stored = reopen()->Item(Variant(u"Tools2"_s));
    IDispatch* again = stored.get();
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        Variant expected, actual;
        // Both sides are turned into VT_I4, so that one comparison serves for the numbers and for
        // the two booleans.
        ASSERT_EQ(m.value.changeType(expected, VT_I4), S_OK);
        ASSERT_EQ(getProperty(again, m.name).changeType(actual, VT_I4), S_OK);
        EXPECT_EQ(actual.i4Val(), expected.i4Val());
    }
    // The same stored bar is now read through the C++ interface, which has to agree with late
    // binding.
    EXPECT_EQ(stored->Protection(), 95);
    EXPECT_EQ(stored->Left(), 10);
    EXPECT_FALSE(stored->Enabled());
    EXPECT_EQ(getProperty(again, "Type").i4Val(), mso::msoBarTypeNormal);
    EXPECT_FALSE(getProperty(again, "BuiltIn").boolVal());
    // The old name must be gone after the rename, not left in the file as a second bar.
    EXPECT_EQ(errorOf([&] { m_bars->Item(Variant(u"Tools"_s)); }), 5);
}

TEST_P(CommandBarsTest, EachKindOfControlHasItsOwnMembersAndLacksTheOthers)
{
    auto bar = makeBar();
    auto controls = bar->Controls();
    // The Variant holds the control for the rest of the test, so the plain pointers taken from it
    // and put into the table below stay good. The cast names the IDispatch base that Variant is to
    // be made from.
    const Variant buttonRef = Variant(static_cast<IDispatch*>(controls->Item(Variant::i4(1)).get()));
    IDispatch* button = obj(buttonRef);
    // The caption is "Colour": a lookup by caption ignores case, as one by bar name does.
    const Variant comboRef = Variant(static_cast<IDispatch*>(controls->Item(Variant(u"colour"_s)).get()));
    const Variant popupRef = Variant(static_cast<IDispatch*>(controls->Item(Variant::i4(3)).get()));
    struct Kind {
        const char* what;
        IDispatch* control;
        int type;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    // Style stands under both the button and the combo box, but is lacking on the pop-up. Controls
    // is listed for the pop-up because it has that member besides CommandBar.
    const Kind kinds[] = {
        {"button", obj(buttonRef), 1, {"FaceId", "BuiltInFace", "ShortcutText", "State", "Style"},
         {"List", "ListCount", "DropDownLines", "Text", "CommandBar", "OLEMenuGroup"}},
        {"combo box", obj(comboRef), 4, {"ListCount", "DropDownLines", "DropDownWidth", "ListHeaderCount", "Text", "Style"},
         {"FaceId", "BuiltInFace", "ShortcutText", "State", "CommandBar", "OLEMenuGroup"}},
        {"pop-up", obj(popupRef), 10, {"CommandBar", "OLEMenuGroup", "Controls"},
         {"FaceId", "List", "ListCount", "DropDownLines", "Text", "State", "Style", "ShortcutText"}},
    };
    const char* const shared[] = {"BeginGroup", "BuiltIn", "Caption", "DescriptionText", "Enabled", "Height",
                                  "HelpContextId", "HelpFile", "Id", "Index", "Left", "OLEUsage", "OnAction", "Parent",
                                  "Parameter", "Priority", "Tag", "TooltipText", "Top", "Type", "Visible", "Width"};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(getProperty(k.control, "Type").i4Val(), k.type);
        // The name is streamed into the failure message, since the trace above tells the kind of
        // control but not the member.
        for (const char* name : shared) EXPECT_NO_THROW(getProperty(k.control, name)) << name;
        for (const char* name : k.has) EXPECT_NO_THROW(getProperty(k.control, name)) << name;
        for (const char* name : k.lacks) {
            // VB reports an unknown member as 438.
            try {
                getProperty(k.control, name);
                // Reached only when the member answered. The failure is recorded without ending
                // the test, so the remaining names are still tried.
                ADD_FAILURE() << name << " answered";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), DISP_E_UNKNOWNNAME) << name;
            }
        }
    }
    // Every kind answers the shared interface; only a pop-up the pop-up one.
    ComPtr<mso::CommandBarControl> shared1;
    EXPECT_EQ(obj(comboRef)->QueryInterface(mso::CommandBarControl::iid(), shared1.putVoid()), S_OK);
    ComPtr<mso::CommandBarPopup> popup;
    // The pointer stays usable for the next request, because a refused QueryInterface hands out
    // nothing.
    EXPECT_EQ(button->QueryInterface(mso::CommandBarPopup::iid(), popup.putVoid()), E_NOINTERFACE);
    ASSERT_EQ(obj(popupRef)->QueryInterface(mso::CommandBarPopup::iid(), popup.putVoid()), S_OK);
    // The pop-up's own bar: a pop-up bar named when the pop-up was made, its
    // controls' parent.
    auto sub = popup->GetCommandBar();
    EXPECT_EQ(sub->Name(), u"Custom Popup 1"_s);
    EXPECT_EQ(sub->Type(), mso::msoBarTypePopup);
    // Positions in CommandBars begin at 1, so 0 marks a bar that is not in that collection.
    EXPECT_EQ(sub->Index(), 0);
    // Parent is the bar a control sits on: the pop-up's own bar for the inner button, "Tools" for
    // the combo box beside the pop-up.
    EXPECT_EQ(sub->Controls()->Item(Variant::i4(1))->Parent()->Name(), u"Custom Popup 1"_s);
    EXPECT_EQ(controls->Item(Variant::i4(2))->Parent()->Name(), u"Tools"_s);
    // A pop-up on a menu bar: its parent bar is of type 1, as OLE menu groups need.
    auto file = m_bars->Item(Variant(u"Menu Bar"_s))->Controls()->Item(Variant::i4(1));
    EXPECT_EQ(file->Type(), mso::msoControlPopup);
    EXPECT_EQ(getProperty(obj(getProperty(file.get(), "Parent")), "Type").i4Val(), mso::msoBarTypeMenuBar);
    EXPECT_GT(getProperty(obj(getProperty(obj(getProperty(file.get(), "CommandBar")), "Controls")), "Count").i4Val(), 0);
    // A control's position and place follow the controls before it.
    EXPECT_EQ(controls->Item(Variant::i4(3))->Index(), 3);
    // With the bar at 5, the second control starts at 5 plus the width of the first, so Left is
    // worked out from the bar and the controls before it.
    bar->SetLeft(5);
    EXPECT_EQ(controls->Item(Variant::i4(2))->Left(), 5 + controls->Item(Variant::i4(1))->Width());
}

TEST_P(CommandBarsTest, ControlMembersSurviveReopening)
{
    makeBar();
    {
        // The references are held in this block so that they are gone before the file is opened
        // again; otherwise the old objects could answer in place of the file.
        auto controls = m_bars->Item(Variant(u"Tools"_s))->Controls();
        const Variant buttonRef(static_cast<IDispatch*>(controls->Item(Variant::i4(1)).get()));
        IDispatch* button = obj(buttonRef);
        const Variant comboRef(static_cast<IDispatch*>(controls->Item(Variant::i4(2)).get()));
        const Variant popupRef(static_cast<IDispatch*>(controls->Item(Variant::i4(3)).get()));
        putProperty(button, "BeginGroup", Variant(true));
        putProperty(button, "DescriptionText", Variant(u"Runs it"_s));
        putProperty(button, "Enabled", Variant(false));
        putProperty(button, "Height", Variant::i4(30));
        putProperty(button, "HelpContextId", Variant::i4(7));
        putProperty(button, "HelpFile", Variant(u"help.chm"_s));
        putProperty(button, "OnAction", Variant(u"DoIt"_s));
        putProperty(button, "Parameter", Variant(u"p"_s));
        putProperty(button, "Priority", Variant::i4(3));
        putProperty(button, "Tag", Variant(u"t"_s));
        putProperty(button, "TooltipText", Variant(u"tip"_s));
        putProperty(button, "Visible", Variant(false));
        putProperty(button, "Width", Variant::i4(50));
        putProperty(button, "FaceId", Variant::i4(1837));
        putProperty(button, "ShortcutText", Variant(u"Ctrl+G"_s));
        // msoButtonDown is -1, so this also checks that a negative number comes back from the
        // file.
        putProperty(button, "State", Variant::i4(mso::msoButtonDown));
        putProperty(button, "Style", Variant::i4(mso::msoButtonIconAndCaption));
        putProperty(obj(comboRef), "DropDownLines", Variant::i4(8));
        putProperty(obj(comboRef), "DropDownWidth", Variant::i4(120));
        // The list of the combo box is empty here: Text is kept even when it matches no item.
        putProperty(obj(comboRef), "Text", Variant(u"Red"_s));
        putProperty(obj(popupRef), "OLEMenuGroup", Variant::i4(mso::msoOLEMenuGroupWindow));
        // OLEUsage is a shared member, set here on the pop-up so that the stored shared values are
        // not tested on a button alone.
        putProperty(obj(popupRef), "OLEUsage", Variant::i4(mso::msoControlOLEUsageClient));
    }
    auto controls = reopen()->Item(Variant(u"Tools"_s))->Controls();
    ComPtr<mso::CommandBarButton> b;
    // The test stops if the interface is refused, because b would be null in the checks below.
    ASSERT_EQ(controls->Item(Variant::i4(1))->QueryInterface(mso::CommandBarButton::iid(), b.putVoid()), S_OK);
    EXPECT_TRUE(b->BeginGroup());
    EXPECT_EQ(b->DescriptionText(), u"Runs it"_s);
    EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(b->Height(), 30);
    EXPECT_EQ(b->HelpContextId(), 7);
    EXPECT_EQ(b->HelpFile(), u"help.chm"_s);
    EXPECT_EQ(b->OnAction(), u"DoIt"_s);
    EXPECT_EQ(b->Parameter(), u"p"_s);
    EXPECT_EQ(b->Priority(), 3);
    EXPECT_EQ(b->Tag(), u"t"_s);
    EXPECT_EQ(b->TooltipText(), u"tip"_s);
    EXPECT_FALSE(b->Visible());
    EXPECT_EQ(b->Width(), 50);
    EXPECT_EQ(b->FaceId(), 1837);
    EXPECT_EQ(b->ShortcutText(), u"Ctrl+G"_s);
    EXPECT_EQ(b->State(), mso::msoButtonDown);
    EXPECT_EQ(b->Style(), mso::msoButtonIconAndCaption);
    ComPtr<mso::CommandBarComboBox> c;
    ASSERT_EQ(controls->Item(Variant::i4(2))->QueryInterface(mso::CommandBarComboBox::iid(), c.putVoid()), S_OK);
    EXPECT_EQ(c->DropDownLines(), 8);
    EXPECT_EQ(c->DropDownWidth(), 120);
    EXPECT_EQ(c->Text(), u"Red"_s);
    ComPtr<mso::CommandBarPopup> p;
    ASSERT_EQ(controls->Item(Variant::i4(3))->QueryInterface(mso::CommandBarPopup::iid(), p.putVoid()), S_OK);
    // The values were written by late binding and are read back through the typed interface, so
    // both ways must reach the same stored field.
    EXPECT_EQ(p->OLEMenuGroup(), mso::msoOLEMenuGroupWindow);
    EXPECT_EQ(p->OLEUsage(), mso::msoControlOLEUsageClient);
}

TEST_P(CommandBarsTest, AComboListTakesItemsInOrderAndEmptyItemsToo)
{
    makeBar();
    {
        // Released before reopening, so that the file is read again.
        const Variant combo = getProperty(obj(getProperty(obj(getProperty(m_bars.get(), "Item", Variant(u"Tools"_s))), "Controls")),
                                          "Item", Variant::i4(2));
        IDispatch* c = obj(combo);
        // What a search wrapper does: Clear, then AddItem per piece of the text.
        call(c, "Clear");
        // The text ends with a line break, so split gives "Red", "Blue" and an empty piece. The
        // empty piece is added as well, which makes three items.
        for (const QString& piece : u"Red\r\nBlue\r\n"_s.split(u"\r\n"_s)) call(c, "AddItem", Variant(piece));
        EXPECT_EQ(getProperty(c, "ListCount").i4Val(), 3);
        EXPECT_EQ(getProperty(c, "List", Variant::i4(1)).bstrVal(), u"Red"_s);
        EXPECT_EQ(getProperty(c, "List", Variant::i4(3)).bstrVal(), QString());
        // With an index the item goes in before that position: Green, Red, Blue, empty.
        call(c, "AddItem", Variant(u"Green"_s), Variant::i4(1));
        // Position 3 is replaced, not inserted: Green, Red, Grey, empty.
        putProperty(c, "List", Variant::i4(3), Variant(u"Grey"_s));
        // This takes out the empty item and leaves three, so position 4 is past the end in the
        // next check.
        call(c, "RemoveItem", Variant::i4(4));
        EXPECT_EQ(errorOf([&] { getProperty(c, "List", Variant::i4(4)); }), 5);
        // With three items, 9 is too far for an insertion, and the item is refused rather than
        // added at the end.
        EXPECT_EQ(errorOf([&] { call(c, "AddItem", Variant(u"X"_s), Variant::i4(9)); }), 5);
    }
    auto stored = reopen()->Item(Variant(u"Tools"_s))->Controls()->Item(Variant::i4(2));
    ComPtr<mso::CommandBarComboBox> box;
    ASSERT_EQ(stored->QueryInterface(mso::CommandBarComboBox::iid(), box.putVoid()), S_OK);
    ASSERT_EQ(box->ListCount(), 3);
    EXPECT_EQ(box->List(1), u"Green"_s);
    EXPECT_EQ(box->List(2), u"Red"_s);
    EXPECT_EQ(box->List(3), u"Grey"_s);
    box->Clear();
    // Both references to the combo box are dropped so that the next reopen reads the file and does
    // not meet the live objects.
    box = nullptr;
    stored = nullptr;
    // Clearing the list must leave the combo box itself on the bar, so the count of controls is
    // still 3.
    EXPECT_EQ(reopen()->Item(Variant(u"Tools"_s))->Controls()->Count(), 3);
    const Variant again = getProperty(obj(getProperty(obj(getProperty(m_bars.get(), "Item", Variant(u"Tools"_s))), "Controls")),
                                      "Item", Variant::i4(2));
    EXPECT_EQ(getProperty(obj(again), "ListCount").i4Val(), 0);
}

TEST_P(CommandBarsTest, BuiltInControlsComeFromTheCatalogue)
{
    auto controls = makeBar()->Controls();
    // Before is 1, so the combo box takes the first place and the controls of makeBar move up by
    // one.
    auto combo = controls->Add(kMissing, Variant::i4(1736), kMissing, Variant::i4(1), kMissing);
    EXPECT_EQ(combo->Type(), mso::msoControlComboBox);
    EXPECT_EQ(combo->Id(), 1736);
    EXPECT_TRUE(combo->BuiltIn());
    EXPECT_EQ(controls->Item(Variant::i4(1))->Id(), 1736);
    // The third argument becomes the control's Parameter.
    auto save = controls->Add(kMissing, Variant::i4(3), Variant(u"x"_s), kMissing, kMissing);
    EXPECT_EQ(save->Type(), mso::msoControlButton);
    EXPECT_TRUE(save->BuiltIn());
    EXPECT_EQ(save->Parameter(), u"x"_s);
    EXPECT_EQ(getProperty(save.get(), "BuiltInFace").boolVal(), VARIANT_TRUE);
    // A face of its own clears BuiltInFace; BuiltInFace gives the own face back.
    putProperty(save.get(), "FaceId", Variant::i4(1837));
    EXPECT_EQ(getProperty(save.get(), "BuiltInFace").boolVal(), VARIANT_FALSE);
    putProperty(save.get(), "BuiltInFace", Variant(true));
    // For this built-in button the face's number is the same as its id, 3.
    EXPECT_EQ(getProperty(save.get(), "FaceId").i4Val(), 3);
    // A custom control has no face of its own to return to.
    auto custom = controls->Add(Variant::i4(1), kMissing, kMissing, kMissing, kMissing);
    EXPECT_FALSE(custom->BuiltIn());
    // A custom button also has an id, 1, and that id is in the catalogue as well; BuiltIn is what
    // tells the two kinds apart.
    EXPECT_EQ(custom->Id(), 1);
    EXPECT_EQ(errorOf([&] { putProperty(custom.get(), "BuiltInFace", Variant(true)); }), 5);
    // Every id of the data sets' list is known; a few others are not.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 19, 21, 22, 23, 25, 42, 51, 106, 108, 109, 113, 114, 115, 120,
                   121, 122, 124, 127, 128, 129, 130, 131, 132, 133, 141, 154, 155, 156, 157, 164, 165, 166, 167, 177,
                   182, 188, 194, 210, 211, 212, 219, 220, 221, 222, 227, 229, 247, 253, 258, 262, 263, 265, 266, 267,
                   269, 282, 293, 294, 296, 297, 302, 313, 446, 448, 467, 469, 473, 1736})
        EXPECT_NE(mso::catalogueEntry(id), nullptr) << id;
    // 8 lies between known ids and 1735 just below one, so the lookup has to match exactly and not
    // take the nearest entry.
    for (int id : {0, 8, 1735, 99999}) EXPECT_EQ(mso::catalogueEntry(id), nullptr) << id;
}

// A control's ScreenTip is its caption until a tip is set (the access-key
// marks dropped); a pop-up has none of its own.
TEST_P(CommandBarsTest, ATipNeverSetReadsAsTheCaption)
{
    auto controls = makeBar()->Controls();
    auto save = controls->Add(kMissing, Variant::i4(3), kMissing, kMissing, kMissing);
    // The control pointers are borrowed from the ComPtr variables around the table, which hold the
    // controls until the test ends.
    struct Case {
        const char* what;
        mso::CommandBarControl* control;
        QString caption, tip, expected;
    };
    auto button = controls->Item(Variant::i4(1));
    auto combo = controls->Item(Variant::i4(2));
    auto popup = controls->Item(Variant::i4(3));
    // The button cases build on one another: a tip is set in the third and emptied in the fourth,
    // after which the caption shows again. In "&Save && close&" a single mark is dropped, a
    // doubled one leaves one, and the mark at the end goes too, which gives "Save & close".
    const Case cases[] = {
        {"button", button.get(), u"Go on"_s, {}, u"Go on"_s},
        {"access key", button.get(), u"&Save && close&"_s, {}, u"Save & close"_s},
        {"tip set", button.get(), u"Go"_s, u"Runs it"_s, u"Runs it"_s},
        {"tip emptied again", button.get(), u"Went"_s, {}, u"Went"_s},
        {"combo box", combo.get(), u"Colour"_s, {}, u"Colour"_s},
        {"built-in control", save.get(), u"Dedudiv3"_s, {}, u"Dedudiv3"_s},
        {"pop-up", popup.get(), u"More"_s, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.control->SetCaption(c.caption);
        // An empty tip counts as never set, which is why the cases without a tip can still run
        // through this line.
        c.control->SetTooltipText(c.tip);
        EXPECT_EQ(c.control->TooltipText(), c.expected);
        EXPECT_EQ(getProperty(c.control, "TooltipText").bstrVal(), c.expected);
    }
    // A tip that was never set follows the caption into the file and back.
    save->SetCaption(u"Keep"_s);
    auto again = reopen()->Item(Variant(u"Tools"_s))->Controls();
    // The built-in button was added after the three controls of makeBar, so it is found at
    // position 4.
    EXPECT_EQ(again->Item(Variant::i4(4))->TooltipText(), u"Keep"_s);
}

// The bar of a custom pop-up is named when the pop-up is made and keeps that
// name when the pop-up's caption changes; renaming it leaves the caption.
TEST_P(CommandBarsTest, APopupsBarKeepsTheNameItWasMadeWith)
{
    auto controls = makeBar()->Controls();
    // The second custom pop-up, at position 4. The number in its bar's name goes on from that of
    // the first.
    auto second = controls->Add(Variant::i4(10), kMissing, kMissing, kMissing, kMissing);
    // The check here is EXPECT and not ASSERT, because ASSERT returns without a value and cannot
    // be used in a function that gives one back.
    const auto barOf = [](mso::CommandBarControl* c) {
        ComPtr<mso::CommandBarPopup> p;
        EXPECT_EQ(c->QueryInterface(mso::CommandBarPopup::iid(), p.putVoid()), S_OK);
        return p->GetCommandBar();
    };
    EXPECT_EQ(barOf(controls->Item(Variant::i4(3)).get())->Name(), u"Custom Popup 1"_s);
    EXPECT_EQ(barOf(second.get())->Name(), u"Custom Popup 2"_s);
    second->SetCaption(u"Later"_s);
    EXPECT_EQ(barOf(second.get())->Name(), u"Custom Popup 2"_s);
    // The rename works in one direction only, just as the caption did above: bar name and caption
    // are separate values once the pop-up exists.
    barOf(second.get())->SetName(u"Own"_s);
    EXPECT_EQ(second->Caption(), u"Later"_s);
    // A blank name is refused for a pop-up's bar too, and the file must still hold "Own"
    // afterwards.
    EXPECT_EQ(errorOf([&] { barOf(second.get())->SetName(u" "_s); }), 5);
    auto again = reopen()->Item(Variant(u"Tools"_s))->Controls();
    EXPECT_EQ(barOf(again->Item(Variant::i4(4)).get())->Name(), u"Own"_s);
    EXPECT_EQ(barOf(again->Item(Variant::i4(3)).get())->Name(), u"Custom Popup 1"_s);
    // A built-in menu's bar bears the menu's name.
    auto menu = reopen()->Item(Variant(u"Menu Bar"_s))->Controls()->Item(Variant::i4(1));
    EXPECT_EQ(barOf(menu.get())->Name(), menu->Caption());
}

TEST_P(CommandBarsTest, EachChangeSurvivesReopeningAndChangesOneDumpLine)
{
    makeBar();
    // The change is a function, because it has to run on a collection that is opened after the
    // table is written.
    struct Change {
        const char* what;
        std::function<void(mso::CommandBars*)> apply;
    };
    // The changes reach different depths: the bar, the list of a combo box, a control, and a
    // control inside a pop-up. They add up, since each case starts from the file the one before it
    // left.
    const Change changes[] = {
        {"bar Protection",
         [](mso::CommandBars* bars) {
             putProperty(bars->Item(Variant(u"Tools"_s)).get(), "Protection", Variant::i4(mso::msoBarNoMove));
         }},
        {"combo List",
         [](mso::CommandBars* bars) {
             const Variant combo(static_cast<IDispatch*>(bars->Item(Variant(u"Tools"_s))->Controls()->Item(Variant::i4(2)).get()));
             // The list goes from "Tools/2 list " to "Tools/2 list Red", one line in place of
             // another.
             call(obj(combo), "AddItem", Variant(u"Red"_s));
         }},
        {"control Caption",
         [](mso::CommandBars* bars) { bars->Item(Variant(u"Tools"_s))->Controls()->Item(Variant::i4(1))->SetCaption(u"Stop"_s); }},
        {"pop-up item Tag",
         [](mso::CommandBars* bars) {
             ComPtr<mso::CommandBarPopup> p;
             bars->Item(Variant(u"Tools"_s))->Controls()->Item(Variant::i4(3))->QueryInterface(mso::CommandBarPopup::iid(),
                                                                                             p.putVoid());
             // The button in the pop-up has the path "Tools/3/1", so this tests that a change deep
             // in the tree writes the stored bar around it.
             p->Controls()->Item(Variant::i4(1))->SetTag(u"deep"_s);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // This reopen also renews m_bars, to which the change is then applied.
        const QStringList before = dump(reopen().get());
        c.apply(m_bars.get());
        // The second dump comes from a fresh reading, so a change that stayed in memory would show
        // no difference and fail.
        const QStringList after = dump(reopen().get());
        QStringList gone, added;
        for (const QString& l : before)
            if (!after.contains(l)) gone << l;
        for (const QString& l : after)
            if (!before.contains(l)) added << l;
        // A changed line counts once as gone and once as added: "Tools/1 type 1 id 1 caption Go"
        // gives way to the same line with "Stop". A larger count would mean that the change
        // touched something else as well.
        EXPECT_EQ(gone.size(), 1) << gone.join(u'\n').toStdString();
        EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
    }
}

TEST_P(CommandBarsTest, CollectionsOfOneFileShareTheirBarsSoNoChangeIsLost)
{
    makeBar();
    // The accessor below holds its own copy of this, so it does not depend on the fixture's
    // member.
    auto file = m_file;
    auto access = [file]() -> jet::JetFile* { return file.get(); };
    // A script keeps a bar from one reading of CommandBars and changes the
    // same bar through another.
    auto kept = mso::CommandBarsOf(access)->Item(Variant(u"Tools"_s));
    // This goes through a second collection, made by another call with the same accessor, while
    // kept still holds the bar from the first.
    mso::CommandBarsOf(access)->Item(Variant(u"Tools"_s))->SetProtection(mso::msoBarNoMove);
    // The add writes the bar as kept sees it. Were kept a separate copy, it would write Protection
    // 0 again and undo the change above.
    kept->Controls()->Add(Variant::i4(1), kMissing, kMissing, kMissing, kMissing);
    EXPECT_EQ(kept->Protection(), mso::msoBarNoMove);
    // Dropped so that the checks below read the file and not the shared bar in memory.
    kept = nullptr;
    auto stored = reopen()->Item(Variant(u"Tools"_s));
    EXPECT_EQ(stored->Protection(), mso::msoBarNoMove);
    // The three controls of makeBar and the one added through kept.
    EXPECT_EQ(stored->Controls()->Count(), 4);
}

TEST_P(CommandBarsTest, AReadOnlyFileRefusesChangesAndKeepsTheOldValues)
{
    makeBar();
    // Opened read-only, after makeBar has written the bar through a file that took changes.
    auto bars = reopen(true);
    auto bar = bars->Item(Variant(u"Tools"_s));
    const QByteArray before = bytes();
    // The refusal is 3027 and not 5: the value is a good one, and it is the file that cannot be
    // written.
    EXPECT_EQ(errorOf([&] { bar->SetProtection(mso::msoBarNoResize); }), 3027);
    // The value in memory has to go back when the write fails, or the bar would show something the
    // file does not hold.
    EXPECT_EQ(bar->Protection(), 0);
    EXPECT_EQ(errorOf([&] { bar->Controls()->Add(Variant::i4(1), kMissing, kMissing, kMissing, kMissing); }), 3027);
    EXPECT_EQ(bar->Controls()->Count(), 3);
    EXPECT_EQ(errorOf([&] { bar->SetName(u"Other"_s); }), 3027);
    EXPECT_EQ(bar->Name(), u"Tools"_s);
    EXPECT_EQ(errorOf([&] { bars->Add(Variant(u"New"_s), kMissing, kMissing, kMissing); }), 3027);
    // The refused bar must not stay in the collection either, so looking it up gives the error of
    // an unknown name.
    EXPECT_EQ(errorOf([&] { bars->Item(Variant(u"New"_s)); }), 5);
    // Built-in bars live for the session only and take changes on any file.
    bars->Item(Variant(u"Database"_s))->SetVisible(false);
    EXPECT_FALSE(bars->Item(Variant(u"Database"_s))->Visible());
    EXPECT_EQ(bytes(), before);
}

TEST_P(CommandBarsTest, ADamagedStoredBarIsReportedNotGuessed)
{
    {
        auto bars = reopen();
        bars->Add(Variant(u"Tools"_s), kMissing, kMissing, kMissing);
        // The row is written past the command-bar classes. The text lacks its last closing brace,
        // so it cannot be read as a whole bar.
        jet::DesignRows(*m_file, u"CommandBar"_s).put(u"Broken"_s, "{\"controls\": [{\"type\": \"x\"}]");
    }
    // The error comes from opening the collection, so one damaged row is reported even though
    // "Tools" beside it is sound.
    EXPECT_EQ(errorOf([&] { reopen(); }), 3049);
}

TEST(CommandBarsWithoutAFile, BuiltInBarsOnlyAndAddedBarsLiveForTheSession)
{
    // The accessor holds this by reference, so setting it later changes what the same collection
    // meets on its next call.
    bool open = false;
    // A null file stands for no database open; a throw stands for a file that cannot be reached.
    // The first is a normal state, the second an error.
    auto bars = mso::CommandBarsOf([&]() -> jet::JetFile* {
        if (open) throw jet::JetError(3420);
        return nullptr;
    });
    const int builtIns = bars->Count();
    EXPECT_GE(builtIns, 1);
    auto bar = bars->Add(Variant(u"Mine"_s), kMissing, kMissing, kMissing);
    bar->Controls()->Add(Variant::i4(1), kMissing, kMissing, kMissing, kMissing)->SetCaption(u"Go"_s);
    // With no file there is nothing to write, and the change must still take effect in memory.
    bar->SetProtection(mso::msoBarNoMove);
    EXPECT_EQ(bars->Count(), builtIns + 1);
    EXPECT_EQ(bars->Item(Variant(u"mine"_s))->Controls()->Item(Variant::i4(1))->Caption(), u"Go"_s);
    // A failure of the accessor reaches the caller as an Office error with its number.
    open = true;
    EXPECT_EQ(errorOf([&] { bar->SetProtection(mso::msoBarNoResize); }), 3420);
    // A failure in the accessor also leaves the old value, as a read-only file does.
    EXPECT_EQ(bar->Protection(), mso::msoBarNoMove);
}

TEST(OfficeLibraries, NineAndEightDescribeTheSameInterfaces)
{
    // Both libraries go through the same checks, with the minor version as the one expected
    // difference.
    for (auto [lib, minor] : {std::pair{mso::office9Library(), 1}, std::pair{mso::office8Library(), 0}}) {
        const TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
        EXPECT_EQ(attr->wMajorVerNum, 2);
        EXPECT_EQ(attr->wMinorVerNum, minor);
        // The attributes belong to the library, so they are given back to it after the last read
        // and not freed here.
        lib->ReleaseTLibAttr(attr);
        for (const IID& iid : {mso::CommandBars::iid(), mso::CommandBar::iid(), mso::CommandBarControls::iid(),
                               mso::CommandBarControl::iid(), mso::CommandBarPopup::iid(), mso::CommandBarButton::iid(),
                               mso::CommandBarComboBox::iid()}) {
            ComPtr<ITypeInfo> info;
            // The ids are those of the seven interfaces whose tables the library is built from;
            // the id is printed because the loop gives no other clue to which one failed.
            EXPECT_EQ(lib->GetTypeInfoOfGuid(iid, info.put()), S_OK) << iid.toString().toStdString();
        }
    }
    EXPECT_EQ(mso::CommandBarPopup::iid(), GUID::fromString(u"{000C030A-0000-0000-C000-000000000046}"_s));
}

// These tests run on two formats. The tests declared with plain TEST take no format and run once.
INSTANTIATE_TEST_SUITE_P(Files, CommandBarsTest, ::testing::Values(jet::Format::Jet4, jet::Format::Project),
                         mso::test::formatName);

}  // namespace
