// Compiling an interface against its library, binding the platform's
// driver and the driver wrapper's calls.

#include "DocumentFixture.h"
#include "fixture/FixtureDriver.h"

#include <basics/WorkspaceServices.h>
#include <interfaces/Driver.h>
#include <registry/Registry.h>
#include <errors/DriverEventLog.h>

namespace {

using namespace kxtest;
using namespace kxlib;

// The plug-in's driver (kxifx.Driver), steered and counted through its
// registry key.
struct DriverScript {
    static QString key() { return QString::fromUtf16(kxifxfixture::kFixtureDriverKey); }
    static int32_t value(const QString& name)
    {
        reg::DWORD v = 0;
        return reg::readDword(key(), name, &v) ? static_cast<int32_t>(v) : 0;
    }
    enum Init { Succeed = 0, Fail = 1, LeaveNothing = 2 };
    static void initialize(Init how) { reg::writeDword(key(), u"Initialize"_s, how); }
    static void failProject(int times) { reg::writeDword(key(), u"ProjectFailures"_s, static_cast<reg::DWORD>(times)); }
    int32_t alive() const { return value(u"Alive"_s); }
    int32_t shutDowns() const { return value(u"ShutDowns"_s); }
    int32_t getProjectCalls() const { return value(u"GetProjectCalls"_s); }
    int32_t threadId() const { return value(u"ThreadID"_s); }
};

class DriverTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(reg::keyExists(u"HKEY_CLASSES_ROOT\\kxifx.Driver\\CLSID"_s)) << "the plug-in registers its driver";
    }
    void TearDown() override
    {
        Utility::ResetDriverEventLog();
        DocumentTest::TearDown();
    }
    void traceDriverEvents()
    {
        reg::writeDword(Utility::FixedPerUserSettingsKey(), u"DriverEventLogging"_s, 1);
        Utility::Main();
    }
    QString driverEvents() { return QString::fromUtf8(bytesOf(Utility::DriverEventLogPath())); }
    // Each event of the log has one heading cell across both columns.
    int eventCount() { return static_cast<int>(driverEvents().count(u"COLSPAN=2"_s)); }
    QStringList logged()
    {
        QStringList texts;
        for (int32_t i = 0; i < log->Count(); ++i) texts << log->Item(com::Variant(i))->Problem()->Description();
        return texts;
    }

    DriverScript script;
};

TEST_F(DriverTest, APlatformBindsItsDriverOnceAndTracesBothCalls)
{
    traceDriverEvents();
    auto doc = configured(u"Fixture"_s);
    auto driver = doc->Driver();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->InterfaceName(), u"Fixture"_s);
    EXPECT_EQ(doc->Driver().get(), driver.get());
    EXPECT_EQ(script.alive(), 1);
    EXPECT_NE(script.threadId(), 0);
    EXPECT_EQ(log->Count(), 0);
    const QString events = driverEvents();
    EXPECT_TRUE(events.contains(u".Driver.New(&quot;kxifx.Driver&quot;)"_s) || events.contains(u".Driver.New(\"kxifx.Driver\")"_s));
    EXPECT_TRUE(events.contains(u"Driver.Initialize"_s));
    EXPECT_FALSE(events.contains(u"ErrCode"_s));
    EXPECT_EQ(eventCount(), 2) << "creation and Initialize";

    EXPECT_TRUE(doc->Unload(kxUnloadSaveNo));
    EXPECT_EQ(script.shutDowns(), 1);
    auto again = doc->Driver();
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), driver.get());
}

TEST_F(DriverTest, AComponentWithoutADriverReportsThatItCannotStartOne)
{
    traceDriverEvents();
    auto doc = added(u"Component"_s);
    doc->putGUID(kxifxGuid(60).toString());
    EXPECT_FALSE(doc->Driver());
    ASSERT_EQ(log->Count(), 1);
    EXPECT_TRUE(logged().first().startsWith(u"Couldn't start the Component driver."_s)) << logged().first().toStdString();
    const QString events = driverEvents();
    EXPECT_TRUE(events.contains(u"ErrCode"_s));
    EXPECT_TRUE(events.contains(u"ErrMsg"_s));
    EXPECT_FALSE(events.contains(u"Driver.Initialize"_s));
    EXPECT_EQ(eventCount(), 1) << "the failed creation alone";
}

TEST_F(DriverTest, WithoutARegisteredLibraryThereIsNoDriverAndNothingIsLogged)
{
    auto doc = configured(u"Fixture"_s);
    libraries.erase(kxifxGuidText());
    EXPECT_FALSE(doc->Driver());
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(DriverTest, AFailedInitializeReleasesTheDriver)
{
    DriverScript::initialize(DriverScript::Fail);
    auto doc = configured(u"Fixture"_s);
    EXPECT_FALSE(doc->Driver());
    EXPECT_EQ(script.alive(), 0);
    ASSERT_EQ(log->Count(), 1);
    EXPECT_TRUE(logged().first().contains(u"Cannot start"_s)) << logged().first().toStdString();
    DriverScript::initialize(DriverScript::Succeed);
    EXPECT_TRUE(doc->Driver()) << "the next request tries again";
}

TEST_F(DriverTest, ADriverThatLeavesNoLogDoesNotTakeTheProcesssLog)
{
    DriverScript::initialize(DriverScript::LeaveNothing);
    auto before = Utility::ProblemLog();
    auto doc = configured(u"Fixture"_s);
    EXPECT_TRUE(doc->Driver());
    EXPECT_EQ(Utility::ProblemLog().get(), before.get());
}

TEST_F(DriverTest, RepeatableCallsRetryWhileTheUserAsks)
{
    traceDriverEvents();
    DriverScript::failProject(5);
    auto doc = configured(u"Fixture"_s);
    auto driver = doc->Driver();
    int alerts = 0;
    alert->choice = ScriptedAlert::Retry;
    alert->whileShown = [&] {
        if (++alerts == 3) alert->choice = ScriptedAlert::OK;
    };
    EXPECT_FALSE(driver->GetProject(u"Sales"_s, u"x=1"_s));
    EXPECT_EQ(script.getProjectCalls(), 3);
    EXPECT_EQ(alerts, 3);
    EXPECT_EQ(log->Count(), 1);
    EXPECT_EQ(driverEvents().count(u"Driver.GetProject("_s), 3);

    QString parameters, description, name;
    alert->whileShown = {};
    const int32_t before = log->Count();
    EXPECT_FALSE(driver->GetProjectParameters(u"Sales"_s, parameters, description, name));
    EXPECT_EQ(log->Count(), before) << "a plain False is no failure";
}

TEST_F(DriverTest, APictureTheFileLacksIsLoggedOnce)
{
    auto doc = configured(u"Fixture"_s);
    auto driver = doc->Driver();
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->LoadBitmap(4711, 16, 16));
    EXPECT_EQ(log->Count(), 1);
    EXPECT_EQ(alert->shown, 1);
}

// ---- compile ------------------------------------------------------------------------

class CompileTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Install();
    }
    void Install()
    {
        SchemaServices::Hooks hooks;
        hooks.getTypeLib = [this](const QString& guid) -> com::ComPtr<zkcom::IKXTypeLib> {
            auto it = libraries.find(guid.toUpper());
            return it == libraries.end() ? nullptr : it->second;
        };
        hooks.validateScript = [](int32_t, const QString& text, kxlib::SchemaServices::ScriptError&) { return !text.contains(u"bad"_s); };
        root().set<kxlib::SchemaServices::HooksSlot>(hooks);
    }
    QStringList findings()
    {
        QStringList texts;
        for (int32_t i = 0; i < log->Count(); ++i) texts << log->Item(com::Variant(i))->Problem()->Description();
        return texts;
    }
};

TEST_F(CompileTest, EachFindingIsLoggedOncePerCompile)
{
    auto doc = added(u"Checked"_s);
    doc->putGUID(kxifxGuidText());
    auto classes = doc->Classes().as<_ClassesCollection>();
    auto props = classes->Add(u"Widget"_s)->Properties().as<_PropertiesCollection>();
    auto add = [&](const QString& name) { return props->Add(name).as<_PropertyDefinition>(); };
    add(u"Line"_s);                                             // array without count script
    add(u"Fonts"_s)->putCountScript(u"bad"_s);                  // count script that does not compile
    add(u"Custom"_s);                                           // custom without read script
    auto custom = add(u"Custom2"_s);
    custom->putReadScript(u"bad read"_s);
    custom->putWriteScript(u"bad write"_s);
    add(u"Custom3"_s)->putReadScript(u"bad read"_s);            // read script that does not compile
    add(u"Caption"_s)->putReadScript(u"Caption = 1"_s);         // standard with a read script
    add(u"Cell"_s);                                             // not a searchable member
    add(u"Describe"_s);                                         // hidden, but searchable: fine
    add(u"Id"_s);                                               // fine
    classes->Add(u"AppThing"_s);                                // a class that cannot be searched

    doc->Compile();
    EXPECT_TRUE(doc->IsCompiled());
    const QStringList found = findings();
    // Custom2's two findings share one entry of the log (one per task).
    EXPECT_EQ(alert->shown, 9);
    EXPECT_EQ(found.size(), 8) << found.join(u"\n"_s).toStdString();
    EXPECT_TRUE(found.contains(u"Kestrix was unable to compile property 'Checked.AppThing.'. Custom property has no read script."_s));
    for (const QString& text : {u"Missing count script."_s, u"Invalid count script."_s,
                                u"Custom property has no read script."_s, u"Invalid read script."_s,
                                u"Invalid write script."_s, u"Standard property has unnecessary read script."_s,
                                u"Property is not listed in type library."_s})
        EXPECT_TRUE(found.join(u"\n"_s).contains(text)) << text.toStdString();

    const int shown = alert->shown;
    doc->Compile();
    EXPECT_EQ(alert->shown, shown) << "a compiled interface is not checked again";
    EXPECT_EQ(errorOf([&] { doc->putIsCompiled(true); }), -32751);
    doc->putIsCompiled(false);
    doc->Compile();
    EXPECT_EQ(alert->shown, 2 * shown);
    add(u"Count"_s);
    EXPECT_FALSE(doc->IsCompiled()) << "a change clears the mark";
}

TEST_F(CompileTest, ClassesWithoutTypeInformationAreSkipped)
{
    auto doc = configured(u"Fixture"_s);
    libraries.erase(kxifxGuidText());
    Install();
    doc->Unload(kxUnloadSaveNo);
    doc->Compile();
    EXPECT_TRUE(doc->IsCompiled());
    EXPECT_EQ(log->Count(), 0);
}

}  // namespace
