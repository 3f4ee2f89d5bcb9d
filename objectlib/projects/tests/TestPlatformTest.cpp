// Projects over the real test driver: the test platform starts the library,
// makes the "kxtest" interface document from the driver's type library, and
// every driver call lands in the fixture's call trace, so the calling orders
// of the driver contract and the reactions to the driver's failures are
// checked against what the driver really saw.

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <projects/ProjectHost.h>
#include <IPropertySheet.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Command.h>
#include <projects/Commands.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <projects/Object.h>
#include <errors/DriverEventLog.h>
#include <workspace/GlobalObject.h>
#include <documents/Singletons.h>
#include <documents/Lifecycle.h>

#include <TestFixture.h>
#include <TestPlatform.h>
#include <os/tests/TestSupport.h>
#include <registry/Registry.h>
#include <ui/Window.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QWidget>
#include <zkhandler.h>

#include <optional>

namespace {

using namespace Qt::StringLiterals;
using namespace kxtestdrv::fixture;

class TestPlatformTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u", "_s).toStdString();
        if (traceDriverEvents) {
            // The switch is read at start-up, before the first workspace.
            reg::writeDword(kxlib::Utility::FixedPerUserSettingsKey(), u"DriverEventLogging"_s, 1);
            kxlib::Utility::Main();
        }
        platform->workspace();
        // The workspace started with a log of its own; the test watches its.
        kxlib::Utility::SetProblemLog(log);
        path = platform->root() + u"/sales.json"_s;
    }
    void TearDown() override
    {
        projectRef = nullptr;
        kxlib::Utility::ResetDriverEventLog();
        platform.reset();
        // Back to the switch of the test's own registry (off), now that no
        // workspace is alive.
        if (traceDriverEvents) kxlib::Utility::Main();
        ErrorsTest::TearDown();
    }

    // The fixture: Forms (frmA, frmB) with a command on frmA, Reports, a
    // project command and a collection command.
    QJsonObject sales()
    {
        QJsonObject frmA = object(u"frmA"_s, {{u"LongValue"_s, 5}});
        frmA.insert(u"commands"_s, QJsonArray{command(u"&Design"_s, 26)});
        frmA.insert(u"reconstitutable"_s, true);
        QJsonObject forms = collection(u"Forms"_s, {frmA, object(u"frmB"_s)});
        forms.insert(u"commands"_s, QJsonArray{command(u"&Compact"_s)});
        return {{u"collections"_s, QJsonArray{forms, collection(u"Reports"_s)}},
                {u"commands"_s, QJsonArray{command(u"&Check"_s), command(u"&Repair"_s, 0, true)}}};
    }
    kxlib::Project* project(const QJsonObject& fixtureJson)
    {
        write(path, fixtureJson);
        projectRef = kxlib::WorkspaceProjects()->Add(platform->interfaceName(), u"Sales"_s);
        projectRef->putParameters(parameters(path));
        projectRef->Save();
        clearCalls(path);
        return projectRef.get();
    }
    // The problems logged so far, each as its class name once per occurrence.
    QStringList problems()
    {
        QStringList names;
        for (int32_t i = 0; i < log->Count(); ++i) {
            auto entry = log->Item(com::Variant(i));
            const QString name = zkhandler::TypeName(entry->Problem().get());
            for (int32_t n = 0; n < entry->OccurrenceCount(); ++n) names << name;
        }
        return names;
    }
    // How often the driver was called on a member (failed calls included).
    int callsOf(const QString& member) const
    {
        int n = 0;
        for (const QString& line : calls(path)) n += line.section(u'\t', 0, 0) == member;
        return n;
    }
    QString getProject() const { return u"GetProject\tSales\t"_s + parameters(path); }

    std::optional<kxtestdrv::TestPlatform> platform;
    QString path;
    com::ComPtr<kxlib::Project> projectRef;
    bool traceDriverEvents = false;
};

TEST_F(TestPlatformTest, ThePlatformsInterfaceIsSavedAndBindsTheTestDriver)
{
    EXPECT_EQ(platform->interfaceName(), u"kxtest"_s);
    EXPECT_TRUE(QFileInfo::exists(platform->dataStore() + u"/Interfaces/kxtest.kxi"_s));
    com::ComPtr<kxlib::_Interface> doc = kxlib::SolutionHost::Interfaces()->Item(com::Variant(u"kxtest"_s));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GUID(), u"{1B82795B-E16F-4056-BF6F-5C93EC1CD2ED}"_s);
    ASSERT_TRUE(doc->Classes()->Item(com::Variant(u"TestObject"_s))) << "the searchable object is a class";
    EXPECT_TRUE(doc->Driver());

    kxlib::Project* p = project(sales());
    EXPECT_TRUE(p->InnerProject());
    EXPECT_EQ(calls(path), QStringList{getProject()});
    EXPECT_EQ(log->Count(), 0);
}

// The main roads of the driver contract, as the driver saw them.
TEST_F(TestPlatformTest, ListsAreAskedForOnceUntilTheyAreStale)
{
    kxlib::Project* p = project(sales());
    auto collections = p->GetCollections();
    EXPECT_EQ(collections->Count(), 2);
    auto forms = collections->Item(com::Variant(u"forms"_s));
    ASSERT_TRUE(forms);
    EXPECT_EQ(forms->GetObjects()->Count(), 2);
    EXPECT_EQ(forms->GetObjects()->Count(), 2);
    EXPECT_EQ(collections->Item(com::Variant(u"Forms"_s)).get(), forms.get());
    EXPECT_EQ(calls(path), (QStringList{getProject(), u"EnumCollections"_s, u"GetCollection\tForms"_s,
                                        u"EnumObjects\tForms"_s}));

    clearCalls(path);
    collections->Refresh();
    EXPECT_EQ(collections->Count(), 2);
    EXPECT_EQ(forms->GetObjects()->Count(), 2);
    EXPECT_EQ(calls(path), (QStringList{u"EnumCollections"_s, u"EnumObjects\tForms"_s}))
        << "the collection object is kept; only the lists are asked again";
}

TEST_F(TestPlatformTest, CommandsResetTheProjectFirstAndRunWithTheirIndex)
{
    kxlib::Project* p = project(sales());
    auto commands = p->GetCommands();
    ASSERT_EQ(commands->Count(), 2);
    EXPECT_TRUE(commands->Item(1)->Execute());
    auto forms = p->GetCollections()->Item(com::Variant(u"Forms"_s));
    EXPECT_TRUE(forms->GetCommands()->Item(0)->Execute());
    auto frmA = forms->GetObjects()->Item(com::Variant(u"frmA"_s));
    ASSERT_TRUE(frmA);
    EXPECT_TRUE(frmA->GetCommands()->Item(0)->Execute());
    EXPECT_EQ(calls(path), (QStringList{getProject(), u"EnumCommands"_s, u"ResetActivationFlags"_s,
                                        u"ExecuteCommand\t1"_s, u"EnumCollections"_s, u"GetCollection\tForms"_s,
                                        u"EnumCommands\tForms"_s, u"ResetActivationFlags"_s,
                                        u"ExecuteCommand\tForms\t0"_s, u"EnumObjects\tForms"_s,
                                        u"EnumObjectCommands\tForms\tfrmA"_s, u"ResetActivationFlags"_s,
                                        u"ExecuteObjectCommand\tForms\tfrmA\t0"_s}));
}

TEST_F(TestPlatformTest, ARenameFollowsAndNewParametersAskForTheProjectAgain)
{
    kxlib::Project* p = project(sales());
    ASSERT_TRUE(p->InnerProject());
    p->putName(u"Revenue"_s);
    EXPECT_EQ(calls(path).last(), u"UpdateName\tRevenue"_s);

    // Another parameter text naming the same fixture: the project is dropped
    // and asked for again under the new text.
    const QString other = parameters(path) + u"Note=\"1\";"_s;
    p->putParameters(other);
    ASSERT_TRUE(p->InnerProject());
    EXPECT_EQ(calls(path).last(), u"GetProject\tRevenue\t"_s + other);
    EXPECT_TRUE(p->Deactivate());
    EXPECT_EQ(calls(path).last(), u"Deactivate"_s);
}

TEST_F(TestPlatformTest, AnObjectIsFetchedAnewForEveryOperationAndDisposed)
{
    kxlib::Project* p = project(sales());
    auto frmA = p->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(u"frmA"_s));
    ASSERT_TRUE(frmA);
    clearCalls(path);
    frmA->Reconstitute();
    frmA->Reconstitute();
    EXPECT_EQ(calls(path), (QStringList{u"GetObject\tForms\tfrmA"_s, u"Reconstitute\tForms\tfrmA"_s,
                                        u"Dispose\tForms\tfrmA"_s, u"GetObject\tForms\tfrmA"_s,
                                        u"Reconstitute\tForms\tfrmA"_s, u"Dispose\tForms\tfrmA"_s}));
}

// ---- what the projects ask of the rest of the library -------------------------------

TEST_F(TestPlatformTest, TheTypeRowNamesThePlatformAndItsInterfacesDescription)
{
    kxlib::Project* p = project(sales());
    auto doc = kxlib::SolutionHost::Interfaces()->Item(com::Variant(u"kxtest"_s)).as<kxlib::_InterfaceDocument>();
    ASSERT_TRUE(doc);
    com::Variant value;
    doc->putDescription(QString());
    p->GetValue(u"Type"_s, value);
    EXPECT_EQ(value.bstrVal(), u"kxtest"_s);
    doc->putDescription(u"Test platform"_s);
    p->GetValue(u"Type"_s, value);
    EXPECT_EQ(value.bstrVal(), u"kxtest  (Test platform)"_s);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(TestPlatformTest, ProjectsReachTheGlobalObjectAndTheInterfaceDocuments)
{
    auto global = kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::GlobalObject).as<kxlib::_GlobalObject>();
    ASSERT_TRUE(global);
    EXPECT_EQ(kxlib::ProjectHost::InterfaceRefreshLevel(), global->InterfaceRefreshLevel());
    EXPECT_GT(kxlib::ProjectHost::InterfaceRefreshLevel(), 0) << "the platform's interface was saved";
    EXPECT_EQ(kxlib::ProjectHost::SearchEngineVersion(), global->SearchEngineVersion());
    EXPECT_FALSE(kxlib::ProjectHost::SearchEngineVersion().isEmpty());
    EXPECT_EQ(kxlib::ProjectHost::ScriptEngineVersion(), global->ScriptEngineVersion());
    EXPECT_FALSE(kxlib::ProjectHost::IsVisible()) << "no workspace window";

    auto doc = kxlib::SolutionHost::Interfaces()->Item(com::Variant(u"kxtest"_s)).as<kxlib::_InterfaceDocument>();
    ASSERT_TRUE(doc);
    EXPECT_EQ(kxlib::ProjectHost::InterfaceChecksum(u"kxtest"_s), std::optional<int32_t>(doc->Checksum()));
    EXPECT_NE(doc->Checksum(), 0);
    EXPECT_EQ(kxlib::ProjectHost::InterfaceChecksum(u"Gone"_s), std::nullopt);
}

TEST_F(TestPlatformTest, ProjectsRefreshAndCommitThroughTheLivePropertySheet)
{
    kxlib::Project* p = project(sales());
    auto sheet = kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::PropertySheet).as<kxlib::_PropertySheet>();
    ASSERT_TRUE(sheet) << "the workspace made the sheet";
    kxtest::app();
    QWidget client;
    client.show();
    sheet->Capture(int32_t(ui::handleOf(&client)), com::ComPtr<kxlib::IPropertySheet>(p));
    EXPECT_EQ(sheet->Title(), u"Project: Sales"_s);

    p->putName(u"Revenue"_s);  // the rename refreshes the sheet that shows the project
    EXPECT_EQ(sheet->Title(), u"Project: Revenue"_s);
    EXPECT_TRUE(kxlib::ProjectHost::CommitSheet(p)) << "nothing edited: the sheet commits";
    sheet->Release(int32_t(ui::handleOf(&client)));
}

// ---- failures ----------------------------------------------------------------------

// One failing driver member: what the library logs, whether it offers a
// retry, and what it does then.
TEST_F(TestPlatformTest, EachFailingCallGivesItsProblemAndResult)
{
    struct Case {
        const char* member;
        const char* problem;  // empty: nothing logged
        bool retries;
        std::function<bool(kxlib::Project*)> run;  // true: the result the table states
    };
    const auto forms = [](kxlib::Project* p) { return p->GetCollections()->Item(com::Variant(u"Forms"_s)); };
    const Case cases[] = {
        {"EnumCollections", "prbEnumCollections", false,
         [](kxlib::Project* p) { return p->GetCollections()->Count() == 0; }},
        {"GetCollection", "prbGetCollection", false, [&](kxlib::Project* p) { return !forms(p)->InnerCollection(); }},
        {"Deactivate", "prbDeactivateProject", false,
         [](kxlib::Project* p) { return p->InnerProject() && !p->Deactivate(); }},
        {"ResetActivationFlags", "prbRuntimeError", false,
         [](kxlib::Project* p) { return p->InnerProject() && !p->ResetActivationFlags(); }},
        {"EnumCommands", "prbRuntimeError", false, [](kxlib::Project* p) { return p->GetCommands()->Count() == 0; }},
        {"ExecuteCommand", "prbExecuteCommand", true,
         [](kxlib::Project* p) { return !p->GetCommands()->Item(0)->Execute(); }},
        {"EnumObjectCommands", "prbRuntimeError", false,
         [&](kxlib::Project* p) {
             return forms(p)->GetObjects()->Item(com::Variant(u"frmA"_s))->GetCommands()->Count() == 0;
         }},
        {"GetProjectParameters", "prbGetProjectParameters", true,
         [](kxlib::Project* p) {
             QString parametersText = p->Parameters(), description, name;
             return !p->Driver()->GetProjectParameters(p->Name(), parametersText, description, name);
         }},
        {"UpdateName", "", false,
         [](kxlib::Project* p) {
             p->InnerProject();
             try {
                 p->putName(u"Renamed"_s);
             } catch (const com::Error& e) {
                 return e.description().contains(u"Broken."_s);  // the error goes to the caller
             }
             return false;
         }},
        {"EnumObjects", "prbEnumObjects", false, [&](kxlib::Project* p) { return forms(p)->GetObjects()->Count() == 0; }},
        {"GetObject", "prbGetObject", false,
         [&](kxlib::Project* p) { return !forms(p)->GetObjects()->Item(com::Variant(u"frmA"_s))->InnerObject(); }},
        {"Reconstitute", "prbReconstituteObject", false,
         [&](kxlib::Project* p) {
             forms(p)->GetObjects()->Item(com::Variant(u"frmA"_s))->Reconstitute();
             return calls(path).last() == u"Dispose\tForms\tfrmA"_s;  // Dispose follows
         }},
        {"GetProject", "prbGetInnerProject", true, [](kxlib::Project* p) { return !p->InnerProject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const QString member = QString::fromLatin1(c.member);
        // A fixture of its own: the driver keeps each fixture's model.
        path = platform->root() + u'/' + member + u".json"_s;
        QJsonObject json = sales();
        json.insert(u"failures"_s, QJsonArray{failure(member, static_cast<int32_t>(0x80040077), u"Broken."_s)});
        kxlib::Project* p = project(json);
        log = kxlib::make<kxlib::ProblemLog>();  // a log of its own: one entry per task
        kxlib::Utility::SetProblemLog(log);
        // Where the problem offers a retry the user takes it once: the call
        // is made again (and fails again).
        alert->shown = 0;
        alert->choice = c.retries ? kxtest::ScriptedAlert::Retry : kxtest::ScriptedAlert::OK;
        alert->whileShown = [this] {
            if (alert->shown == 2) alert->choice = kxtest::ScriptedAlert::OK;
        };
        EXPECT_TRUE(c.run(p));
        const QString problem = QString::fromLatin1(c.problem);
        EXPECT_EQ(problems(), problem.isEmpty() ? QStringList() : QStringList{problem})
            << calls(path).join(u"\n"_s).toStdString();
        if (!problem.isEmpty()) {
            EXPECT_TRUE(log->Count() > 0 && log->Item(com::Variant(0))->Description().contains(u"Broken."_s));
        }
        EXPECT_EQ(callsOf(member), c.retries ? 2 : 1) << calls(path).join(u"\n"_s).toStdString();
        // Run-time errors are logged without an alert.
        const bool alerted = !problem.isEmpty() && problem != u"prbRuntimeError"_s;
        EXPECT_EQ(alert->shown, c.retries ? 2 : alerted ? 1 : 0);
        alert->whileShown = {};
        kxlib::WorkspaceProjects()->Remove(com::Variant(p->Name()), false);
        projectRef = nullptr;
    }
}

TEST_F(TestPlatformTest, AFailingShutDownOffersARetryAndTheDriverIsReleasedAnyway)
{
    const QString driverPath = platform->root() + u"/driver.json"_s;
    write(driverPath, {{u"failures"_s, QJsonArray{failure(u"ShutDown"_s, static_cast<int32_t>(0x80040077), u"Broken."_s)}}});
    platform->setDriverFixture(driverPath);
    com::ComPtr<kxlib::_Interface> doc = kxlib::SolutionHost::Interfaces()->Item(com::Variant(u"kxtest"_s));
    ASSERT_TRUE(doc);
    com::ComPtr<kxlib::_Driver> first = doc->Driver();
    ASSERT_TRUE(first);
    alert->choice = kxtest::ScriptedAlert::Retry;
    alert->whileShown = [this] {
        if (alert->shown == 2) alert->choice = kxtest::ScriptedAlert::OK;
    };
    EXPECT_TRUE(doc.as<kxlib::_InterfaceDocument>()->Unload(kxlib::kxUnloadSaveNo));
    EXPECT_EQ(problems(), QStringList{u"prbShutdownDriver"_s});
    EXPECT_EQ(alert->shown, 2);
    EXPECT_EQ(calls(driverPath), (QStringList{u"Initialize"_s, u"ShutDown\t!%1"_s.arg(int32_t(0x80040077)),
                                              u"ShutDown\t!%1"_s.arg(int32_t(0x80040077))}));
    alert->whileShown = {};
    com::ComPtr<kxlib::_Driver> second = doc->Driver();
    EXPECT_TRUE(second);
    EXPECT_NE(second.get(), first.get()) << "the failed driver was released; a new one is bound";
}

// ---- driver event log ----------------------------------------------------------------

class DriverEventsTest : public TestPlatformTest {
protected:
    DriverEventsTest() { traceDriverEvents = true; }
    static QString events()
    {
        QFile f(kxlib::Utility::DriverEventLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(DriverEventsTest, EveryCallIsTracedInOrderWithItsResultOrError)
{
    QJsonObject json = sales();
    QJsonObject broken = failure(u"EnumObjects"_s, static_cast<int32_t>(0x80040077), u"Broken."_s);
    broken.insert(u"collection"_s, u"Reports"_s);
    json.insert(u"failures"_s, QJsonArray{broken});
    kxlib::Project* p = project(json);
    auto collections = p->GetCollections();
    EXPECT_EQ(collections->Item(com::Variant(u"Forms"_s))->GetObjects()->Count(), 2);
    EXPECT_EQ(collections->Item(com::Variant(u"Reports"_s))->GetObjects()->Count(), 0);
    EXPECT_TRUE(p->GetCommands()->Item(1)->Execute());

    const QString text = events();
    qsizetype at = 0;
    for (const QString& call : {u"Driver.GetProject"_s, u"IProject.EnumCollections"_s, u"IProject.GetCollection"_s,
                                u"ICollection.EnumObjects"_s, u"IProject.GetCollection"_s, u"ICollection.EnumObjects"_s,
                                u"IProject.EnumCommands"_s, u"IProject.ResetActivationFlags"_s,
                                u"IProject.ExecuteCommand"_s}) {
        const qsizetype next = text.indexOf(call, at);
        ASSERT_GE(next, 0) << call.toStdString() << " after position " << at << "\n" << text.toStdString();
        at = next + call.size();
    }
    EXPECT_TRUE(text.contains(u"frmA"_s)) << "an object list's text is traced as the result";
    EXPECT_TRUE(text.contains(u"Broken."_s)) << "a failure is traced with its text";
    EXPECT_TRUE(text.contains(QString::number(static_cast<int32_t>(0x80040077))) ||
                text.contains(u"80040077"_s, Qt::CaseInsensitive))
        << "and its number";
}

// An object fetched with the platform name its caller read earlier traces
// the same event as a fetch that reads it; a wrapper whose collection has
// not found its driver collection yet (the driver runs first) reads the
// name again and does not trace the one it was given.
TEST_F(DriverEventsTest, AnObjectFetchTracesThePlatformNameItWouldReadItself)
{
    kxlib::Project* p = project(sales());
    const QString platformName = p->PlatformName();
    ASSERT_FALSE(platformName.isEmpty());
    const QString fetch = platformName + u".ICollection.GetObject"_s;
    auto objects = p->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects();
    ASSERT_EQ(objects->Count(), 2);
    auto frmA = objects->Item(com::Variant(u"frmA"_s));
    EXPECT_TRUE(frmA->InnerObject());
    EXPECT_EQ(events().count(fetch), 1) << events().toStdString();
    EXPECT_TRUE(frmA->InnerObject(p->PlatformName()));
    EXPECT_EQ(events().count(fetch), 2) << events().toStdString();

    auto forms = kxlib::make<kxlib::Collection>();
    forms->Initialize(p, u"Forms"_s);
    auto loose = kxlib::make<kxlib::Object>();
    loose->Initialize(forms.get(), u"frmB"_s);
    EXPECT_TRUE(loose->InnerObject(u"Stale"_s));
    EXPECT_EQ(events().count(fetch), 3) << events().toStdString();
    EXPECT_FALSE(events().contains(u"Stale"_s)) << events().toStdString();
    loose->TearDown();
    forms->TearDown();
}

TEST_F(TestPlatformTest, NothingIsTracedWhileTheDriverEventSwitchIsOff)
{
    kxlib::Project* p = project(sales());
    EXPECT_EQ(p->GetCollections()->Count(), 2);
    EXPECT_FALSE(QFile::exists(kxlib::Utility::DriverEventLogPath()));
}

}  // namespace
