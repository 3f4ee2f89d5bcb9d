// The Access 97 command-bar wrapper, asked of the companion library inside
// the Access the project started: Update without a lock, the properties a
// bar's type does not have, a failed opening, and a tear-down that lets
// the bar and its controls go.

#include "Ac80Support.h"

#include <data/CommandBar.h>

using namespace ac80test;
using namespace kxac80;

namespace {

class CommandBarWrapper97 : public Ac80Test {
protected:
    void SetUp() override
    {
        p = project(params(database(u"Bars.mdb"_s)));
        app = p->AccessApp();
        ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
        const auto bars = obj(com::getProperty(app.get(), u"CommandBars"_s));
        const auto tools = obj(com::call(bars.get(), u"Add"_s, u"Tools"_s));
        com::call(obj(com::getProperty(tools.get(), u"Controls"_s)).get(), u"Add"_s, Variant::i4(1));
        com::call(bars.get(), u"Add"_s, u"Menu"_s, Variant::i4(1), true);
        com::call(bars.get(), u"Add"_s, u"Popup"_s, Variant::i4(5));
    }
    void TearDown() override
    {
        disposeAll(made);
        app = nullptr;
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
    }
    com::ComPtr<com::IDispatch> bar(const QString& name)
    {
        made.push_back(p->GetCommandBar(name));
        return made.back();
    }
    static com::ComPtr<kxdrv::IObject> object(com::IDispatch* b) { return driverObject(b); }
    static CommandBar& wrapper(com::IDispatch* b) { return wrapperClass<CommandBar, _CommandBar>(b); }

    com::ComPtr<Project> p;
    com::ComPtr<com::IDispatch> app;
    std::vector<com::ComPtr<com::IDispatch>> made;
};

TEST_F(CommandBarWrapper97, EachKindOfBarOpensForUpdateAndAnswersWhatItsTypeHas)
{
    struct Case {
        const char16_t* bar;
        int32_t type;
        int allowMoving, height, docking;  // 0 or the error number
    } const cases[] = {
        {u"Tools", 0, 0, 0, 0},
        {u"Menu", 1, 0, -32749, 0},
        {u"Popup", 2, -32749, -32749, -32749},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.bar);
        SCOPED_TRACE(name.toStdString());
        const auto b = bar(name);
        // No lock on the database is asked for.
        object(b.get())->SetMode(kxdrv::kxModeUpdate);
        EXPECT_TRUE(wrapper(b.get()).popups().hooked());
        EXPECT_EQ(vb::CLng(com::getProperty(b.get(), u"CommandBarType"_s)), c.type);
        EXPECT_EQ(actest::numberOf([&] { com::getProperty(b.get(), u"AllowMoving"_s); }), c.allowMoving);
        EXPECT_EQ(actest::numberOf([&] { com::getProperty(b.get(), u"Height"_s); }), c.height);
        EXPECT_EQ(actest::numberOf([&] { com::getProperty(b.get(), u"Docking"_s); }), c.docking);
        // Writing them is passed to the bar on every kind.
        EXPECT_EQ(actest::numberOf([&] { com::putProperty(b.get(), u"AllowMoving"_s, false); }), 0);
        EXPECT_EQ(actest::numberOf([&] { com::putProperty(b.get(), u"Docking"_s, Variant::i4(2)); }), 0);
        EXPECT_TRUE(vb::CBool(com::getProperty(b.get(), u"AllowCustomizing"_s)));
        object(b.get())->SetMode(kxdrv::kxModeIdle);
        EXPECT_FALSE(wrapper(b.get()).popups().hooked());
        EXPECT_EQ(wrapper(b.get()).mode(), kxdrv::kxModeIdle);
    }
}

TEST_F(CommandBarWrapper97, ABarThatIsGoneFailsToOpenAndLeavesNoHook)
{
    const auto b = bar(u"Tools"_s);
    // The user renames the bar in Access: the wrapper's name finds none.
    com::putProperty(
        obj(com::getProperty(obj(com::getProperty(app.get(), u"CommandBars"_s)).get(), u"Item"_s, u"Tools"_s)).get(),
        u"Name"_s, u"Renamed"_s);
    EXPECT_NE(actest::numberOf([&] { object(b.get())->SetMode(kxdrv::kxModeRead); }), 0);
    EXPECT_EQ(wrapper(b.get()).mode(), kxdrv::kxModeIdle);
    EXPECT_FALSE(wrapper(b.get()).popups().hooked());
    EXPECT_TRUE(wrapper(b.get()).popups().savedSounds().isEmpty());
}

TEST_F(CommandBarWrapper97, TearDownLetsTheBarAndItsControlsGo)
{
    const auto b = bar(u"Tools"_s);
    object(b.get())->SetMode(kxdrv::kxModeRead);
    const auto controls = obj(com::getProperty(b.get(), u"Controls"_s));
    ASSERT_TRUE(controls);
    EXPECT_EQ(vb::CLng(com::getProperty(controls.get(), u"Count"_s)), 1);
    com::call(b.get(), u"TearDown"_s);
    // Neither the bar nor the controls are held any more.
    EXPECT_EQ(actest::numberOf([&] { com::getProperty(b.get(), u"RowIndex"_s); }), 91);
    EXPECT_NE(actest::numberOf([&] { com::getProperty(controls.get(), u"Count"_s); }), 0);
}

}  // namespace
