// The Application's members in both versions, called in C++ and late-bound
// through the script engine, on an Application over an open file.

#include "AppTestSupport.h"

#include "ApplicationObject.h"
#include "BoundaryProxy.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"
#include "script/ScriptControl.h"

#include <functional>

using namespace acctest;
using namespace acc;
using com::Variant;

namespace {

QString text(const Variant& v)
{
    if (v.deref().vt() == com::VT_BOOL) return v.deref().boolVal() ? u"True"_s : u"False"_s;
    Variant s;
    if (com::FAILED(v.deref().changeType(s, com::VT_BSTR))) return u"<%1>"_s.arg(v.vt());
    return s.bstrVal();
}

class ApplicationMembers : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        state = std::make_shared<AppState>();
        state->major = GetParam();
        state->mainWindow = 4242;
        state->fullName = folder.database(u"Members.mdb"_s, GetParam() == 9 ? jet::Format::Jet4 : jet::Format::Jet3);
        state->file = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                         false);
        control = std::make_shared<AppControl>();
        control->quit = [this](AcQuitOption o) { quits << o; };
        application = makeApplication(state, control);
        app = com::ComPtr<_Application>(application.as<_Application>());
        script = com::make<script::ScriptControl>();
        script->SetLanguage(u"VBScript"_s);
        script->AddObject(u"Application"_s, application.get(), false);
    }
    // A late-bound call's result as text, or "err:<number>".
    QString lateBound(const QString& expression)
    {
        try {
            return text(script->Eval(expression));
        } catch (const com::Error& e) {
            return u"err:%1"_s.arg(vbNumber(e));
        }
    }
    QString cpp(const std::function<QString()>& fn)
    {
        try {
            return fn();
        } catch (const com::Error& e) {
            return u"err:%1"_s.arg(vbNumber(e));
        }
    }

    Folder folder;
    std::shared_ptr<AppState> state;
    std::shared_ptr<AppControl> control;
    com::ComPtr<com::IDispatch> application;
    com::ComPtr<_Application> app;
    com::ComPtr<script::ScriptControl> script;
    QList<int> quits;
};

TEST_P(ApplicationMembers, AnswerInCppAndLateBound)
{
    const bool nine = GetParam() == 9;
    const QString path = state->fullName;
    struct Case {
        QString expression;
        std::function<QString(_Application*)> call;
        QString expected;
    };
    const Case cases[] = {
        {u"Application.Name"_s, [](_Application* a) { return a->Name(); }, u"Microsoft Access"_s},
        {u"Application.Version"_s, [](_Application* a) { return a->Version(); }, nine ? u"9.0"_s : u"8.0"_s},
        {u"Application.SysCmd(7)"_s, [](_Application* a) { return text(a->SysCmd(7, {}, {})); },
         nine ? u"9.0"_s : u"8.0"_s},
        {u"Application.hWndAccessApp"_s, [](_Application* a) { return QString::number(a->hWndAccessApp()); },
         u"4242"_s},
        {u"Application.CurrentUser"_s, [](_Application* a) { return a->CurrentUser(); }, u"Admin"_s},
        {u"Application.DBEngine.Version"_s,
         [](_Application* a) { return text(com::getProperty(a->DBEngine().get(), u"Version"_s)); },
         nine ? u"3.6"_s : u"3.5"_s},
        {u"Application.CurrentDb.Name"_s,
         [](_Application* a) { return text(com::getProperty(a->CurrentDb().get(), u"Name"_s)); }, path},
        {u"CStr(Application.GetOption(\"ShowWindowsInTaskbar\"))"_s,
         [](_Application* a) { return text(a->GetOption(u"ShowWindowsInTaskbar"_s)); }, u"True"_s},
        {u"Application.CurrentProject.FullName"_s,
         [](_Application* a) { return a->GetCurrentProject()->FullName(); }, nine ? path : u"err:438"_s},
        {u"Application.CurrentProject.Name"_s, [](_Application* a) { return a->GetCurrentProject()->Name(); },
         nine ? u"Members.mdb"_s : u"err:438"_s},
        {u"Application.CurrentProject.Path"_s, [](_Application* a) { return a->GetCurrentProject()->Path(); },
         nine ? folder.path({}).chopped(1) : u"err:438"_s},
        {u"Application.ProductCode <> \"\""_s, [](_Application* a) { return text(!a->ProductCode().isEmpty()); },
         nine ? u"True"_s : u"err:438"_s},
        // Not built: other SysCmd actions; unknown options are bad arguments.
        {u"Application.SysCmd(1)"_s, [](_Application* a) { return text(a->SysCmd(1, {}, {})); }, u"err:438"_s},
        {u"Application.GetOption(\"NoSuchOption\")"_s,
         [](_Application* a) { return text(a->GetOption(u"NoSuchOption"_s)); }, u"err:5"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(cpp([&] { return c.call(app.get()); }), c.expected);
        EXPECT_EQ(lateBound(c.expression), c.expected);
    }
}

TEST_P(ApplicationMembers, MissingMembersNameThemselves)
{
    com::DISPID id = 0;
    const QString name = u"CurrentProject"_s;
    if (GetParam() == 9) {
        EXPECT_TRUE(app->GetCurrentProject());
        EXPECT_EQ(application->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &id), com::S_OK);
        return;
    }
    try {
        app->GetCurrentProject();
        FAIL() << "CurrentProject answered in 8.0";
    } catch (const com::Error& e) {
        EXPECT_EQ(vbNumber(e), 438);
        EXPECT_TRUE(e.description().contains(u"CurrentProject"_s)) << e.description().toStdString();
    }
    EXPECT_EQ(application->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &id), com::DISP_E_UNKNOWNNAME);
}

TEST_P(ApplicationMembers, OptionsKeepWhatIsSetAndRefuseBadValues)
{
    script->ExecuteStatement(u"Application.SetOption \"ShowWindowsInTaskbar\", 0"_s);
    EXPECT_EQ(text(app->GetOption(u"showwindowsintaskbar"_s)), u"False"_s);
    app->SetOption(u"ShowWindowsInTaskbar"_s, Variant(u"-1"_s));  // converted by VB rules
    EXPECT_EQ(text(app->GetOption(u"ShowWindowsInTaskbar"_s)), u"True"_s);
    EXPECT_EQ(errorOf([&] { app->SetOption(u"ShowWindowsInTaskbar"_s, Variant(u"maybe"_s)); }), 13);
    EXPECT_EQ(text(app->GetOption(u"ShowWindowsInTaskbar"_s)), u"True"_s);
}

TEST_P(ApplicationMembers, QuitTakesTheOptionsAndAsksTheHost)
{
    script->ExecuteStatement(u"Application.Quit 2"_s);
    app->Quit(acQuitSaveAll);
    EXPECT_EQ(errorOf([&] { app->Quit(AcQuitOption(3)); }), 5);
    EXPECT_EQ(errorOf([&] { script->ExecuteStatement(u"Application.Quit -1"_s); }), 5);
    script->ExecuteStatement(u"Application.Quit"_s);  // saving is the default
    EXPECT_EQ(quits, (QList<int>{acQuitSaveNone, acQuitSaveAll, acQuitSaveAll}));
}

TEST_P(ApplicationMembers, AProxyEntersTheInstanceAndDiesWithIt)
{
    const auto outside = crossBoundary(state, application.get());
    EXPECT_EQ(insideOf(outside.get()), application.get());
    EXPECT_EQ(crossBoundary(state, outside.get()).get(), outside.get());
    // What a call returns leaves as a proxy too.
    const Variant engine = com::getProperty(outside.get(), u"DBEngine"_s);
    EXPECT_NE(insideOf(engine.dispatchVal()), engine.dispatchVal());
    EXPECT_EQ(text(com::getProperty(engine.dispatchVal(), u"Version"_s)), GetParam() == 9 ? u"3.6"_s : u"3.5"_s);
    state->alive = false;
    EXPECT_EQ(errorOf([&] { com::getProperty(outside.get(), u"Name"_s); }), 462);
    EXPECT_EQ(errorOf([&] { com::getProperty(engine.dispatchVal(), u"Version"_s); }), 462);
    EXPECT_EQ(errorOf([&] { app->Name(); }), 462);
}

TEST_P(ApplicationMembers, CommandBarsAreThoseOfTheOpenFile)
{
    // Built-in bars, late-bound and in C++.
    EXPECT_EQ(lateBound(u"Application.CommandBars.Item(\"menu bar\").Name"_s), u"Menu Bar"_s);
    const Variant builtIn = com::getProperty(app->CommandBars().get(), u"Count"_s);
    // A bar added through one reading is seen through the next and is stored in the file.
    script->ExecuteStatement(u"Application.CommandBars.Add \"Kx Tools\", 1, False, False"_s);
    EXPECT_EQ(lateBound(u"Application.CommandBars.Count"_s), QString::number(builtIn.deref().i4Val() + 1));
    const auto held = app->CommandBars();
    state->file = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                     false);
    const Variant bar = com::getProperty(app->CommandBars().get(), u"Item"_s, u"KX TOOLS"_s);
    EXPECT_EQ(text(com::getProperty(bar.deref().dispatchVal(), u"Name"_s)), u"Kx Tools"_s);
    // A collection held past the instance's end refuses.
    state->alive = false;
    EXPECT_EQ(errorOf([&] { com::call(held.get(), u"Add"_s, u"Late"_s); }), 462);
    EXPECT_EQ(errorOf([&] { app->CommandBars(); }), 462);
}

INSTANTIATE_TEST_SUITE_P(Versions, ApplicationMembers, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

TEST(AccessLibrary, EachVersionListsItsMembers)
{
    for (int major : {9, 8}) {
        SCOPED_TRACE(major);
        const auto lib = accessLibrary(major);
        ASSERT_TRUE(lib);
        const com::TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), com::S_OK);
        EXPECT_EQ(attr->guid, libraryId());
        EXPECT_EQ(attr->wMajorVerNum, major);
        lib->ReleaseTLibAttr(attr);
        com::ComPtr<com::ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(_Application::iid(), info.put()), com::S_OK);
        for (const QString& name : {u"SysCmd"_s, u"CurrentProject"_s, u"Quit"_s}) {
            com::MEMBERID id = 0;
            QString n = name;
            const bool listed = com::SUCCEEDED(info->GetIDsOfNames(&n, 1, &id));
            EXPECT_EQ(listed, name != u"CurrentProject"_s || major == 9) << name.toStdString();
        }
    }
}

}  // namespace
