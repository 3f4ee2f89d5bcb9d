// Command bars and their controls inside Access: the layout and rules
// over Protection, Enabled and Visible, the types a property applies to,
// the modes with their hook and sounds, the controls by key and position,
// pop-ups and their sub-bars, and the list of a combo box.

#include "CodeObjectsFixture.h"

#include <data/CommandBarControls.h>

using namespace actest;
using namespace kxac90;

namespace {

class CommandBars : public CodeObjects {
protected:
    // A bar added to Access's CommandBars: a toolbar, a menu bar or a pop-up.
    com::ComPtr<com::IDispatch> addBar(const QString& name, int type = 0)
    {
        const auto bars = obj(com::getProperty(app.get(), u"CommandBars"_s));
        if (type == 2) return obj(com::call(bars.get(), u"Add"_s, name, Variant::i4(5)));
        return obj(com::call(bars.get(), u"Add"_s, name, Variant::i4(1), Variant(type == 1)));
    }
    static com::ComPtr<com::IDispatch> addControl(com::IDispatch* bar, int type, const QString& caption)
    {
        const auto c = obj(com::call(obj(com::getProperty(bar, u"Controls"_s)).get(), u"Add"_s, Variant::i4(type)));
        com::putProperty(c.get(), u"Caption"_s, caption);
        return c;
    }
    com::ComPtr<CommandBar> openBar(const QString& name, kxdrv::ModeConstants mode = kxdrv::kxModeRead)
    {
        auto bar = inside<CommandBar>(name);
        bar->SetMode(mode);
        return bar;
    }
};

TEST_F(CommandBars, DockingAndTheAllowFlagsAreBitsOfProtection)
{
    const auto office = addBar(u"Orders"_s);
    const auto bar = openBar(u"Orders"_s);
    const std::pair<int32_t, DockingConstants> docking[] = {
        {0, msoDockingAllowAny}, {16, msoDockingCantChange}, {32, msoDockingNoVertical},
        {64, msoDockingNoHorizontal}, {96, msoDockingCantChange}, {112, msoDockingCantChange},
    };
    for (const auto& [protection, expected] : docking) {
        SCOPED_TRACE(protection);
        com::putProperty(office.get(), u"Protection"_s, Variant::i4(protection));
        EXPECT_EQ(bar->Docking(), expected);
    }
    com::putProperty(office.get(), u"Protection"_s, Variant::i4(95));
    bar->putDocking(msoDockingNoVertical);
    EXPECT_EQ(vb::CLng(com::getProperty(office.get(), u"Protection"_s)), 47);
    com::putProperty(office.get(), u"Protection"_s, Variant::i4(95));
    QString description;
    EXPECT_EQ(numberOf([&] { bar->putDocking(DockingConstants(4)); }, &description), -32751);
    EXPECT_TRUE(description.contains(u"Docking"_s) && description.contains(u'4')) << description.toStdString();
    EXPECT_EQ(vb::CLng(com::getProperty(office.get(), u"Protection"_s)), 95);

    com::putProperty(office.get(), u"Protection"_s, Variant::i4(0));
    struct Flag {
        const char* what;
        void (CommandBar::*put)(bool);
        bool (CommandBar::*get)();
        int32_t bit;
    };
    const Flag flags[] = {
        {"AllowCustomizing", &CommandBar::putAllowCustomizing, &CommandBar::AllowCustomizing, 1},
        {"AllowResizing", &CommandBar::putAllowResizing, &CommandBar::AllowResizing, 2},
        {"AllowMoving", &CommandBar::putAllowMoving, &CommandBar::AllowMoving, 4},
        {"AllowShowingAndHiding", &CommandBar::putAllowShowingAndHiding, &CommandBar::AllowShowingAndHiding, 8},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.what);
        com::putProperty(office.get(), u"Protection"_s, Variant::i4(16));
        ((*bar).*f.put)(false);
        EXPECT_EQ(vb::CLng(com::getProperty(office.get(), u"Protection"_s)), 16 | f.bit);
        EXPECT_FALSE(((*bar).*f.get)());
        ((*bar).*f.put)(true);
        EXPECT_EQ(vb::CLng(com::getProperty(office.get(), u"Protection"_s)), 16);
        EXPECT_TRUE(((*bar).*f.get)());
    }
    bar->SetMode(kxdrv::kxModeIdle);
}

TEST_F(CommandBars, StateIsEnabledAndVisibleTogether)
{
    const auto office = addBar(u"Orders"_s);
    const auto bar = openBar(u"Orders"_s);
    bar->putState(msoStateEnabled);
    EXPECT_TRUE(vb::CBool(com::getProperty(office.get(), u"Enabled"_s)));
    EXPECT_FALSE(vb::CBool(com::getProperty(office.get(), u"Visible"_s)));
    EXPECT_EQ(bar->State(), msoStateEnabled);
    bar->putState(msoStateVisible);
    EXPECT_EQ(bar->State(), msoStateVisible);
    bar->putState(msoStateDisabled);
    EXPECT_EQ(bar->State(), msoStateDisabled);
    EXPECT_EQ(numberOf([&] { bar->putState(CommandBarStateConstants(3)); }), -32751);
    EXPECT_EQ(bar->State(), msoStateDisabled);
}

TEST_F(CommandBars, GetsThatDoNotApplyToTheBarsTypeAreUndefined)
{
    addBar(u"Tool"_s, 0);
    addBar(u"Menu"_s, 1);
    addBar(u"Popup"_s, 2);
    const auto tool = openBar(u"Tool"_s);
    const auto menu = openBar(u"Menu"_s);
    const auto popup = openBar(u"Popup"_s);
    struct Case {
        const char* what;
        CommandBar* bar;
        std::function<void(CommandBar&)> get;
        int number;
    };
    const Case cases[] = {
        {"Height of a toolbar", tool.get(), [](CommandBar& b) { b.Height(); }, 0},
        {"Height of a menu bar", menu.get(), [](CommandBar& b) { b.Height(); }, -32749},
        {"Width of a pop-up", popup.get(), [](CommandBar& b) { b.Width(); }, -32749},
        {"AllowMoving of a pop-up", popup.get(), [](CommandBar& b) { b.AllowMoving(); }, -32749},
        {"Docking of a pop-up", popup.get(), [](CommandBar& b) { b.Docking(); }, -32749},
        {"AllowMoving of a menu bar", menu.get(), [](CommandBar& b) { b.AllowMoving(); }, 0},
        {"AllowCustomizing of a pop-up", popup.get(), [](CommandBar& b) { b.AllowCustomizing(); }, 0},
        {"Position of a pop-up", popup.get(), [](CommandBar& b) { b.Position(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(numberOf([&] { c.get(*c.bar); }), c.number);
    }
    EXPECT_EQ(menu->CommandBarType(), mso::msoBarTypeMenuBar);
    // An idle bar holds nothing.
    tool->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(numberOf([&] { tool->Position(); }), 91);
    EXPECT_EQ(tool->Name(), u"Tool"_s);
}

TEST_F(CommandBars, ModesHoldOneHookAndAnUpdateNeedsTheLock)
{
    addBar(u"Orders"_s);
    const auto bar = inside<CommandBar>(u"Orders"_s);
    project->locked = false;
    QString description;
    EXPECT_EQ(numberOf([&] { bar->SetMode(kxdrv::kxModeUpdate); }, &description), -32767);
    EXPECT_EQ(description, u"Couldn't obtain exclusive access to the database."_s);
    EXPECT_FALSE(bar->popups().hooked());
    EXPECT_TRUE(bar->popups().savedSounds().isEmpty());
    EXPECT_EQ(bar->mode(), kxdrv::kxModeIdle);
    project->locked = true;
    bar->SetMode(kxdrv::kxModeRead);
    bar->SetMode(kxdrv::kxModeRead);
    EXPECT_TRUE(bar->popups().hooked());
    bar->SetMode(kxdrv::kxModeUpdate);
    EXPECT_TRUE(bar->popups().hooked());
    EXPECT_EQ(bar->mode(), kxdrv::kxModeUpdate);
    bar->putName(u"Clients"_s);
    EXPECT_EQ(bar->Name(), u"Clients"_s);
    bar->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(bar->popups().hooked());
    EXPECT_EQ(numberOf([&] { bar->SetMode(kxdrv::ModeConstants(3)); }), -32753);
    bar->Dispose();
    // A name Access's CommandBars does not know fails the wrapper with Office's error.
    EXPECT_NE(numberOf([&] { inside<CommandBar>(u"Orders"_s); }), 0);
}

// A control is found by its position on the bar, counted from 1 as the
// bar's own Controls counts it, as a number or as text: the tenth is 10
// whatever order the keys sort in.
TEST_F(CommandBars, ControlsAreFoundByTheirPositionOnTheBar)
{
    const auto office = addBar(u"Orders"_s);
    for (int i = 1; i <= 12; ++i) addControl(office.get(), 1, u"Button "_s + QString::number(i));
    const auto bar = openBar(u"Orders"_s);
    const auto controls = bar->Controls();
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->Count(), 12);
    const auto caption = [](const com::ComPtr<com::IDispatch>& c) { return vb::CStr(com::getProperty(c.get(), u"Caption"_s)); };
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(caption(controls->Item(Variant::i4(i))), u"Button "_s + QString::number(i));
        EXPECT_EQ(caption(controls->Item(Variant(QString::number(i)))), u"Button "_s + QString::number(i));
    }
    EXPECT_FALSE(controls->Item(Variant::i4(0)));
    EXPECT_FALSE(controls->Item(Variant::i4(13)));
    EXPECT_FALSE(controls->Item(Variant(u"13"_s)));
    EXPECT_FALSE(controls->NewEnum());
    EXPECT_EQ(bar->Controls().get(), controls.get());
    bar->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(numberOf([&] { controls->Count(); }), 91);
    controls->TearDown();  // again: nothing
}

TEST_F(CommandBars, PopupsButtonsAndComboBoxesAnswerWhatAppliesToThem)
{
    const auto toolbar = addBar(u"Tool"_s, 0);
    const auto menu = addBar(u"Menu"_s, 1);
    addControl(toolbar.get(), 1, u"Customer"_s);
    const auto combo = addControl(toolbar.get(), 4, u"Colour"_s);
    com::call(combo.get(), u"AddItem"_s, u"Red"_s);
    com::call(combo.get(), u"AddItem"_s, u"Blue"_s);
    const auto toolPopup = addControl(toolbar.get(), 10, u"More"_s);
    const auto menuPopup = addControl(menu.get(), 10, u"&Customers"_s);
    addControl(obj(com::getProperty(menuPopup.get(), u"CommandBar"_s)).get(), 1, u"Customer list"_s);

    const auto tool = openBar(u"Tool"_s);
    const auto menuBar = openBar(u"Menu"_s);
    const auto control = [](const com::ComPtr<CommandBar>& b, const char16_t* key) {
        return b->Controls()->Item(Variant(QString::fromUtf16(key))).as<_CommandBarControl>();
    };
    const auto button = control(tool, u"1");
    const auto box = control(tool, u"2");
    const auto popup = control(tool, u"3");
    const auto menuItem = control(menuBar, u"1");
    struct Case {
        const char* what;
        std::function<void()> get;
        int number;
    };
    const Case cases[] = {
        {"BeginGroup of a pop-up", [&] { popup->BeginGroup(); }, -32749},
        {"Enabled of a pop-up", [&] { popup->Enabled(); }, -32749},
        {"Visible of a pop-up", [&] { popup->Visible(); }, -32749},
        {"BeginGroup of a button", [&] { button->BeginGroup(); }, 0},
        {"Visible of a button", [&] { button->Visible(); }, 0},
        {"DropDownLines of a button", [&] { button->DropDownLines(); }, -32749},
        {"DropDownLines of a combo box", [&] { box->DropDownLines(); }, 0},
        {"List of a button", [&] { button->List(); }, -32749},
        {"OLEUsage of a pop-up on a toolbar", [&] { popup->OLEUsage(); }, -32749},
        {"OLEUsage of a pop-up on a menu bar", [&] { menuItem->OLEUsage(); }, 0},
        {"OLEMenuGroup of a button", [&] { button->OLEMenuGroup(); }, -32749},
        {"OLEUsage let of a button", [&] { button->putOLEUsage(mso::msoControlOLEUsageBoth); }, 13},
        {"Enabled let of a pop-up", [&] { popup->putEnabled(false); }, 0},
        {"FaceId of a pop-up, reached by name", [&] { popup->FaceId(); }, 438},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(numberOf(c.get), c.number);
    }
    EXPECT_EQ(button->Caption(), u"Customer"_s);
    button->putCaption(u"Client"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(obj(com::getProperty(obj(com::getProperty(toolbar.get(), u"Controls"_s)).get(), u"Item"_s, Variant::i4(1))).get(), u"Caption"_s)),
              u"Client"_s);

    // Sub-bars: none for a button, one wrapper for a pop-up, walked again.
    EXPECT_FALSE(button->CommandBar());
    const auto sub = menuItem->CommandBar();
    ASSERT_TRUE(sub);
    EXPECT_EQ(menuItem->CommandBar().get(), sub.get());
    const auto subControls = sub->Controls();
    ASSERT_TRUE(subControls);
    EXPECT_EQ(vb::CStr(com::getProperty(subControls->Item(Variant::i4(1)).get(), u"Caption"_s)), u"Customer list"_s);

    // The list of a combo box.
    EXPECT_EQ(box->List(), u"Red\r\nBlue"_s);
    box->putList(u"Red\r\nBlue\r\n"_s);
    EXPECT_EQ(vb::CLng(com::getProperty(combo.get(), u"ListCount"_s)), 3);
    EXPECT_EQ(box->List(), u"Red\r\nBlue\r\n"_s);
    box->putList(QString());
    EXPECT_EQ(vb::CLng(com::getProperty(combo.get(), u"ListCount"_s)), 0);
    tool->SetMode(kxdrv::kxModeIdle);
    menuBar->SetMode(kxdrv::kxModeIdle);
}

// A combo box whose AddItem refuses one text.
struct _FailingCombo : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{2E4F6A81-3C5D-4B7E-9F10-A2B3C4D5E6F7}"_s);
        return id;
    }
    virtual int32_t Type() = 0;
    virtual int32_t ListCount() = 0;
    virtual QString List(int32_t index) = 0;
    virtual void Clear() = 0;
    virtual void AddItem(const QString& text) = 0;
};

class FailingCombo : public com::DispatchObject<FailingCombo, _FailingCombo> {
public:
    static const com::InterfaceTable<_FailingCombo>& dispatchTable()
    {
        using I = _FailingCombo;
        static const auto t = com::InterfaceTable<I>(u"_FailingCombo"_s)
                                  .propget(u"Type"_s, 1, &I::Type)
                                  .propget(u"ListCount"_s, 2, &I::ListCount)
                                  .propget(u"List"_s, 3, &I::List, {u"Index"_s})
                                  .method(u"Clear"_s, 4, &I::Clear)
                                  .method(u"AddItem"_s, 5, &I::AddItem, {u"Text"_s});
        return t;
    }
    int32_t Type() override { return 4; }
    int32_t ListCount() override { return int32_t(items.size()); }
    QString List(int32_t index) override { return items.at(index - 1); }
    void Clear() override { items.clear(); }
    void AddItem(const QString& text) override
    {
        if (text == u"Boom"_s) throw com::vbError(5);
        items << text;
    }
    QStringList items{u"Red"_s, u"Blue"_s};
};

// An Office bar whose controls cannot be read.
struct _BarWithoutControls : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{4A6C8E02-1B3D-4F5A-8C7E-9D0B1A2C3E4F}"_s);
        return id;
    }
    virtual QString Name() = 0;
    virtual int32_t Type() = 0;
    virtual com::ComPtr<com::IDispatch> Controls() = 0;
};

class BarWithoutControls : public com::DispatchObject<BarWithoutControls, _BarWithoutControls> {
public:
    static const com::InterfaceTable<_BarWithoutControls>& dispatchTable()
    {
        using I = _BarWithoutControls;
        static const auto t = com::InterfaceTable<I>(u"_BarWithoutControls"_s)
                                  .propget(u"Name"_s, 1, &I::Name)
                                  .propget(u"Type"_s, 2, &I::Type)
                                  .propget(u"Controls"_s, 3, &I::Controls);
        return t;
    }
    QString Name() override { return u"Broken"_s; }
    int32_t Type() override { return 2; }
    com::ComPtr<com::IDispatch> Controls() override { throw com::vbError(5); }
};

TEST_F(CommandBars, ASubBarWhoseControlsCannotBeReadHasNone)
{
    const auto office = com::make<BarWithoutControls>();
    const auto bar = com::make<CommandBar>();
    bar->Initialize2(office.get());
    EXPECT_EQ(bar->Name(), u"Broken"_s);
    EXPECT_EQ(bar->CommandBarType(), mso::msoBarTypePopup);
    EXPECT_EQ(numberOf([&] { EXPECT_FALSE(bar->Controls()); }), 0);
    EXPECT_EQ(numberOf([&] { bar->AllowMoving(); }), -32749);
    bar->TearDown();
}

TEST_F(CommandBars, AListThatCannotBeWrittenWholeGetsItsOldItemsBack)
{
    const auto combo = com::make<FailingCombo>();
    const auto control = com::make<CommandBarControl>();
    control->Initialize(nullptr, combo.get());
    EXPECT_EQ(numberOf([&] { control->putList(u"Green\r\nBoom\r\nWhite"_s); }), 5);
    EXPECT_EQ(combo->items, (QStringList{u"Red"_s, u"Blue"_s}));
    control->TearDown();
}

}  // namespace
