// The Access side of a project over the stand-in: starting Access on the
// database (the add-in registers its Dispatcher, the project takes the
// lock), attaching to an Access that has it open, letting either go, and
// the refusals before a start.

#include "AcTestSupport.h"

#include <Dispatcher.h>

#include <LockFile.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>

using namespace actest;
using namespace kxac90;

namespace {

class AccessInstance : public AcTest {
protected:
    AccessInstance()
    {
        // The driver makes Access load its add-in.
        const auto driver = com::make<Driver>();
        com::ComPtr<com::IDispatch> log;
        driver->Initialize(1, log);
        quietLog();
    }
    static int32_t connectionControl(com::IDispatch* app)
    {
        const auto current = obj(com::getProperty(app, u"CurrentProject"_s));
        const auto connection = obj(com::getProperty(current.get(), u"Connection"_s));
        const auto properties = obj(com::getProperty(connection.get(), u"Properties"_s));
        const auto p = obj(com::getProperty(properties.get(), u"Item"_s, u"Jet OLEDB:Connection Control"_s));
        return vb::CLng(com::getProperty(p.get(), u"Value"_s));
    }
    static int32_t taskbarOption(com::IDispatch* app)
    {
        return vb::CLng(com::call(app, u"GetOption"_s, u"ShowWindowsInTaskbar"_s));
    }
    // Starts an Access of our own on `file` and waits until it offers it.
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
};

TEST_F(AccessInstance, AStartedAccessIsAttachedLockedAndQuitAtDeactivate)
{
    const QString file = database(u"Orders.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto p = project(params(file));
    const auto app = p->AccessApp();
    ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(p->startedAccess());
    EXPECT_TRUE(p->AccessAppIsLoaded());
    EXPECT_TRUE(p->IsLocked());
    EXPECT_EQ(connectionControl(app.get()), 1);
    EXPECT_EQ(taskbarOption(app.get()), 0);
    // The driver's own open lifts the lock for a moment and sets it again.
    ASSERT_TRUE(p->Database());
    EXPECT_EQ(connectionControl(app.get()), 1);
    EXPECT_FALSE(p->IsUnderScc());
    EXPECT_EQ(os::runningHostInstances().size(), 1);

    p->Deactivate();
    EXPECT_FALSE(p->dispatcher());
    EXPECT_FALSE(p->startedAccess());
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    p->TearDown();
}

TEST_F(AccessInstance, AnAccessThatHasTheFileOpenIsAttachedAndKeptWithItsOptionBack)
{
    const QString file = database(u"Shared.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const int32_t option = taskbarOption(own.get());
    const auto p = project(params(file));
    const auto app = p->AccessApp();
    ASSERT_TRUE(app);
    EXPECT_FALSE(p->startedAccess());
    EXPECT_TRUE(p->IsLocked());
    EXPECT_EQ(connectionControl(own.get()), 1);
    EXPECT_EQ(taskbarOption(own.get()), 0);

    p->Deactivate();
    ASSERT_EQ(os::runningHostInstances().size(), 1);
    EXPECT_EQ(connectionControl(own.get()), 2);
    EXPECT_EQ(taskbarOption(own.get()), option);
    p->TearDown();
}

TEST_F(AccessInstance, AnotherComputerConnectedKeepsTheLockFromBeingTaken)
{
    const QString file = database(u"Remote.mdb"_s, [](com::IDispatch* db) { addTable(db, u"Orders"_s); });
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    jet::LockFile::addRosterEntry(file, {u"FAR-AWAY"_s, u"Admin"_s});
    const auto p = project(params(file));
    ASSERT_TRUE(p->AccessApp());
    EXPECT_FALSE(p->IsLocked());
    EXPECT_EQ(connectionControl(own.get()), 2);
    p->Deactivate();
    p->TearDown();
}

TEST_F(AccessInstance, ADatabaseUnderSourceControlCountsAsLockedWithoutALock)
{
    const QString file = database(u"Scc.mdb"_s, [](com::IDispatch* db) {
        addTable(db, u"Orders"_s);
        const auto p = obj(com::call(db, u"CreateProperty"_s, u"SccPath"_s, 10, u"$/Orders"_s));
        com::call(obj(com::getProperty(db, u"Properties"_s)).get(), u"Append"_s, Variant(p.get()));
    });
    const auto p = project(params(file));
    const auto app = p->AccessApp();
    ASSERT_TRUE(app);
    EXPECT_TRUE(p->IsLocked());
    EXPECT_EQ(connectionControl(app.get()), 2);
    EXPECT_TRUE(p->IsUnderScc());
    p->Deactivate();
    p->TearDown();
}

TEST_F(AccessInstance, DatabasesAccessCannotServeAreRefusedBeforeAccessStarts)
{
    struct Case {
        QString version;
        QString text;
    };
    const std::vector<Case> cases{
        {u"07.53"_s, u"Access 97 databases are not supported by the Access 2000 driver."_s},
        {u"06.00"_s, u"Access 95 databases are not supported by the Access 2000 driver."_s},
        {u"02.00"_s, u"Access 2.0 databases are not supported by the Access 2000 driver."_s},
        {QString(), u"This Jet database cannot be inspected because it has not previously been opened with Access."_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = database(u"Old"_s + QString::number(n++) + u".mdb"_s, {}, c.version);
        const auto p = project(params(file));
        QString description;
        EXPECT_EQ(numberOf([&] { p->AccessApp(); }, &description), -32767);
        EXPECT_EQ(description, c.text);
        EXPECT_TRUE(os::runningHostInstances().isEmpty());
        // The start failed with an error: the next call tries again.
        EXPECT_FALSE(p->accessActivated());
        p->TearDown();
    }
}

TEST_F(AccessInstance, MissingFilesAreNamed)
{
    Params adp = params(path(u"Gone.adp"_s));
    adp.type = u"Project"_s;
    Params mdb = params(path(u"Gone.mdb"_s));
    Params workgroup = params(database(u"Here.mdb"_s));
    workgroup.workgroup = path(u"none.mdw"_s);
    const std::vector<std::pair<Params, QString>> cases{
        {adp, u"Couldn't find the project file '"_s + path(u"Gone.adp"_s) + u"'."_s},
        {mdb, u"Couldn't find the database file '"_s + path(u"Gone.mdb"_s) + u"'."_s},
        {workgroup, u"Couldn't find the workgroup file '"_s + path(u"none.mdw"_s) + u"'."_s},
    };
    for (const auto& [pp, text] : cases) {
        const auto p = project(pp);
        QString description;
        EXPECT_EQ(numberOf([&] { p->AccessApp(); }, &description), -32767);
        EXPECT_EQ(description, text);
        p->TearDown();
    }
}

}  // namespace
